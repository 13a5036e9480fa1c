#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "model/item/item_count.h"

#include <vector>

class Tile;

/// What the quick slots open, and the items that they put on the map.
namespace QuickSlotLinks {

/// The current item, unless it is 0, is the first candidate. `onChosen` gets the item, or 0 to empty the slot, and the
/// picker then closes.
void chooseQuickItem(const std::vector<ItemCount>& candidates, int current, const Callback<void(int)>& onChosen);
void openFishingRods();
void startCampfire(const Ref<Tile>& tile, int itemID, int bagIndex);

}

/*
 * Opens the picker, the rods and the campfire for the quick slots.
 */
#include "view/hud/links/quick_slot_links.h"

#include "view/dungeon/frame_fire.h"
#include "view/dungeon/frame_item_select.h"
#include "view/fishing/fishing_screens.h"

namespace QuickSlotLinks {

void chooseQuickItem(const std::vector<ItemCount>& candidates, int current, const Callback<void(int)>& onChosen) {
    using Picker = FRAME_item_select;
    // Serves both buttons: no selection becomes item 0, and the slot hears of the choice before
    // the picker closes.
    const auto choose = [onChosen](const Ref<Picker>& picker, std::optional<ItemCount> selected) {
        onChosen(selected ? selected->base_id : 0);
        picker->closeSelf();
    };
    const auto remove = [choose](const Ref<Picker>& picker, std::optional<ItemCount>) { choose(picker, std::nullopt); };
    // An empty slot has nothing to remove, so this form gets only the one action.
    if (current == 0) return Picker::open(candidates, std::nullopt, Picker::OPEN_TYPE::QUICK_EMPTY, {choose});
    // `candidates` must not be empty here, since its first entry is the current item.
    Picker::open(candidates, candidates.front(), Picker::OPEN_TYPE::QUICK, {choose, remove});
}

void openFishingRods() {
    FRAME_fishing_rod::open();
}

void startCampfire(const Ref<Tile>& tile, int itemID, int bagIndex) {
    FRAME_fire::start(tile, itemID, bagIndex);
}

}

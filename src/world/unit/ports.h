#pragma once

#include "model/drop/reward_info.h"
#include "proto/dungeon.h"
#include "world/map/map_point.h"

class Npc;
struct TitleUnion;
namespace engine {
class Node;
struct Rect;
}

/// What the player and the map's objects ask of the screens.
namespace units::ports {

using Done = Callback<void()>;

// ---- The HUD's resource strip. A locked counter keeps its number until what is flying to it has landed.

void lockResource(int itemID);
void unlockResource(int itemID);
/// Gives the item a counter for a while, if it has none.
void prepareTempResource(int itemID);
void lockAllResources();
void unlockAllResources();

/// The entries burst out of a point of the map, and fly to the strip.
void popItems(MapPoint center, const std::vector<rewardInfo>& items, const Done& onComplete);

struct Coins {
    ItemCount item;
    std::string customPic; ///< in place of the item's icon
};
void flyCoins(MapPoint center, const std::vector<Coins>& items, const Done& onComplete = {});

// ---- Pop-ups

struct Loot {
    Ref<Npc> object;
    int eventIndex = 0;
    std::optional<int> eventsetIndex;
    std::optional<int> relicIndex; ///< absent for a gathering point
    proto::eventLoot contents;
};
/// Lets the player choose what goes into the bag. `onTaken` runs when the server has accepted that, and `onClose`
/// however the screen closes.
void openLootScreen(const Loot& loot, const Done& onTaken, const Done& onClose);

void openReward(const std::vector<rewardInfo>& rewards, const Done& onClose);
void openDialog(const std::string& dialogID, const Done& onEnd);
void openHint(const std::string& hintID, const Done& onClose);
/// For the pet that hatched last.
void openPetBorn();

// ---- The rest

/// The guild's flag beside a hero's title.
Ref<engine::Node> makeUnionFlag(const engine::Rect& box, const TitleUnion& guild);
void showSupportSlots();
void enterGap(const proto::dungeonGap& gap);
bool checkChance(const Ref<Npc>& object);
void openChance(const Ref<Npc>& object);

}

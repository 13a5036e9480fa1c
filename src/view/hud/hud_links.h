#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "model/drop/reward_info.h"
#include "runtime/row.h"

#include <string>

class Tile;
class Unit;
namespace engine {
class Node;
}
namespace proto {
struct dungeonResult;
struct shrineInfo;
}

/// The screens of other features that the map scene and its HUD open. They are gathered here so that the HUD's own
/// sources include none of them.
namespace HudLinks {

using Action = Callback<void()>;

// ---- From the bottom bar

void openMaruka();
void openEmoji();
void openPaygift();
void openTeam();
void openPetTeam();
void openUnion();
void openDust();
void openDustPass();
bool hasDustPassReward();
void openDustTeam();
void openHomeDevices();
void openHomeManager();
void openHomeShop();
void openPetFeed();
/// The leader's bag, or with a fixed team only the leader.
void openBag();

// ---- The screens that lie over a whole map

void openWild();
void openUnionPve(const Action& onClose = {});
void closeMapScreens();

// ---- From the strips of a run

void openUnionWar();
void openQuestBoard();
void openTasks();
void openBattleSetup();
void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain);
void openShrine(const proto::shrineInfo& shrine);
void openUnionBuff(int buffID);

enum class ExitQuestion { SAFE = 1, TP, MOON };
/// `message` is not translated yet.
void askToExit(ExitQuestion kind, const std::string& message, const Action& onExit, const Action& onMoonKey = {});
void openVersionResult(const proto::dungeonResult& result);

// ---- From the quick slots

/// The current item, unless it is 0, is the first candidate. `onChosen` gets the item, or 0 to empty the slot, and the
/// picker then closes.
void chooseQuickItem(const std::vector<ItemCount>& candidates, int current, const Callback<void(int)>& onChosen);
void openFishingRods();
void startCampfire(const Ref<Tile>& tile, int itemID, int bagIndex);

// ---- Beside the party. What is not opened is absent.

Ref<engine::Node> createNpcNav(const Ref<Unit>& unit);
void closeNpcNav(const Ref<engine::Node>& ring, bool isQuick);
Ref<engine::Node> openFestivalItems();

// ---- On entering the camp. `onClose` runs at once where there is nothing to show.

struct ReportEntries {
    std::vector<std::int64_t> valuables;
    Value likes;
};
void openFirstReport(const ReportEntries& entries, const Action& onClose);
void claimAbyssReward(const Action& onClose);
/// The offers and sign-in screens of the day. Each that opens calls `count`, and its result when it closes.
void openDailyOffers(const Callback<Action()>& count);
void openNickname(const Action& onClose);
void openTavern(int npcID, const Action& onOpened);

// ---- Banners

void openMapName(const std::string& title, const std::string& subtitle);
void openQuestFinish();
void openTeamScore(std::int64_t from, std::int64_t to);

}

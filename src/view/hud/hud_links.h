#pragma once

#include "base/callback.h"
#include "model/drop/reward_info.h"
#include "runtime/row.h"

#include <string>

class Unit;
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
void openRunes();
void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain);
void openShrine(const proto::shrineInfo& shrine);
void openUnionBuff(int buffID);

enum class ExitQuestion { SAFE = 1, TP, MOON };
/// `message` is not translated yet.
void askToExit(ExitQuestion kind, const std::string& message, const Action& onExit, const Action& onMoonKey = {});
void openExitResult(const proto::dungeonResult& result);
void openVersionResult(const proto::dungeonResult& result);

// ---- Banners

void openMapName(const std::string& title, const std::string& subtitle);
void openQuestFinish();
void openTeamScore(std::int64_t from, std::int64_t to);

}

#pragma once

#include "net/reply.h"
#include "proto/records/naraka.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <vector>

class ShopProvider;
namespace proto {
struct dungeonRun;
}

/// The naraka challenge: the player's record, the stages and whether they are open, the modes chosen at the gate and
/// what they add to the boss stage's monsters, the rewarded tries left, and the naraka shop.
namespace InfoNaraka {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"naraka"};
inline constexpr const char* kStageSheet = "naraka_stage";
inline constexpr const char* kModeSheet = "naraka_mode";

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Keeps the record whole.
void onQuery(const proto::narakaInfo& record);
/// Merges the push key by key.
void sync(const proto::narakaInfo& push);
const proto::narakaInfo& getData();
/// The shop's goods are asked for again.
void clearOnReconnect();

// ---- Stages

/// Its abyss area is finished.
bool isOpen(int stageID);
/// The "naraka_stage" rows of the current chapter: the open ones first, each part by its area, the deepest first.
std::vector<Row> getList();
/// Behind the curtain, `onSuccess` gets the run to build and enter.
void enterStage(int stageID, Callback<void(const proto::dungeonRun&)> onSuccess, OnError onFailure = {});

bool inNarakaBoss();
/// The row of "naraka_stage" that is being played, in its prepare or its boss stage; absent elsewhere.
Row getNarakaCSV();

// ---- The chosen modes

/// The ids of `mode_arr` in order; pieces that are empty or no number are left out.
std::vector<int> getModes();
struct Points {
    int chosen = 0;
    int all = 0;
    bool operator==(const Points&) const = default;
};
/// The `reward_score` of the chosen modes, and of all modes.
Points getPoints();
/// What the chosen modes add to the budget of every monster set.
double getModeExDifficulty();
/// What they give every monster: levels, affixes and buffs.
int getModeExLevel();
int getModeAffixAdd();
std::vector<int> getModeBuffs();

// ---- Rewarded tries

struct Times {
    /// Below 0 when the server has counted more than the period allows.
    int left = 0;
    int most = 0;
    bool operator==(const Times&) const = default;
};
/// Of the current reward period; a period that has turned since the last count has all its tries.
Times getRewardTimes();

/// Paid in the item of "naraka_shop_need".
ShopProvider& shop();

}

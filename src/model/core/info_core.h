#pragma once

#include "base/value.h"
#include "net/reply.h"
#include "proto/core.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The weekly wave challenge: the player's record of each week, the run in progress, the weekly ranking and its red
/// dot. The run's battle itself is fought by the map's side (world/battle/core_waves.cpp), which keeps the run below.
namespace InfoCore {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"core"};
inline constexpr const char* kBattleSheet = "core_battle";
inline constexpr const char* kWaveSheet = "core_wave";
inline constexpr const char* kRewardSheet = "core_wave_reward";
inline constexpr const char* kWeeklyRewardSheet = "core_weekly_reward";

/// Forgets what an earlier start held, and listens for the pushes and the line.
void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
/// Replaces every week's record.
void onQuery(const proto::coreInfo& record);
/// Merges each week's record field by field.
void sync(const proto::coreInfo& push);

/// Of the server's clock, moved by the "config" row "core_week_offset".
std::int64_t getWeekID();
/// This week's record, or a default one of this week that is not stored.
proto::coreWeekRecord getCurrentData();
std::optional<proto::coreWeekRecord> getData(std::int64_t weekID);
/// The week's row of "core_battle": its maps are taken in turn.
Row getBattleRow(std::int64_t weekID);

// ---- The run

enum State : int { BUSY = -1, WAIT = 0, FIGHT = 1, RETRY_PAUSE = 3 };

struct Run {
    /// Fixes the week, and so the map.
    proto::coreWeekRecord record;
    /// 0 before the first wave starts.
    int wave = 0;
    /// Server seconds.
    std::optional<double> waveStart;
    std::optional<double> waveEnd;
    /// Rows of "core_wave_reward", in the order in which they were picked.
    std::vector<int> buffs;
    int state = WAIT;
    double deadline = 0;
    int retryTarget = WAIT;
};
/// The run in progress, or the last one.
Run& run();

/// Starts a run on the week's map; without a record, of this week.
void enter(const std::optional<proto::coreWeekRecord>& record = std::nullopt);
/// Starts the challenge again from its first wave, in the run's own week.
bool retry();
/// The map scene calls it once the map is ready: the battle is set up and the waves begin 3 seconds later.
void battleStart();

struct Display {
    int wave = 0;
    /// Absent before the first wave starts.
    std::optional<double> time;
};
Display getDisplay();
/// The picked buffs' rows, in pick order.
std::vector<Row> getBuffs();
/// The rows that wave `wave` of the run's week offers, at most three.
std::vector<Row> getWaveRewards(int wave);

void waveStart(std::int64_t weekID, int wave, OnSuccess onSuccess, OnError onFailure);
void waveFin(std::int64_t weekID, int wave, OnSuccess onSuccess, OnError onFailure);
void selectBuff(std::int64_t weekID, int wave, int buffID, OnSuccess onSuccess, OnError onFailure);
void getReward(std::int64_t weekID, OnReply<proto::core_reward> onSuccess, OnError onFailure = {});

// ---- The weekly ranking

void startRanking(std::int64_t weekID, OnReply<proto::core_ranking_start> onSuccess, OnError onFailure = {});
/// 0 while unknown.
int getRankingAmount(std::int64_t weekID);
int getMyRank(std::int64_t weekID);
std::optional<std::string> getRankingSnapshot(std::int64_t weekID);
/// Pages count from 1 and hold 5 entries each.
void getRanking(std::int64_t weekID, int page, OnReply<proto::core_ranking> onSuccess = {}, OnError onFailure = {});

struct RankEntry {
    int rank = 0;
    proto::coreRankEntry entry;
    /// The decoded snapshot; an empty object when it is empty or does not decode.
    Value snapshot;
};
/// Absent while its page is missing or stale, which is then asked for; a refused page is asked for again only after
/// a pause.
std::optional<RankEntry> getRankingData(std::int64_t weekID, int rank);
/// The player's stored team of that week, kept for a minute.
void look(std::int64_t weekID, std::int64_t playerID, OnReply<proto::core_look> onSuccess, OnError onFailure = {});
/// Forgets all that the ranking holds; the line has closed.
void clearRanking();

/// 1 while this week's reward waits to be claimed, else 0.
int countRedot();

}

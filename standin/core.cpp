// The weekly wave challenge: each wave is started and finished in order and its result sealed, buffs are picked from
// what the wave offered, the week's record and ranking (with made-up players) are kept, and the weekly reward is
// paid once.

#include "proto/core.h"
#include "base/json.h"
#include "model/core/info_core.h"
#include "proto/user.h"
#include "rules/core_wave.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "standin/arena.h"
#include "standin/arena_copy.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <fmt/format.h>

namespace standin {
namespace {

/// Made-up players have no account; their entries' ids are below 0.
constexpr std::int64_t kRobotIds = -1000;

int configValue(const char* name) {
    return CsvParser::getCsvData("config", name).integer("value");
}

std::int64_t weekNow(Account& account) {
    return CoreWave::weekID(account.now(), configValue("core_week_offset"));
}

// Gives null when the account has no record of that week. The ranking and the reward claim read
// through this, so neither adds a record for a week that was not fought.
proto::coreWeekRecord* findWeek(Account& account, std::int64_t week) {
    return find(account.state<proto::coreInfo>().list, &proto::coreWeekRecord::week_id, week);
}

// Adds a zeroed record the first time a week is needed. `best_wave` 0 then stands for a week
// without a run: claimReward refuses it and rankingOf leaves it out.
proto::coreWeekRecord& coreWeekOf(Account& account, std::int64_t week) {
    proto::coreWeekRecord* found = findWeek(account, week);
    if (found) return *found;
    proto::coreWeekRecord& added = account.state<proto::coreInfo>().list.edit().emplace_back();
    added = {.week_id = week, .wave = 0, .time = 0, .buffs = "", .best_wave = 0, .best_time = 0, .rewarded = 0};
    return added;
}

// Sends the one changed week rather than the whole list, and sends it as it is at the call, so it
// has to come after the last change to the record.
void pushWeek(Account& account, const proto::coreWeekRecord& record) {
    account.push(proto::core_sync{{.list = std::vector<proto::coreWeekRecord>{record}}});
}

proto::coreRun& runOf(Account& account) {
    return account.state<proto::coreRun>();
}

/// The latest run's wave and time, and the week's best: a deeper wave, or the same one sooner. A run that holds the
/// best keeps it as it goes on, so that a wave cleared some seconds after it began leaves no best sooner than the run.
void recordProgress(Account& account, const proto::coreRun& run) {
    proto::coreWeekRecord& record = coreWeekOf(account, run.week_id);
    const std::int64_t time = account.now() - run.started;
    // This must be worked out before `wave` and `time` are overwritten below, as it asks whether
    // the last report came from this run and was the best. The start of wave 1 is excluded because
    // a retry in the same second as the last report would pass the timestamp test and pull the
    // best down to wave 1.
    const bool runHoldsBest = !(run.wave == 1 && run.won == 0) && record.timestamp >= run.started &&
                              record.best_wave == record.wave && record.best_time == record.time;
    record.wave = run.wave;
    record.time = time;
    record.timestamp = account.now();
    // Wave 3 begun at 50 sets the best to (3, 50). Finished at 70, the run still holds the best,
    // so it becomes (3, 70); the last comparison alone would have kept 50, as 70 is not sooner.
    if (runHoldsBest || run.wave > record.best_wave || (run.wave == record.best_wave && time < record.best_time)) {
        record.best_wave = run.wave;
        record.best_time = time;
    }
    pushWeek(account, record);
}

// A wave can be started when the one before it is won. Wave 1 can be started at any point and
// drops the run in progress, while any other wave that was begun but not finished cannot be
// started again.
void startWave(Account& account, const proto::core_wave_start& request, proto::core_wave_start::Reply&) {
    proto::coreRun& run = runOf(account);
    require(static_cast<bool>(CsvParser::findCsvData(InfoCore::kWaveSheet, request.wave)), "core_wrong_wave");
    if (request.wave == 1) {
        // A retried run keeps its week even after the week has turned.
        require(*request.week_id == weekNow(account) || *request.week_id == *run.week_id, "core_wrong_week");
        // Wave 0 counted as won lets wave 1 pass the same order check as later waves. Assigning a
        // whole new run also empties `offered` and `picked`, so no buff carries over from the run
        // before.
        run = {.week_id = request.week_id, .wave = 0, .won = 1, .started = account.now()};
        // The team is copied once, at wave 1, and filed under the week. The ranking shows this
        // copy, so changing heroes later in the run does not alter it; the next run of that week
        // replaces it.
        findOrAdd(account.state<proto::coreTeams>().list, &proto::coreTeam::week_id, request.week_id).copy =
            Json::encode(currentTeamCopy(account));
    }
    require(run.won == 1 && request.wave == run.wave + 1, "core_wrong_wave");
    require(request.week_id == run.week_id, "core_wrong_week");
    run.wave = request.wave;
    run.won = 0;
    // A buff that was offered but not picked is lost here, so picking is optional but has to
    // happen before the next wave starts.
    run.offered = std::vector<std::int64_t>{};
    recordProgress(account, run);
}

// Accepts the wave that is under way, once: `won` turns 1 after the checks, so a second finish of
// the same wave is refused. What it puts in `offered` is the list that selectBuff checks a pick
// against.
void finishWave(Account& account, const proto::core_wave_fin& request, proto::core_wave_fin::Reply&) {
    proto::coreRun& run = runOf(account);
    require(request.week_id == run.week_id, "core_wrong_week");
    require(run.won == 0 && request.wave == run.wave, "core_wrong_wave");
    // The hash is worked out again from the account, the run's week and its wave, so one made for
    // another player, week or wave does not match.
    require(*request.hash == CoreWave::finHash(account.id(), run.week_id, static_cast<int>(*run.wave)),
            "core_bad_hash");
    run.won = 1;
    const Row wave = CsvParser::getCsvData(InfoCore::kWaveSheet, request.wave);
    std::vector<std::int64_t> offered;
    if (wave.integer("is_reward") == 1) {
        std::vector<int> group;
        for (const Row& row : CsvParser::getCsvList(InfoCore::kRewardSheet)) {
            if (row.integer("group") == wave.integer("reward_group")) group.push_back(row.id());
        }
        // The choice is given the reward group, the week and the wave, but neither the account nor
        // a generator from here.
        for (const int id : CoreWave::waveRewards(group, run.week_id, static_cast<int>(*run.wave))) {
            offered.push_back(id);
        }
    }
    // A wave without a reward stores an empty list, and selectBuff then refuses every pick.
    run.offered = offered;
    recordProgress(account, run);
}

void selectBuff(Account& account, const proto::core_wave_select_buff& request, proto::core_wave_select_buff::Reply&) {
    proto::coreRun& run = runOf(account);
    require(request.week_id == run.week_id && request.wave == run.wave && run.won == 1, "core_wrong_wave");
    require(std::ranges::find(run.offered, *request.buff_id) != run.offered->end(), "core_no_buff");
    // Emptying the offer limits a won wave to one pick, as a second request no longer finds its
    // buff in the list.
    run.offered = std::vector<std::int64_t>{};
    run.picked.edit().push_back(request.buff_id);
    proto::coreWeekRecord& record = coreWeekOf(account, run.week_id);
    // The text is rebuilt from the run's whole list of picks, in order and with repeats: 3, 7 and
    // 3 give "3,7,3".
    record.buffs = fmt::format("{}", fmt::join(*run.picked, ","));
    pushWeek(account, record);
}

/// The last row whose `level` is below the player's, or the first.
Row weeklyRewardFor(int level) {
    const std::vector<Row> rows = CsvParser::getCsvList(InfoCore::kWeeklyRewardSheet);
    Row chosen = rows.empty() ? Row() : rows.front();
    for (const Row& row : rows) {
        // The rows must be sorted by rising `level`, as the search stops at the first one that is
        // not below the player's. With rows at 1, 10 and 20, level 10 still gets the row of 1 and
        // level 11 gets the row of 10.
        if (row.integer("level") >= level) break;
        chosen = row;
    }
    return chosen;
}

// The week comes from the request, so an earlier week with a record can still be claimed. The
// reward row follows the player's level at the time of the claim, not at the time of the run.
void claimReward(Account& account, const proto::core_reward& request, proto::core_reward::Reply& reply) {
    proto::coreWeekRecord* record = findWeek(account, request.week_id);
    require(record != nullptr && record->best_wave > 0, "core_not_fought");
    require(record->rewarded == 0, "core_rewarded");
    std::vector<ItemCount> items;
    const Row row = weeklyRewardFor(playerLevel(account));
    for (const Row& entry : SheetUtil::getColumnList(row, {"reward_item_id_", "reward_item_num_"}, {"id", "num"})) {
        items.push_back({entry.integer("id"), entry.integer("num")});
    }
    // This flag is what refuses a second claim for the week, and it has to be set before the push
    // so that the client sees the week as paid.
    record->rewarded = 1;
    pushWeek(account, *record);
    reply.rewards = grant(account, items);
}

// ---- The ranking

struct Ranked {
    proto::coreRankEntry entry;
    std::string copy;
};

std::string snapshotOf(const std::string& copy) {
    // A copy that is empty or cannot be decoded counts as an empty object, so one bad team does
    // not stop the whole ranking.
    const Value decoded = Json::tryDecode(copy).value_or(Value::object());
    return Json::encode(Value::object({{"hero", decoded["hero"]}}));
}

/// The robots shift their best by the week, so that each week's ranking reads as its own.
std::vector<Ranked> rankingOf(Server& server, std::int64_t week) {
    std::vector<Ranked> ranked;
    for (const Row& robot : CsvParser::getCsvList("core_robot")) {
        const Row team = rowOf("arena_robot", robot.integer("robot"));
        const std::string copy = *robotTeam(team).copy;
        // The shift is 0, 1 or 2 and moves wave and time together. In week 100 robot 4 has 104 % 3
        // = 2, so it gains 2 waves and 20 on its time; in week 101 the shift is 0. The score uses
        // the same shift and has to keep the formula used for players below.
        const std::int64_t shift = (week + robot.id()) % 3;
        ranked.push_back(
            {{.id = kRobotIds - robot.id(),
              .user_id = 0,
              .name = team.text("name"),
              .best_wave = robot.integer("best_wave") + shift,
              .best_time = robot.integer("best_time") + 10 * shift,
              .head = 0,
              .head_frame = 0,
              .score = (robot.integer("best_wave") + shift) * 1000 - robot.integer("best_time") - 10 * shift,
              .snapshot = snapshotOf(copy)},
             copy});
    }
    for (Account* account : server.accounts()) {
        const proto::coreWeekRecord* record = findWeek(*account, week);
        if (record == nullptr || record->best_wave == 0) continue;
        const proto::coreTeam* team = find(account->state<proto::coreTeams>().list, &proto::coreTeam::week_id, week);
        const std::string copy = team ? *team->copy : std::string();
        const auto& user = account->state<proto::userInfo>();
        ranked.push_back({{.id = account->id(),
                           .user_id = account->id(),
                           .name = user.nickname,
                           .best_wave = record->best_wave,
                           .best_time = record->best_time,
                           .head = user.head,
                           .head_frame = user.head_frame,
                           .score = record->best_wave * 1000 - record->best_time,
                           .snapshot = snapshotOf(copy)},
                          copy});
    }
    // Deeper waves come first, then shorter times. `score` is not compared and can disagree: wave
    // 5 at 1200 scores 3800 and wave 4 at 100 scores 3900, yet wave 5 ranks higher. The id settles
    // ties, since this sort does not keep equal entries in order and each request sorts anew;
    // robots' negative ids put them ahead of players.
    std::ranges::sort(ranked, [](const Ranked& a, const Ranked& b) {
        if (a.entry.best_wave != b.entry.best_wave) return a.entry.best_wave > b.entry.best_wave;
        if (a.entry.best_time != b.entry.best_time) return a.entry.best_time < b.entry.best_time;
        return a.entry.id < b.entry.id;
    });
    // Cutting has to follow the sort so that the best remain. A player beyond the cut gets rank 0
    // from startRanking and cannot be found by look.
    if (std::ssize(ranked) > configValue("core_ranking_max")) ranked.resize(configValue("core_ranking_max"));
    return ranked;
}

void startRanking(Server& server, Account& account, const proto::core_ranking_start& request,
                  proto::core_ranking_start::Reply& reply) {
    const std::vector<Ranked> ranked = rankingOf(server, request.week_id);
    reply.amount = std::ssize(ranked);
    // Rank 0 and an empty snapshot mean that the player is not in the ranking; ranks count from 1.
    // Robots have `user_id` 0 and so do not match an account.
    reply.self_rank = 0;
    reply.snapshot = "";
    for (std::size_t index = 0; index < ranked.size(); ++index) {
        if (ranked[index].entry.user_id != account.id()) continue;
        reply.self_rank = static_cast<std::int64_t>(index) + 1;
        reply.snapshot = ranked[index].entry.snapshot;
    }
}

void rankingPage(Server& server, const proto::core_ranking& request, proto::core_ranking::Reply& reply) {
    // `start_index` counts from 1. Anything lower would give a negative index, which the cast
    // below turns into a huge one.
    require(request.start_index >= 1);
    const std::vector<Ranked> ranked = rankingOf(server, request.week_id);
    auto& list = reply.list.edit();
    // A page holds up to 5 entries. With 8 ranked, a start at 6 gives the last 3, and a start past
    // the end gives an empty list.
    for (std::int64_t index = request.start_index - 1;
         index < std::ssize(ranked) && index < request.start_index - 1 + 5; ++index) {
        list.push_back(ranked[static_cast<std::size_t>(index)].entry);
    }
}

void look(Server& server, const proto::core_look& request, proto::core_look::Reply& reply) {
    for (const Ranked& ranked : rankingOf(server, request.week_id)) {
        // Robots are found by their negative entry id. Without the test for 0, a request for id 0
        // would match the first robot.
        if (ranked.entry.id == request.id || (ranked.entry.user_id != 0 && ranked.entry.user_id == request.id)) {
            reply.team.edit().copy = ranked.copy;
            return;
        }
    }
    refuse("bad_request");
}

}

void addCore(Server& server) {
    server.answerWithState<proto::core_query, proto::coreInfo>();
    server.on<proto::core_wave_start>(startWave);
    server.on<proto::core_wave_fin>(finishWave);
    server.on<proto::core_wave_select_buff>(selectBuff);
    server.on<proto::core_reward>(claimReward);
    // The ranking handlers capture the server because they go through every account, not just the
    // one that asks.
    server.on<proto::core_ranking_start>([&server](Account& account, const auto& request, auto& reply) {
        startRanking(server, account, request, reply);
    });
    server.on<proto::core_ranking>(
        [&server](Account&, const auto& request, auto& reply) { rankingPage(server, request, reply); });
    server.on<proto::core_look>(
        [&server](Account&, const auto& request, auto& reply) { look(server, request, reply); });
}

}

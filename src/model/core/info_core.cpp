/*
 * Keeps the weeks' records, the current run, the ranking pages and recently looked-up teams in
 * memory. Queries and pushes fill the records, while the ranking fills itself: asking for a row
 * that is missing or stale fetches its page. A run is reset by enter, given its first deadline by
 * battleStart, and then changed through the reference that run hands out. The wave, buff and
 * reward requests only send, and leave records and run untouched.
 */
#include "model/core/info_core.h"

#include "base/checked_math.h"
#include "base/json.h"
#include "model/modao/info_modao.h"
#include "model/user/info_user.h"
#include "net/connection.h"
#include "rules/core_wave.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/map_scene.h"
#include "runtime/time.h"

#include <cmath>
#include <map>
#include <set>

namespace InfoCore {
namespace {

constexpr double kFirstWaveDelay = 3;
constexpr double kLookSeconds = 60;
/// A refused page is not asked for again sooner, however often its cells ask.
constexpr double kRefusedPageSeconds = 5;
constexpr const char* kClosedLine = "Closed";

std::map<std::int64_t, proto::coreWeekRecord> records;
Run current;

// What is held of one week's ranking. Rows are kept by rank but age by page: a row counts as fresh
// through the stamp of the page it lies on.
struct Ranking {
    std::map<int, RankEntry> entries;
    /// The local time of each page's last reply.
    std::map<int, double> stamps;
    // Pages asked for and not yet answered, so that several rows of one page share one request.
    std::set<int> inFlight;
    /// The local time of each page's last refusal.
    std::map<int, double> refused;
    int amount = 0;
    int myRank = 0;
    std::optional<std::string> snapshot;
};
std::map<std::int64_t, Ranking> rankings;

struct HeldLook {
    double time = 0;
    proto::core_look::Reply reply;
};
std::map<std::string, HeldLook> looks;

// The clock for the ages of held pages and teams. The week and the run go by Time::now, so the two
// must not be mixed in one subtraction.
double localNow() {
    return Time::lifeTime();
}

// With 5 rows to a page, rank 5 gives page 1 and rank 6 gives (6 - 1) / 5 + 1 = 2. Rank 0 would
// also land on page 1, so getRankingData turns it away first.
int pageOf(int rank) {
    return (rank - 1) / GameConfig::ranking_page + 1;
}

Value decodeSnapshot(const std::string& text) {
    if (text.empty()) return Value::object();
    std::optional<Value> decoded = Json::tryDecode(text);
    return decoded && decoded->isObject() ? *decoded : Value::object();
}

}

void init() {
    records.clear();
    current = {};
    rankings.clear();
    looks.clear();
    Connection::listen<proto::core_sync>(sync);
    notify::registerHandler(Connection::kStateChanged, [](const std::string& state) {
        if (state == kClosedLine) clearRanking();
    });
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::core_query{},
        [onSuccess](const proto::core_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        onFailure);
}

void onQuery(const proto::coreInfo& record) {
    records.clear();
    for (const proto::coreWeekRecord& week : record.list) records[week.week_id] = week;
}

void sync(const proto::coreInfo& push) {
    for (const proto::coreWeekRecord& week : push.list) {
        // A week seen for the first time is stored whole by try_emplace, which leaves a known week
        // as it was, so that the push can be merged into it.
        const auto [kept, isNew] = records.try_emplace(week.week_id, week);
        if (!isNew) proto::merge(kept->second, week);
    }
    ManagerInfo::dataChange(kTopic);
}

std::int64_t getWeekID() {
    return CoreWave::weekID(static_cast<std::int64_t>(std::floor(Time::now())),
                            CsvParser::getConfig("core_week_offset").integer());
}

proto::coreWeekRecord getCurrentData() {
    const std::int64_t week = getWeekID();
    if (const auto found = records.find(week); found != records.end()) return found->second;
    return {.week_id = week, .wave = 0, .time = 0, .buffs = "", .best_wave = 0, .best_time = 0};
}

std::optional<proto::coreWeekRecord> getData(std::int64_t weekID) {
    const auto found = records.find(weekID);
    return found == records.end() ? std::nullopt : std::optional(found->second);
}

Row getBattleRow(std::int64_t weekID) {
    const std::vector<Row> rows = CsvParser::getCsvList(kBattleSheet);
    const int position = CoreWave::mapPosition(weekID, static_cast<int>(rows.size()));
    return position == 0 ? Row() : rows[static_cast<std::size_t>(position - 1)];
}

// ---- The run

Run& run() {
    return current;
}

void enter(const std::optional<proto::coreWeekRecord>& record) {
    // Only the record is given, so wave, times, buffs and state fall back to their defaults. A run
    // that lasts past the week's turn keeps the week set here.
    current = {.record = record.value_or(getCurrentData())};
    ports::enterCoreMap(getBattleRow(current.record.week_id).text("map"));
}

bool retry() {
    // The parameter is an optional built from a copy of the record, so enter can overwrite the run
    // without losing what it reads.
    enter(current.record);
    return true;
}

void battleStart() {
    current.state = WAIT;
    // In server seconds: begun at 1000, the first wave is due at 1003. State and deadline are in
    // place before startCoreWaves is called.
    current.deadline = Time::now() + kFirstWaveDelay;
    InfoModao::initDungeon(true);
    ports::startCoreWaves();
}

Display getDisplay() {
    Display display{.wave = current.wave};
    if (current.waveStart) {
        // Without an end the wave is still running and the time counts up to now; a start at 100
        // and an end at 142.5 hold it at 42.5. If the clock falls behind the start, it shows 0.
        display.time = std::max(0.0, current.waveEnd.value_or(Time::now()) - *current.waveStart);
    }
    return display;
}

std::vector<Row> getBuffs() {
    std::vector<Row> rows;
    for (const int id : current.buffs) {
        if (const Row row = CsvParser::findCsvData(kRewardSheet, id)) rows.push_back(row);
    }
    return rows;
}

std::vector<Row> getWaveRewards(int wave) {
    const Row waveRow = CsvParser::findCsvData(kWaveSheet, wave);
    if (!waveRow) return {};
    std::vector<int> group;
    for (const Row& row : CsvParser::getCsvList(kRewardSheet)) {
        if (row.integer("group") == waveRow.integer("reward_group")) group.push_back(row.id());
    }
    std::vector<Row> offered;
    for (const int id : CoreWave::waveRewards(group, current.record.week_id, wave)) {
        offered.push_back(CsvParser::getCsvData(kRewardSheet, id));
    }
    return offered;
}

void waveStart(std::int64_t weekID, int wave, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::core_wave_start{.week_id = weekID, .wave = wave}, onSuccess, onFailure);
}

void waveFin(std::int64_t weekID, int wave, OnSuccess onSuccess, OnError onFailure) {
    const proto::core_wave_fin request{
        .week_id = weekID, .wave = wave, .hash = CoreWave::finHash(*InfoUser::getID(), weekID, wave)};
    Connection::request(request, onSuccess, onFailure);
}

void selectBuff(std::int64_t weekID, int wave, int buffID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::core_wave_select_buff{.week_id = weekID, .wave = wave, .buff_id = buffID}, onSuccess,
                        onFailure);
}

void getReward(std::int64_t weekID, OnReply<proto::core_reward> onSuccess, OnError onFailure) {
    // The record is not marked as rewarded here; the red dot goes out once a push or a query
    // brings the new value.
    Connection::request(proto::core_reward{.week_id = weekID}, onSuccess, onFailure);
}

// ---- The weekly ranking

void startRanking(std::int64_t weekID, OnReply<proto::core_ranking_start> onSuccess, OnError onFailure) {
    Connection::request(
        proto::core_ranking_start{.week_id = weekID},
        [weekID, onSuccess](const proto::core_ranking_start::Reply& reply) {
            // Rows and stamps from an earlier visit stay, since only the three fields below are
            // replaced. With a limit of 100, a reported 250 rows become 100.
            Ranking& kept = rankings[weekID];
            // The board lists no more rows than it may ask for, and ranks count from 1: others place the player on
            // no row.
            kept.amount = countWithinInt(std::min(*reply.amount, CsvParser::getConfig("core_ranking_max").integer64()));
            kept.myRank = *reply.self_rank >= 1 ? countWithinInt(*reply.self_rank) : 0;
            kept.snapshot = *reply.snapshot;
            onSuccess(reply);
        },
        onFailure);
}

int getRankingAmount(std::int64_t weekID) {
    const auto found = rankings.find(weekID);
    return found == rankings.end() ? 0 : found->second.amount;
}

int getMyRank(std::int64_t weekID) {
    const auto found = rankings.find(weekID);
    return found == rankings.end() ? 0 : found->second.myRank;
}

std::optional<std::string> getRankingSnapshot(std::int64_t weekID) {
    const auto found = rankings.find(weekID);
    return found == rankings.end() ? std::nullopt : found->second.snapshot;
}

void getRanking(std::int64_t weekID, int page, OnReply<proto::core_ranking> onSuccess, OnError onFailure) {
    // Page 3 of 5 rows starts at rank (3 - 1) * 5 + 1 = 11. A page that starts past the limit is
    // not sent, and neither callback is called.
    const int startIndex = (page - 1) * GameConfig::ranking_page + 1;
    if (startIndex > CsvParser::getConfig("core_ranking_max").integer()) return;
    rankings[weekID].inFlight.insert(page);
    const auto answered = [weekID, page](bool isRefused) {
        // The week is looked up again, not held by reference, because clearRanking may have
        // emptied the map while the request was out.
        Ranking& kept = rankings[weekID];
        kept.inFlight.erase(page);
        kept.stamps[page] = localNow();
        if (isRefused) {
            kept.refused[page] = localNow();
        } else {
            kept.refused.erase(page);
        }
    };
    const auto sent = Connection::request(
        proto::core_ranking{.week_id = weekID, .start_index = startIndex},
        [=](const proto::core_ranking::Reply& reply) {
            answered(false);
            Ranking& kept = rankings[weekID];
            // A longer list holds nothing of this page beyond its last row.
            const std::size_t rows = std::min(reply.list->size(), static_cast<std::size_t>(GameConfig::ranking_page));
            for (std::size_t i = 0; i < rows; ++i) {
                const int rank = startIndex + static_cast<int>(i);
                const proto::coreRankEntry& entry = reply.list->at(i);
                kept.entries[rank] = {.rank = rank, .entry = entry, .snapshot = decodeSnapshot(*entry.snapshot)};
            }
            onSuccess(reply);
        },
        [=](const std::string& err) {
            answered(true);
            onFailure(err);
        });
    // A page that cannot leave, as while the line is down, hears nothing back: it is asked for again later.
    if (!sent) rankings[weekID].inFlight.erase(page);
}

std::optional<RankEntry> getRankingData(std::int64_t weekID, int rank) {
    if (rank < 1) return std::nullopt;
    Ranking& kept = rankings[weekID];
    const int page = pageOf(rank);
    const auto entry = kept.entries.find(rank);
    const auto stamp = kept.stamps.find(page);
    const bool isFresh = stamp != kept.stamps.end() && localNow() - stamp->second <= GameConfig::ranking_local_time;
    if (entry != kept.entries.end() && isFresh) return entry->second;
    const auto refused = kept.refused.find(page);
    const bool isResting = refused != kept.refused.end() && localNow() - refused->second < kRefusedPageSeconds;
    // Five rows of a page, asked for one after another, send one request as long as it is
    // unanswered, since the first marks the page in flight. The caller gets nothing now and has to
    // ask again later.
    if (!kept.inFlight.contains(page) && !isResting) getRanking(weekID, page);
    return std::nullopt;
}

void look(std::int64_t weekID, std::int64_t playerID, OnReply<proto::core_look> onSuccess, OnError onFailure) {
    // Week 12 and player 345 give "12_345"; without the underscore, week 123 and player 45 would
    // share the key.
    const std::string key = std::to_string(weekID) + "_" + std::to_string(playerID);
    if (const auto held = looks.find(key); held != looks.end() && localNow() - held->second.time < kLookSeconds) {
        // A held team is handed over within this call, a fetched one with the reply. A failure is
        // not kept, so the next call asks again.
        return onSuccess(held->second.reply);
    }
    Connection::request(
        proto::core_look{.week_id = weekID, .id = playerID},
        [key, onSuccess](const proto::core_look::Reply& reply) {
            looks[key] = {localNow(), reply};
            onSuccess(reply);
        },
        onFailure);
}

void clearRanking() {
    // The marks of pages in flight go too, so a page whose answer was lost with the line can be
    // asked for again.
    rankings.clear();
    looks.clear();
}

int countRedot() {
    // A best wave of 7 with the reward unclaimed gives 1. A week without a record gives 0, as its
    // default has a best wave of 0.
    const proto::coreWeekRecord week = getCurrentData();
    return week.rewarded == 0 && week.best_wave > 0 ? 1 : 0;
}

}

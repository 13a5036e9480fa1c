/*
 * Stores a record per activity and a ranking cache beside it, and turns both into levels, rewards,
 * red dots and ranking rows. Query answers and pushes go through store, which merges a known id in
 * place; most questions then start at getData or at the sheet row of the record's current stage.
 * For a ranking, startRanking has to be answered first, because getRankingData returns nothing
 * while the amount is 0. After that getRankingData fetches missing or old pages by itself, and the
 * caller asks again once they have arrived.
 */
#include "model/actv/info_actv_stage.h"

#include "base/checked_math.h"
#include "base/json.h"
#include "base/wire/record.h"
#include "model/actv/info_actv.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/item_count.h"
#include "model/tower/online_room.h"
#include "net/connection.h"
#include "proto/dungeon.h"
#include "runtime/bit_util.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/sheets_kept.h"
#include "runtime/time.h"
#include "ui/transition.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace InfoActvStage {
namespace {

constexpr double kLookCacheSeconds = 60;

std::map<int, Ref<Record>> records;

// Rows are keyed by rank, but inFlight and answeredAt by page, so the age of a row is found
// through pageOf.
struct Ranking {
    int amount = 0;
    int selfRank = 0;
    std::optional<std::string> snapshot;
    std::map<int, RankingRow> rows;
    std::map<int, bool> inFlight;
    /// The local clock at each page's last answer, failed or not.
    std::map<int, double> answeredAt;
};
std::map<int, Ranking> rankings;

struct Look {
    proto::actv_stage_look::Reply reply;
    double at = 0;
};
std::map<std::string, Look> looks;

// Creates the entry on first use. Callbacks look it up again by id instead of keeping a reference,
// which would dangle once init clears the map.
Ranking& prepareRanking(int actvID) {
    return rankings[actvID];
}

bool isEmptyID(const Cell& cell) {
    return !cell.isSet();
}

// Ranks and pages both count from 1. With 20 rows a page, rank 20 gives 19 / 20 + 1 = page 1 and
// rank 21 gives page 2.
int pageOf(int rank) {
    return (rank - 1) / GameConfig::ranking_page + 1;
}

// The inverse for a page's first row: with 20 rows a page, page 3 starts at 2 * 20 + 1 = rank 41.
int firstRankOf(int page) {
    return (page - 1) * GameConfig::ranking_page + 1;
}

// An id that does not fit an int is dropped, since the map could not hold it under its own key. If
// one list names an id twice, the second record is merged into the first.
void store(const Record& record) {
    if (!fitsIntID(record.actv_id)) return;
    const auto found = records.find(static_cast<int>(*record.actv_id));
    if (found == records.end()) {
        records.emplace(static_cast<int>(*record.actv_id), make<Record>(record));
        return;
    }
    proto::merge(*found->second, record);
}

}

void init() {
    records.clear();
    rankings.clear();
    looks.clear();
    Connection::listen<proto::actv_stage_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::actv_stage_query{},
        [onSuccess](const proto::actv_stage_query::Reply& reply) {
            onQuery(reply);
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}

void onQuery(const proto::actv_stage_query::Reply& loaded) {
    records.clear();
    for (const Record& record : *loaded.list) store(record);
}

void sync(const proto::actv_stage_sync& push) {
    for (const Record& record : *push.list) store(record);
    notify::dispatch(InfoActv::kRedot);
    ManagerInfo::dataChange(kTopic);
}

// ---- The activity and its stage

bool checkOpening(int actvID) {
    return InfoActv::checkBindOpening(actvID, GameConfig::ACTV_TYPE::stage);
}

bool checkShopOpening(int actvID) {
    return InfoActv::checkBindShopOpening(actvID, GameConfig::ACTV_TYPE::stage);
}

bool afterOpening(int actvID) {
    return InfoActv::afterBindOpening(actvID, GameConfig::ACTV_TYPE::stage);
}

Ref<const Record> getData(int actvID) {
    const auto found = records.find(actvID);
    return found == records.end() ? nullptr : Ref<const Record>(found->second);
}

Row getCurrentCSV(int actvID) {
    const Ref<const Record> record = getData(actvID);
    if (!record || record->current == 0) return {};
    return CsvParser::findCsvData("actv_stage", *record->current);
}

// The map is ordered, so among several matches the lowest activity id is returned.
std::optional<int> getActvID(int stageID) {
    for (const auto& [actvID, record] : records) {
        if (checkShopOpening(actvID) && record->current == stageID) return actvID;
    }
    return std::nullopt;
}

bool isTimeTrial(int stageID) {
    const Row row = CsvParser::findCsvData("actv_stage", stageID);
    return row && row.integer("type") == static_cast<int>(Kind::RANKED);
}

// With a passed_level of 30, a run at 31 is a new record whatever its time, and one at 30 only if
// level_time_mark is below level_time; equal times are not. getActvID returns keys of the store,
// so getData finds a record here.
bool checkNewRecord(int stageID) {
    const std::optional<int> actvID = getActvID(stageID);
    if (!actvID || !InfoDungeon::isPassed().isPassed) return false;
    const Record& record = *getData(*actvID);
    const int level = InfoDungeon::getLevel();
    return level > record.passed_level || (level == record.passed_level && record.level_time_mark < record.level_time);
}

double getLevelTimeMark(int stageID) {
    const std::optional<int> actvID = getActvID(stageID);
    return actvID ? static_cast<double>(*getData(*actvID)->level_time_mark) : 0;
}

// With getAbyssMaxLevel at 52, a min_level_ratio of 0.5 gives a lowest level of 26. A
// daily_level_up of 2 after five days gives 52 + 10 = 62, which a max_level of 60 cuts to 60. A
// chosen level of 20 is then raised to 26.
std::optional<LevelRange> getLevel(int actvID, int stageID) {
    const Row stage = CsvParser::getCsvData("actv_stage", stageID);
    const int playerLevel = InfoDungeon::getAbyssMaxLevel();
    const Ref<const InfoActv::Record> activity = InfoActv::get(actvID);
    if (!activity) return std::nullopt;
    const Ref<const Record> record = getData(actvID);
    LevelRange range;
    // No run is made below the first level: a level of 0 has no monsters, and its stage could never be passed.
    range.lowest = std::max(1, static_cast<int>(std::floor(playerLevel * stage.number("min_level_ratio"))));
    const auto start = static_cast<double>(*activity->stime);
    // A start beyond any day that an int counts has not begun to raise the levels.
    const std::int64_t daysPassed =
        hasDayIndex(start) ? std::int64_t{Time::getToday()} - std::int64_t{Time::getDay(start)} : std::int64_t{0};
    const int dailyUp = stage.integer("daily_level_up");
    const int most = stage.integer("max_level");
    // A daily_level_up of -1 opens max_level from the start. Otherwise the product is formed in
    // double and added with saturation, so a long span of days cannot overflow before the cap is
    // applied.
    range.highest = dailyUp == -1 ? most
                                  : static_cast<int>(std::min<std::int64_t>(
                                        saturatingAdd(playerLevel, wholeWithinExact(static_cast<double>(dailyUp) *
                                                                                    static_cast<double>(daysPassed))),
                                        most));
    const int chosen = record ? countWithinInt(record->current_level) : 0;
    // The lower bound is applied last, so it wins if highest falls below lowest. Without a record
    // the chosen level is 0 and the result is lowest.
    range.current = std::max(std::min(chosen, range.highest), range.lowest);
    range.passed = record ? countWithinInt(record->passed_level) : 0;
    return range;
}

void setLevel(int actvID, int level, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::actv_stage_set_level{.actv_id = actvID, .level = level}, std::move(onSuccess),
                        std::move(onFailure));
}

// Stops at the first gap: with sp1, sp2 and sp4 set, only the first two are returned. An absent
// row gives an empty list.
std::vector<int> getSpHeroes(const Row& stage) {
    std::vector<int> heroes;
    for (int position = 1; stage && stage.isSet(fmt::format("sp{}", position)); ++position)
        heroes.push_back(stage.integer(fmt::format("sp{}", position)));
    return heroes;
}

std::vector<ItemCount> getSpRewards(const Row& stage, int position) {
    return itemCounts(stage, fmt::format("sp{}_reward_", position), fmt::format("sp{}_reward_num_", position));
}

// ---- Entering

void enterStage(int actvID, int stageID, int level, int spIndex, Callback<void(const proto::dungeonRun&)> onSuccess,
                OnError onFailure) {
    Connection::request(
        proto::actv_stage_enter{.actv_id = actvID, .stage_id = stageID, .level = level, .sp_index = spIndex},
        [onSuccess](const proto::actv_stage_enter::Reply& reply) {
            const proto::dungeonRun& run = reply.dungeon_result;
            const auto [title, subtitle] =
                InfoDungeon::getTitle(run.type, run.dungeon_id, run.quest_id, run.abyss_seed);
            Transition::setTitle(title, subtitle);
            // The run is captured by value because this callback runs later, when the reply it
            // came from may be gone. The title is set first, so that it is in place when the
            // transition starts.
            Transition::leave([run, onSuccess] {
                if (onSuccess) onSuccess(run);
            });
        },
        std::move(onFailure));
}

void create(int actvID, int roomID, OnRoom onSuccess, OnError onFailure) {
    enterRoom(actvID, roomID, std::nullopt, 1, std::move(onSuccess), std::move(onFailure));
}

void join(int actvID, int roomID, std::int64_t instID, OnRoom onSuccess, OnError onFailure) {
    enterRoom(actvID, roomID, instID, std::nullopt, std::move(onSuccess), std::move(onFailure));
}

void match(int actvID, int roomID, OnRoom onSuccess, OnError onFailure) {
    enterRoom(actvID, roomID, std::nullopt, std::nullopt, std::move(onSuccess), std::move(onFailure));
}

// create, join and match differ only in the optional fields they fill: is_private, inst_id or
// neither. The old room is cleared before the request, so it stays cleared if the request fails;
// the new id is set before onSuccess runs.
void enterRoom(int actvID, int roomID, std::optional<std::int64_t> instID, std::optional<int> isPrivate,
               OnRoom onSuccess, OnError onFailure) {
    OnlineRoom::clear();
    proto::actv_stage_enter_room request{.actv_id = actvID, .room_id = roomID};
    if (instID) request.inst_id = *instID;
    if (isPrivate) request.is_private = *isPrivate;
    Connection::request(
        request,
        [onSuccess](const proto::actv_stage_enter_room::Reply& reply) {
            OnlineRoom::setRoomID(static_cast<int>(*reply.room_id));
            if (onSuccess) onSuccess(reply);
        },
        std::move(onFailure));
}

// ---- Rewards and red dots

DailyRewards stageRecord(int actvID) {
    const Ref<const Record> record = getData(actvID);
    if (!checkOpening(actvID) || !record) return {};
    // The stored count belongs to the day of reward_time. A reward_count of 3 from yesterday
    // therefore reads as 0 given today, without waiting for a push.
    const bool earlierDay = Time::checkDayPassed(static_cast<double>(*record->reward_time));
    return {.given = earlierDay ? 0 : *record->reward_count, .most = *record->award_num};
}

std::vector<ItemCount> getRewardList(int actvID) {
    const Ref<const Record> record = getData(actvID);
    std::vector<ItemCount> rewards;
    if (!checkOpening(actvID) || !record) return rewards;
    for (const proto::actvStageAward& award : *record->award) {
        if (fitsIntID(award.id)) rewards.push_back({static_cast<int>(*award.id), *award.num});
    }
    return rewards;
}

std::int64_t getRecordSp(int actvID, int position) {
    const Ref<const Record> record = getData(actvID);
    return BitUtil::getBitByIndex(record ? *record->sp_reward_record : 0, position);
}

// Counts the trial heroes of the current stage whose reward bit is still unset. Without a record
// or a current stage the row is absent, the hero list is empty and the count is 0. Whether the
// activity is open is not checked here.
int countRedot(int actvID) {
    const std::vector<int> heroes = getSpHeroes(getCurrentCSV(actvID));
    int count = 0;
    for (int position = 1; position <= std::ssize(heroes); ++position) count += getRecordSp(actvID, position) == 0;
    return count;
}

std::optional<int> getRankingMax(int stageID) {
    const std::map<int, int>& deepest = CsvParser::kept([] {
        std::map<int, int> byGroup;
        for (const Row& row : CsvParser::getCsvList("actv_stage_rank")) {
            // A new group starts at 0 and grows to its largest ranking_max: rows of 10, 50 and 100
            // leave 100.
            int& most = byGroup[row.integer("rank_reward_id")];
            most = std::max(most, row.integer("ranking_max"));
        }
        return byGroup;
    });
    const Row stage = CsvParser::findCsvData("actv_stage", stageID);
    if (!stage || isEmptyID(stage["rank_reward_id"])) return std::nullopt;
    const auto found = deepest.find(stage.integer("rank_reward_id"));
    return found == deepest.end() ? std::nullopt : std::optional(found->second);
}

// One activity that is due is enough to send the request. If none is, nothing is sent and neither
// callback runs, so a caller must not wait for one.
void checkRankingReward(OnSuccess onSuccess, OnError onFailure) {
    const bool due = std::ranges::any_of(records, [](const auto& entry) {
        const auto& [actvID, record] = entry;
        const Row stage = getCurrentCSV(actvID);
        return record->rewarded == 0 && afterOpening(actvID) && stage && !isEmptyID(stage["rank_reward_id"]);
    });
    if (due) Connection::request(proto::actv_stage_ranking_reward{}, std::move(onSuccess), std::move(onFailure));
}

// ---- The ranking

void startRanking(int actvID, bool isArea, OnSuccess onSuccess, OnError onFailure) {
    // Only the amount, the own rank and the snapshot text are replaced. Pages already stored stay,
    // so clearRanking is needed for a fresh list.
    Connection::request(
        proto::actv_stage_ranking_start{.actv_id = actvID, .is_area = isArea ? 1 : 0},
        [actvID, onSuccess](const proto::actv_stage_ranking_start::Reply& reply) {
            Ranking& ranking = prepareRanking(actvID);
            ranking.amount = countWithinInt(reply.amount);
            ranking.selfRank = countWithinInt(reply.self_rank);
            ranking.snapshot = *reply.snapshot;
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}

int getMyRank(int actvID) {
    const auto found = rankings.find(actvID);
    return found == rankings.end() ? 0 : found->second.selfRank;
}

int getRankingAmount(int actvID) {
    const auto found = rankings.find(actvID);
    return found == rankings.end() ? 0 : found->second.amount;
}

std::optional<std::string> getRankingSnapshot(int actvID) {
    const auto found = rankings.find(actvID);
    return found == rankings.end() ? std::nullopt : found->second.snapshot;
}

int getRankingLimit(int actvID) {
    const Ref<const Record> record = getData(actvID);
    const std::optional<int> most = record ? getRankingMax(static_cast<int>(*record->current)) : std::nullopt;
    return most.value_or(CsvParser::getConfig("actv_stage_ranking_look_num").integer());
}

// For a page beyond the limit neither callback runs. The page is marked in flight before the
// request goes out, which keeps getRankingData from asking for it on each call.
void getRanking(int actvID, int page, bool isArea, OnSuccess onSuccess, OnError onFailure) {
    const int first = firstRankOf(page);
    if (getRankingLimit(actvID) < first) return;
    prepareRanking(actvID).inFlight[page] = true;
    // A failure is stamped like a success. Without the time, getRankingData would send a failed
    // page again at its next call.
    const auto answered = [actvID, page] {
        Ranking& ranking = prepareRanking(actvID);
        ranking.inFlight[page] = false;
        ranking.answeredAt[page] = Time::time();
    };
    Connection::request(
        proto::actv_stage_ranking{.actv_id = actvID, .start_index = first, .is_area = isArea ? 1 : 0},
        [actvID, first, answered, onSuccess](const proto::actv_stage_ranking::Reply& reply) {
            answered();
            Ranking& ranking = prepareRanking(actvID);
            // Ranks are not read from the rows but counted from the page's first rank, so the
            // order of the reply matters: if first is 41, the third row is stored as rank 43.
            int rank = first;
            for (const proto::actvStageRank& row : *reply.list) {
                ranking.rows[rank] = {.rank = rank, .row = row, .snapshot = decodeSnapshot(*row.snapshot)};
                ++rank;
            }
            if (onSuccess) onSuccess();
        },
        [answered, onFailure](const std::string& err) {
            answered();
            if (onFailure) onFailure(err);
        });
}

std::optional<RankingRow> getRankingData(int actvID, int rank, bool isArea) {
    // Beyond the count or the limit there is nothing to fetch, ever.
    if (rank < 1 || rank > std::min(getRankingAmount(actvID), getRankingLimit(actvID))) return std::nullopt;
    Ranking& ranking = prepareRanking(actvID);
    const int page = pageOf(rank);
    const auto answeredAt = ranking.answeredAt.find(page);
    const bool isStale =
        answeredAt == ranking.answeredAt.end() || Time::time() - answeredAt->second > GameConfig::ranking_local_time;
    // An old row is withheld even though it is still stored. The caller gets nothing until the
    // page is answered again, and a page in flight is not requested twice.
    if (isStale) {
        if (!ranking.inFlight[page]) getRanking(actvID, page, isArea);
        return std::nullopt;
    }
    // A page may be answered with fewer rows than asked, or have failed. Its missing ranks stay
    // absent until the page is old enough to be fetched again.
    const auto found = ranking.rows.find(rank);
    if (found == ranking.rows.end()) return std::nullopt;
    return found->second;
}

// Rows are stored without their isArea, so this has to run when the caller switches it, or rows of
// the other kind are returned. The amount, own rank and snapshot stay.
void clearRanking(int actvID) {
    Ranking& ranking = prepareRanking(actvID);
    ranking.rows.clear();
    ranking.inFlight.clear();
    ranking.answeredAt.clear();
}

// Without this a page whose answer was lost would count as in flight for good, and getRankingData
// would not request it again. Pages already answered keep their rows and age.
void clearOnReconnect() {
    for (auto& [actvID, ranking] : rankings) ranking.inFlight.clear();
}

// The key joins both ids, so the same user is cached apart for each activity. Only successful
// replies are stored; after a failure the next look sends a new request.
void look(int actvID, std::int64_t userID, OnReply<proto::actv_stage_look> onSuccess, OnError onFailure) {
    const std::string key = fmt::format("{}_{}", actvID, userID);
    if (const auto found = looks.find(key);
        found != looks.end() && Time::time() - found->second.at < kLookCacheSeconds) {
        if (onSuccess) onSuccess(found->second.reply);
        return;
    }
    Connection::request(
        proto::actv_stage_look{.actv_id = actvID, .id = userID},
        [key, onSuccess](const proto::actv_stage_look::Reply& reply) {
            looks[key] = {.reply = reply, .at = Time::time()};
            if (onSuccess) onSuccess(reply);
        },
        std::move(onFailure));
}

Value decodeSnapshot(const std::string& text) {
    std::optional<Value> decoded = text.empty() ? std::nullopt : Json::tryDecode(text);
    // Valid JSON that is not an object, such as a list or a number, also becomes an empty object,
    // so callers can read fields without testing the type.
    if (!decoded || !decoded->isObject()) return Value::object();
    return *decoded;
}

}

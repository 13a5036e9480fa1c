/*
 * Holds two records: the player's own, replaced by a query and merged by pushes, and the shared
 * fire, which only a reply to `getInfo` sets. Rewards need both, since the fire gives the campfire
 * and its level while the own record gives the score. The other requests hand their replies to the
 * caller and leave both records as they are. `init` has to run before pushes can reach `sync`.
 */
#include "model/campfire/info_campfire.h"

#include "base/value.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_where.h"
#include "model/params/info_params.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace InfoCampfire {
namespace {

constexpr int kCalendar = RefreshManager::TYPE::CAMPFIRE;
constexpr int kExpSection = 3;
// In seconds, to get the week's start from its end.
constexpr double kWeek = 7 * 86400.0;

proto::campfireInfo own;
std::optional<Fire> fire;

/// By campfire, then level: rows in ascending id. Built on first use, for the whole run.
std::map<std::int64_t, std::map<std::int64_t, std::vector<Row>>> levelRewards;
// By campfire. `getRewards` takes neighbouring rows of equal `score` as one band, so the order of
// the rows matters.
std::map<std::int64_t, std::vector<Row>> scoreRewards;

void indexRewards() {
    if (!levelRewards.empty() || !scoreRewards.empty()) return;
    for (const Row& row : CsvParser::getCsvList("campfire_level_reward")) {
        levelRewards[row.integer("campfire_id")][row.integer("level")].push_back(row);
    }
    for (const Row& row : CsvParser::getCsvList("campfire_reward"))
        scoreRewards[row.integer("campfire_id")].push_back(row);
}

// The bound is exclusive and 0 means no bound: 100 holds for 99 but not for 100, and 0 holds for
// any value.
bool holdsBelow(const Row& row, std::string_view column, double value) {
    const double bound = row.number(column);
    return bound == 0 || bound > value;
}

// The first match wins, so rows have to come with rising bounds and the unbounded one last. The
// empty row, when none fits, adds nothing in `addRewardsOf`.
Row firstBelowAbyss(const std::vector<Row>& rows, int abyss) {
    const auto found =
        std::ranges::find_if(rows, [abyss](const Row& row) { return holdsBelow(row, "abyss_level", abyss); });
    return found == rows.end() ? Row() : *found;
}

// Pairs the numbered columns, `reward_id_1` with `reward_num_1` and so on.
void addRewardsOf(const Row& row, std::vector<ItemCount>& rewards) {
    if (!row) return;
    for (const Row& pair : SheetUtil::getColumnList(row, {"reward_id_", "reward_num_"}, {"base_id", "num"})) {
        rewards.push_back({static_cast<int>(pair.integer("base_id")), pair.integer64("num")});
    }
}

}

void init() {
    Connection::listen<proto::campfire_sync>(sync);
}

// The record is stored before `onSuccess`, so the callback already reads the new one through
// `getData`.
void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::campfire_query{},
        [=](const proto::campfire_query::Reply& reply) {
            onQuery(reply);
            onSuccess();
        },
        [=](const std::string&) { onFailure(); });
}

// Replaces the whole record and tells no listener, unlike `sync`.
void onQuery(const proto::campfireInfo& record) {
    own = record;
}

// Merges first, so that listeners who read `getData` find the new values.
void sync(const proto::campfire_sync& push) {
    const std::vector<std::string> changed = proto::merge(own, push);
    ManagerInfo::dataChange(kTopic, changed, push);
}

const proto::campfireInfo& getData() {
    return own;
}

const std::optional<Fire>& getGsData() {
    return fire;
}

Row getCSV() {
    return CsvParser::getCsvData("campfire", own.base_id);
}

// When nothing has changed, `onSuccess` runs at once, before this returns, with an empty reply.
// Callers have to cope with both that and a later call. The end of the season is compared exactly,
// so a shift of one second is enough to ask.
void checkSeason(bool force, OnReply<proto::campfire_check_season> onSuccess, OnError onFailure) {
    const double soonest = RefreshManager::getSection(kCalendar, Time::now()).nextMoment;
    if (!force && own.season_id == own.season && soonest == static_cast<double>(*own.season_time)) {
        return onSuccess({});
    }
    Connection::request(
        proto::campfire_check_season{},
        [=](const proto::campfire_check_season::Reply& reply) {
            // Without a `campfire_id` there is nothing to track, but the reply still goes to the
            // caller.
            if (reply.campfire_id.has() && CONFIG.is_ta) {
                TaHelper::taTrack("end_activity_campfire", Value::object({{"campfire_id", *reply.campfire_id},
                                                                          {"campfire_level", *reply.campfire_level},
                                                                          {"personal_score", *reply.personal_score}}));
            }
            onSuccess(reply);
        },
        onFailure);
}

void addWood(int wood_id, std::int64_t num, OnReply<proto::campfire_add_wood> onSuccess, OnError onFailure) {
    Connection::request(
        proto::campfire_add_wood{.wood_id = wood_id, .num = num},
        [=](const proto::campfire_add_wood::Reply& reply) {
            // The id is read from the own record when the reply arrives, not when the wood was
            // sent.
            if (reply.is_new == 1 && CONFIG.is_ta) {
                TaHelper::taTrack("join_activity_campfire", Value::object({{"campfire_id", *own.base_id}}));
            }
            onSuccess(reply);
        },
        onFailure);
}

void getInfo(OnReply<proto::campfire_get_info> onSuccess, OnError onFailure) {
    Connection::request(
        proto::campfire_get_info{},
        [=](const proto::campfire_get_info::Reply& reply) {
            // With no moment ahead the week counts as ending now, which makes the curve in
            // `fixNumbers` reach its full target.
            const std::vector<double> moments = RefreshManager::getMoments(kCalendar, Time::now());
            const double weekEnd = moments.empty() ? Time::now() : moments.front();
            // Kept before `onSuccess`, so that `getGsData` and `getRewards` work inside the
            // callback.
            fire = fixNumbers(reply, InfoParams::getValue("campfire_num"), weekEnd, Time::now());
            onSuccess(reply);
        },
        onFailure);
}

// With a target of 1000 at midweek the curve stands at 1000 * 0.5 * 1.5 = 750. With 250 real users
// and a score of 400, the shown users are (250 + 750) / 2 = 500 and the score grows alike, 500 /
// 250 * 400 = 800. A target of 0 or less leaves both fixed numbers absent.
Fire fixNumbers(const proto::campfireFire& info, std::int64_t target, double weekEnd, double now) {
    Fire shown{.info = info};
    if (target <= 0) return shown;
    const double t = std::clamp((now - (weekEnd - kWeek)) / kWeek, 0.0, 1.0);
    // Rises quickly at first and flattens out to reach the target at the week's end.
    const double curve = static_cast<double>(target) * t * (2 - t);
    const auto users = static_cast<double>(*info.user_num);
    shown.fixed_user_num = info.user_num;
    shown.fixed_score = info.score;
    // The mean with a higher curve can't fall below the real count, even when rounded down.
    if (curve > users) {
        shown.fixed_user_num = static_cast<std::int64_t>(std::floor((users + curve) / 2));
        // Without users there is no ratio to scale by, and the real score stays.
        if (users > 0) {
            shown.fixed_score = static_cast<std::int64_t>(
                std::floor(static_cast<double>(*shown.fixed_user_num) / users * static_cast<double>(*info.score)));
        }
    }
    return shown;
}

std::vector<ItemCount> getRewards() {
    std::vector<ItemCount> rewards;
    if (!fire) return rewards;
    indexRewards();
    const std::int64_t campfire = fire->info.base_id;
    // A fire below level 1 gives the rewards of level 1.
    const std::int64_t level = std::max<std::int64_t>(1, fire->info.level);
    const auto score = static_cast<double>(*own.score);
    const int abyss = InfoDungeon::getAbyssMaxLevel();

    std::vector<Row> band;
    // Starts at the first bound above the score and takes the rows that share it. With a score of
    // 150 and bounds 100, 200, 200, 500, the band is the two rows of 200, and the abyss level then
    // picks one of them.
    for (const Row& row : scoreRewards[campfire]) {
        if (band.empty() && !holdsBelow(row, "score", score)) continue;
        if (!band.empty() && row.number("score") != band.front().number("score")) break;
        band.push_back(row);
    }
    addRewardsOf(firstBelowAbyss(levelRewards[campfire][level], abyss), rewards);
    addRewardsOf(firstBelowAbyss(band, abyss), rewards);
    return rewards;
}

// With bounds 100 and 300, a score of 99 is in the first row and 100 already in the second. Absent
// when the score has reached the last bound and no row is unbounded.
std::optional<int> getLevel(double score) {
    for (const Row& row : CsvParser::getCsvList("campfire_level")) {
        if (holdsBelow(row, "score", score)) return static_cast<int>(row.integer("id"));
    }
    return std::nullopt;
}

bool inExp() {
    return RefreshManager::getSection(kCalendar, Time::now()).section == kExpSection;
}

// Looks at the time alone; how many takes are left is told by `getExpTimes`.
bool checkExpTimes() {
    return Time::now() >= static_cast<double>(*own.exp_time);
}

// With 5 takes allowed and 3 used, 2 are left; at 100 monster experience and a ratio of 1.5 they
// give 2 * 100 * 1.5 = 300. The monster row follows the abyss level, held within the sheet's ids,
// and the count of takes left never goes below 0.
ExpTimes getExpTimes(int level) {
    const Row row = CsvParser::getCsvData("campfire_level", std::max(1, level));
    const int top = CsvParser::getMaxID("monster_base_num").value_or(1);
    const Row monster = CsvParser::getCsvData("monster_base_num", std::clamp(InfoDungeon::getAbyssMaxLevel(), 1, top));
    const std::int64_t allowed = row.integer64("exp_times");
    const std::int64_t left = std::max<std::int64_t>(0, allowed - own.exp_times);
    return {.left = left,
            .allowed = allowed,
            .exp = static_cast<double>(left) * monster.number("exp") * row.number("exp_ratio")};
}

void getExp(OnReply<proto::campfire_get_exp> onSuccess, OnError onFailure) {
    Connection::request(proto::campfire_get_exp{}, onSuccess, onFailure);
}

}

// The week's campfire: one fire for everybody, fed with wood, whose level follows the total score. Each account keeps
// its own score for the week; a new week starts both anew, and the season check reports the campfire that ended.
// The server also sets the number of participants that the client's shown numbers aim for.

#include "proto/campfire.h"
#include "proto/params.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"

#include <algorithm>

namespace standin {
namespace {

constexpr int kCalendar = RefreshManager::TYPE::CAMPFIRE;
constexpr int kCampfire = 1;
constexpr int kExpSection = 3;
constexpr std::int64_t kExpWait = 3600;
/// The participants that the shown numbers grow towards over the week.
constexpr std::int64_t kShownParticipants = 600;

// The value stays the same throughout one period of the calendar, so it serves as the key by which
// the world's week and the accounts' records notice a new season.
std::int64_t seasonAt(Account& account) {
    return RefreshManager::getSharp(kCalendar, static_cast<double>(account.now()),
                                    account.server().options().zoneOffset);
}

double nextEnd(Account& account) {
    return RefreshManager::getSection(kCalendar, static_cast<double>(account.now()),
                                      account.server().options().zoneOffset)
        .nextMoment;
}

// A row's score is the bound at which its level ends, and 0 marks a level without end, so the rows
// must come in rising order. With bounds 100, 300 and 0 for levels 1 to 3, a score of 99 gives
// level 1, 100 gives 2, and 300 gives 3.
int campfireLevelOf(double score) {
    for (const Row& row : CsvParser::getCsvList("campfire_level")) {
        if (row.number("score") == 0 || row.number("score") > score) return static_cast<int>(row.integer("id"));
    }
    return 1;
}

// No timer ends the week: the first access in a new season replaces the whole state, and with it
// the score and the list of those who fed the fire. Reach the state through here, or last week's
// values may be read.
proto::campfireWeek& weekOf(Account& account) {
    auto& week = account.server().world().state<proto::campfireWeek>();
    const std::int64_t season = seasonAt(account);
    if (week.season != season) {
        week = {.fire = proto::campfireFire{.base_id = kCampfire, .level = 1, .user_num = 0, .score = 0},
                .season = season,
                .fed_by = std::vector<std::int64_t>{}};
    }
    return week;
}

void setShownTarget(Server& server) {
    auto& params = server.world().state<proto::paramList>().list.edit();
    // A value already in the world's list is kept; the default is added just where the code is
    // missing.
    const bool set = std::ranges::any_of(params, [](const auto& param) { return param.code == "campfire_num"; });
    if (!set) params.push_back({.code = "campfire_num", .value = kShownParticipants});
}

/// The account's record of the running week; one of an earlier week is handed to `ended` before it starts anew.
proto::campfireInfo& recordOf(Account& account, proto::campfireInfo* ended = nullptr) {
    auto& record = account.state<proto::campfireInfo>();
    const std::int64_t season = seasonAt(account);
    // Written at every call, before the test, so it cannot tell a new week; `season` does that.
    record.season_id = season;
    if (record.season != season) {
        // Copied before the fields below are cleared. Just the call that turns the record over
        // fills `ended`; for the rest of the week it is left untouched.
        if (ended != nullptr) *ended = record;
        record.base_id = kCampfire;
        record.season = season;
        record.score = 0;
        record.exp_times = 0;
        record.exp_time = 0;
    }
    record.season_time = static_cast<std::int64_t>(nextEnd(account));
    return record;
}

void checkSeason(Account& account, const proto::campfire_check_season&, proto::campfire_check_season::Reply& reply) {
    proto::campfireInfo ended;
    const proto::campfireInfo& record = recordOf(account, &ended);
    // An account that has no earlier record, or that added no wood in the earlier week, gets a
    // reply without a campfire.
    if (ended.score.has() && ended.score > 0) {
        reply.campfire_id = ended.base_id;
        reply.campfire_level = campfireLevelOf(static_cast<double>(*ended.score));
        reply.personal_score = ended.score;
    }
    account.push(proto::campfire_sync{record});
}

void addWood(Account& account, const proto::campfire_add_wood& request, proto::campfire_add_wood::Reply& reply) {
    const Row wood = CsvParser::findCsvData("campfire_wood", request.wood_id);
    // The number must be positive before it goes into the price and the points, where a negative
    // one would turn both around.
    require(static_cast<bool>(wood) && request.num > 0, "campfire_no_wood");
    pay(account, {{static_cast<int>(*request.wood_id), request.num}});
    // Both calls start a new week if one is due, so they must come before the points are added, or
    // the points would be cleared with the old week.
    proto::campfireInfo& record = recordOf(account);
    proto::campfireWeek& week = weekOf(account);
    // Three pieces of a wood worth 5 add 15 to the player's own score and 15 to the common fire.
    const std::int64_t points = wood.integer64("score") * request.num;
    record.score = record.score + points;
    // Looked up before the id is added. The list holds an account once, so its size is the number
    // of different players who fed the fire this week.
    const bool isNew = std::ranges::count(*week.fed_by, account.id()) == 0;
    if (isNew) week.fed_by.edit().push_back(account.id());
    proto::campfireFire& fire = week.fire.edit();
    fire.score = fire.score + points;
    fire.user_num = std::ssize(*week.fed_by);
    // Comes after the score is raised, so wood that crosses a bound lifts the level at once.
    fire.level = campfireLevelOf(static_cast<double>(*fire.score));
    reply.is_new = isNew ? 1 : 0;
    account.push(proto::campfire_sync{{.score = record.score}});
}

void getExp(Account& account, const proto::campfire_get_exp&, proto::campfire_get_exp::Reply& reply) {
    proto::campfireInfo& record = recordOf(account);
    const int section =
        RefreshManager::getSection(kCalendar, static_cast<double>(account.now()), account.server().options().zoneOffset)
            .section;
    // The level is that of the common fire, so the exp and the number of times it can be taken
    // depend on what everybody fed it.
    const Row level = CsvParser::getCsvData("campfire_level", weekOf(account).fire->level);
    // Three conditions hold together: the calendar is in its third section, the wait since the
    // last time is over, and the level still allows another time.
    require(section == kExpSection && account.now() >= record.exp_time && record.exp_times < level.integer("exp_times"),
            "campfire_no_exp");
    const int top = CsvParser::getMaxID("monster_base_num").value_or(1);
    // The sheet ends at `top`: a player of level 70 takes row 60 if that is the last one.
    const Row monster = CsvParser::getCsvData("monster_base_num", std::clamp(playerLevel(account), 1, top));
    // The fraction is dropped: 105 at a ratio of 0.5 gives 52.
    const auto exp = static_cast<std::int64_t>(monster.number("exp") * level.number("exp_ratio"));
    // Each hero of the team gets the full amount, not a share of it, and the reply names the
    // amount for one hero.
    for (const proto::heroInfo& hero : teamOf(account)) addHeroExp(account, hero.id, exp);
    record.exp_times = record.exp_times + 1;
    // Taken at 10,000, the next exp is due from 13,600 on.
    record.exp_time = account.now() + kExpWait;
    reply.exp = exp;
    account.push(proto::campfire_sync{{.exp_times = record.exp_times, .exp_time = record.exp_time}});
}

}

void addCampfire(Server& server) {
    setShownTarget(server);
    server.on<proto::campfire_query>([](Account& account, const auto&, proto::campfire_query::Reply& reply) {
        // Goes through recordOf, so a query can also be what starts the account's new week.
        proto::merge(reply, recordOf(account));
    });
    server.on<proto::campfire_check_season>(checkSeason);
    server.on<proto::campfire_add_wood>(addWood);
    server.on<proto::campfire_get_info>([](Account& account, const auto&, proto::campfire_get_info::Reply& reply) {
        proto::merge(reply, *weekOf(account).fire);
    });
    server.on<proto::campfire_get_exp>(getExp);
}

}

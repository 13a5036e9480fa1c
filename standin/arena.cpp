// The arena's ladder: every account's division points and area, the robot teams of the sheet "arena_robot", the
// opponent lists and the seeds of their fights, the sealed reports with what a result gives, the stored replays, and
// the seasons and weekly settlements on the stand-in's clock. The fights themselves are played by the clients.

#include "proto/arena.h"
#include "base/json.h"
#include "base/wire/record.h"
#include "model/arena/arena_copy.h"
#include "model/arena/info_arena.h"
#include "model/attr/copy_attr.h"
#include "model/equip/info_equip.h"
#include "model/shop/shop_provider.h"
#include "proto/equip.h"
#include "proto/gm.h"
#include "proto/notice.h"
#include "proto/user.h"
#include "rules/arena_seal.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/arena.h"
#include "standin/arena_copy.h"
#include "standin/chat.h"
#include "standin/developer.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

namespace RT = RefreshManager::TYPE;

constexpr std::int64_t kStartPoints = 1000;
constexpr std::int64_t kWinPoints = 30;
// The most a loss can take; settle takes less when the player holds fewer points.
constexpr std::int64_t kLossPoints = 20;
constexpr int kOpponents = 3;
/// A list lasts this long unless the player refreshes it.
constexpr std::int64_t kListSeconds = 3600;
constexpr std::int64_t kMaxSeed = 999999;
constexpr int kReplayNotice = 500001;
// The replays lie in one list of the world, so this limit is shared by all accounts.
constexpr std::size_t kKeptReplays = 50;

double zoneOf(Account& account) {
    return account.server().options().zoneOffset;
}

// Daily and weekly counters are not reset when their boundary comes. The stored time is compared
// with the clock on use, and a count from before the boundary is read as 0.
bool passed(Account& account, int type, std::int64_t since) {
    return RefreshManager::checkTimePassed(type, static_cast<double>(account.now()), static_cast<double>(since),
                                           zoneOf(account));
}

// The id is worked out from the clock and the zone alone, so all accounts asking at the same
// moment get the same season.
std::int64_t seasonNow(Account& account) {
    return RefreshManager::getSharp(RT::ARENA_SEASON, static_cast<double>(account.now()), zoneOf(account));
}

std::int64_t seasonEnd(Account& account) {
    return static_cast<std::int64_t>(
        RefreshManager::getSection(RT::ARENA_SEASON, static_cast<double>(account.now()), zoneOf(account)).nextMoment);
}

// Declared ahead because recordOf needs it, while its body uses the season helpers and the
// ladder's constants.
void setUp(Account& account, proto::arenaInfo& record);

/// Accounts made before the arena stood get their record when it is first asked for.
proto::arenaInfo& recordOf(Account& account) {
    proto::arenaInfo& record = account.state<proto::arenaInfo>();
    // The presence of ranking_level marks a record as made. setUp must therefore set that field,
    // or each call would put the points back to the start.
    if (!record.ranking_level.has()) setUp(account, record);
    return record;
}

proto::arenaPlayer& playerOf(Account& account) {
    return account.state<proto::arenaPlayer>();
}

/// The season's id follows the clock; the record follows it at the player's next season check.
void followSeason(Account& account) {
    // Only season_id moves here; season stays at the one the player last settled. The gap between
    // the two is what checkSeason looks for and what makes startFight refuse.
    recordOf(account).season_id = seasonNow(account);
}

void pushRecord(Account& account) {
    account.push(proto::arena_sync{recordOf(account)});
}

// ---- Teams

proto::arenaTeam teamOfAccount(Account& account) {
    // The copy is the team at this moment, encoded as text, so later changes to the heroes don't
    // reach a team already handed out.
    const Value copy = currentTeamCopy(account);
    proto::arenaTeam team;
    team.copy = Json::encode(copy);
    team.hero_name = heroNamesOf(copy);
    team.pet_name = petNamesOf(copy);
    team.id = account.id();
    team.type = InfoArena::kPlayer;
    return team;
}

/// A robot's heroes come from its row; their seeds from its id, so that it is the same team every time.
proto::arenaTeam teamOfRobot(const Row& robot) {
    /// The tavern's own recipe for a new hero.
    const Row tavernRecipe = CsvParser::getCsvData("random_hero", 1);
    Value heroes = Value::array();
    Value names = Value::array();
    // Each pair of columns hero_N and level_N gives one hero; the position counted below is the
    // hero's place in the resulting list, starting at 1.
    for (const Row& slot : SheetUtil::getColumnList(robot, {"hero_", "level_"}, {"base_id", "level"})) {
        const std::int64_t position = static_cast<std::int64_t>(heroes.size()) + 1;
        // Robot 12's third hero gets seed 1203, and from it hp_seed 39, atk_seed 46 and def_seed
        // 41. Two robots can't share a seed while a team has fewer than 100 heroes.
        const std::int64_t seed = robot.id() * 100 + position;
        // Its looks as the tavern would roll them, from its own seed, so that each robot team reads as its own.
        Random looks(static_cast<double>(seed));
        // Gender is drawn first because it chooses the body and hair columns. All three share one
        // generator, so another draw put between them can change the looks of existing robots.
        const int gender = SheetUtil::getInteger(tavernRecipe["gender"], looks);
        heroes.push(
            Value::object({{"base_id", slot.integer("base_id")},
                           {"level", slot.integer("level")},
                           {"quality", 1},
                           {"gender", gender},
                           {"body", SheetUtil::getString(tavernRecipe[{"body_", gender}], looks).value_or("")},
                           {"hair", SheetUtil::getString(tavernRecipe[{"fixed_hair_", gender}], looks).value_or("")},
                           {"seed", seed},
                           {"hp_seed", seed % 97},
                           {"atk_seed", seed % 89},
                           {"def_seed", seed % 83}}));
        // Pushed in step with the heroes, so that name and hero share an index.
        names.push(Value(CsvParser::getCsvData("hero", slot.integer("base_id")).text("job_name")));
    }
    proto::arenaTeam team;
    team.copy = Json::encode(Value::object({{"hero", heroes}}));
    team.hero_name = Json::encode(names);
    team.id = robot.id();
    team.type = InfoArena::kRobot;
    return team;
}

/// The player's attack: its saved placement when the side is custom, its team as it stands otherwise.
proto::arenaTeam attackOf(Account& account) {
    const proto::arenaPlayer& player = playerOf(account);
    // The size is tested first because the list is empty until a formation has been saved. Slot 0
    // is the attack; the custom flag and a saved copy are both needed for it to count.
    if (player.formations->size() >= 1 && player.formations->at(0).custom == 1 && !player.copy_1->empty()) {
        proto::arenaTeam team{{.copy = player.copy_1}};
        team.id = account.id();
        team.type = InfoArena::kPlayer;
        return team;
    }
    return teamOfAccount(account);
}

/// Another player's defence: its custom placement, or else a copy of its last attack, or else its team.
proto::arenaTeam defenceOf(Account& account) {
    const proto::arenaPlayer& player = playerOf(account);
    // Starting from the current team fills the id and type; the branches below replace only the
    // copy.
    proto::arenaTeam team = teamOfAccount(account);
    // Slot 1 is the defence, saved by setFormation into copy_2.
    if (player.formations->size() >= 2 && player.formations->at(1).custom == 1 && !player.copy_2->empty()) {
        team.copy = player.copy_2;
    } else if (!player.copy->empty()) {
        // settle writes this copy after each fight that has teams, so a player who has not fought
        // yet falls through to the current team.
        team.copy = player.copy;
    }
    return team;
}

// Both the preview in look and the real fight in startFight take the opponent from here, so they
// follow the same rules for its defence.
proto::arenaTeam opponentTeam(Server& server, std::int64_t type, std::int64_t id) {
    if (type == InfoArena::kRobot) return teamOfRobot(rowOf("arena_robot", id));
    Account* other = server.findAccount(id);
    require(other != nullptr, "arena_no_player");
    return defenceOf(*other);
}

/// The team's heroes as the opponents' list shows them, and its power as the client works it out for a stored team.
std::string snapshotOf(const proto::arenaTeam& team) {
    // The same text is read twice: as plain JSON for the heroes to show, and through ArenaCopies
    // for the team the score is worked out from.
    const Value copy = Json::tryDecode(*team.copy).value_or(Value::object());
    const std::int64_t score = CopyAttr::getScore(*ArenaCopies::decode(*team.copy).team);
    return Json::encode(Value::object({{"hero", copy["hero"]}, {"score", score}}));
}

// ---- The ladder

void setUp(Account& account, proto::arenaInfo& record) {
    // Both season fields start equal, so a new record has no past season to settle.
    record.season_id = seasonNow(account);
    record.season = record.season_id;
    record.season_time = seasonEnd(account);
    // The first week counts from the record's creation, so a new player is not owed a settlement
    // at once.
    record.week_reward_time = account.now();
    record.ranking_level = 1;
    record.max_ranking_level = 1;
    record.points = kStartPoints;
    // The two indices differ while a fight is started but not yet over; equal values mean nothing
    // is pending.
    record.battle_index_start = 0;
    record.battle_index_over = 0;
}

/// Past the top division of its area, a player moves up an area; an area is never lost within a season.
std::int64_t areaFor(std::int64_t points, std::int64_t area) {
    // The loop starts at the present area and only climbs, which is why lost points never lower
    // it. It can pass several areas at once. If area 1's top division stood at 1500, then 1500
    // points would stay there and 1501 would go on to be compared with area 2's top.
    while (area < InfoArena::kTopArea) {
        const Row top =
            CsvParser::getCsvData("arena_division", CsvParser::getCsvData("arena_part", area)["max_division"]);
        // Points of 0 on the top division end the climb; otherwise any positive score would pass
        // it.
        if (top.integer("points") == 0 || points <= top.integer("points")) break;
        ++area;
    }
    return area;
}

// One line of the ladder, with values copied out of the records so that it can be sorted apart
// from them.
struct Ranked {
    std::int64_t id;
    std::string name;
    std::int64_t points;
};

/// Those of the season in that area, by points, then by id.
std::vector<Ranked> ladderOf(Server& server, Account& asker) {
    std::vector<Ranked> ladder;
    const proto::arenaInfo& own = recordOf(asker);
    for (Account* account : server.accounts()) {
        const proto::arenaInfo& record = recordOf(*account);
        // The comparison uses season, not season_id: a player who has not made the season check
        // yet still stands on the old season's ladder.
        if (record.season != own.season || record.ranking_level != own.ranking_level) continue;
        ladder.push_back({account->id(), *account->state<proto::userInfo>().nickname, *record.points});
    }
    std::ranges::sort(ladder, [](const Ranked& a, const Ranked& b) {
        // The id breaks ties, so the order is fully determined. The ladder is built anew for each
        // request, and startRanking and rankingPage must agree on the ranks. Points 1000, 1030 and
        // 1000 for ids 9, 7 and 4 give the order 7, 4, 9.
        return a.points != b.points ? a.points > b.points : a.id < b.id;
    });
    return ladder;
}

void rollOpponents(Server& server, Account& account) {
    proto::arenaPlayer& player = playerOf(account);
    std::vector<proto::arenaOpp> candidates;
    for (Account* other : server.accounts()) {
        // The player itself and accounts without a team are no opponents.
        if (other->id() == account.id() || teamOf(*other).empty()) continue;
        const proto::arenaInfo& record = recordOf(*other);
        // The list shows the defence as it is now. startFight builds the team again, so the one
        // fought can differ from this snapshot if the opponent has changed it since.
        const proto::arenaTeam team = defenceOf(*other);
        candidates.push_back({.type = InfoArena::kPlayer,
                              .id = other->id(),
                              .name = other->state<proto::userInfo>().nickname,
                              .points = record.points,
                              .season = record.season,
                              .snapshot = snapshotOf(team),
                              .over = 0});
    }
    // All robots of the sheet join the same pool as the players, whatever their points.
    for (const Row& robot : CsvParser::getCsvList("arena_robot")) {
        candidates.push_back({.type = InfoArena::kRobot,
                              .id = robot.id(),
                              .name = robot.text("name"),
                              .points = robot.integer("points"),
                              .snapshot = snapshotOf(teamOfRobot(robot)),
                              .over = 0});
    }
    std::vector<proto::arenaOpp> list;
    // Draws without repeats: each pick leaves the pool before the next roll. A pool of fewer than
    // three gives a shorter list, and an empty pool an empty one.
    while (!candidates.empty() && list.size() < kOpponents) {
        const auto pick = server.roll(0, static_cast<std::int64_t>(candidates.size()) - 1);
        list.push_back(candidates[static_cast<std::size_t>(pick)]);
        candidates.erase(candidates.begin() + pick);
    }
    // Sorting comes before storing because the place in the stored list, counted from 1, is the
    // index by which startFight and settle find an opponent.
    std::ranges::sort(list, [](const auto& a, const auto& b) { return a.points > b.points; });
    player.opp_list = list;
    player.season = recordOf(account).season;
    recordOf(account).refresh_time = account.now() + kListSeconds;
}

// Fights made and fights bought each have their own time, and each drops to 0 once its boundary
// has passed. With 5 free fights, 2 per purchase, one purchase and 4 fights made, 5 + 1 * 2 - 4
// leaves 3.
int fightsLeft(Account& account) {
    const proto::arenaInfo& record = recordOf(account);
    const int fought =
        passed(account, RT::ARENA_TIMES, record.battle_time) ? 0 : static_cast<int>(*record.battle_count);
    const int bought =
        passed(account, RT::ARENA_TIMES, record.battle_buy_time) ? 0 : static_cast<int>(*record.battle_buy_count);
    return configured("arena_battle_num") + bought * configured("arena_buybattle_num") - fought;
}

void countFight(Account& account) {
    proto::arenaInfo& record = recordOf(account);
    // The old count must be cleared before battle_time is overwritten below; afterwards the
    // boundary could no longer be noticed.
    if (passed(account, RT::ARENA_TIMES, record.battle_time)) record.battle_count = 0;
    record.battle_count += 1;
    record.battle_time = account.now();
    // Moves ahead of battle_index_over, which marks a fight as pending until settle or settleOpen
    // brings the two together.
    record.battle_index_start += 1;
}

/// Ends the open fight with that result; returns the points before it.
std::int64_t settle(Server& server, Account& account, bool isWin, const std::string& skillRecord) {
    proto::arenaInfo& record = recordOf(account);
    proto::arenaPlayer& player = playerOf(account);
    const proto::arenaFight fight = player.fight;
    const std::int64_t before = record.points;
    // A loss takes no more than the player has: with 12 points the change is -12 and the record
    // ends at 0. The replay stores this real change, not the nominal 20.
    const std::int64_t change = isWin ? kWinPoints : -std::min(kLossPoints, *record.points);
    record.points += change;
    record.combo = isWin ? record.combo + 1 : 0;
    record.season_battle += 1;
    // Closes the pending fight; settleOpen refuses while the two indices are equal.
    record.battle_index_over = record.battle_index_start;
    // The area is worked out after the points change and can only rise, so a win may promote while
    // a loss leaves it as it is. The lower bound of 1 gives areaFor a first area to look up.
    record.ranking_level = areaFor(record.points, std::max<std::int64_t>(1, record.ranking_level));
    player.open = 0;
    // The index counts from 1. An entry marked over is refused by startFight until a new list is
    // rolled.
    if (fight.index >= 1 && fight.index <= static_cast<std::int64_t>(player.opp_list->size())) {
        player.opp_list.edit().at(static_cast<std::size_t>(fight.index - 1)).over = 1;
    }
    // The last attack defends while the player has no defence of its own.
    if (!fight.teams->empty()) player.copy = fight.teams->at(0).copy;

    auto& replays = server.world().state<proto::arenaReplays>().list.edit();
    // An empty team to bind to when the fight holds fewer than two, so the replay below can read
    // its fields without further checks.
    const proto::arenaTeam none;
    const proto::arenaTeam& own = fight.teams->size() > 0 ? fight.teams->at(0) : none;
    const proto::arenaTeam& other = fight.teams->size() > 1 ? fight.teams->at(1) : none;
    std::string defenderName = "";
    if (fight.type == InfoArena::kRobot) {
        defenderName = CsvParser::getCsvData("arena_robot", fight.id).text("name");
    } else if (Account* defender = server.findAccount(static_cast<std::int64_t>(*fight.id))) {
        defenderName = *defender->state<proto::userInfo>().nickname;
        // Only a defender with a client at this moment is told; for others the fight shows up just
        // in their replay list.
        if (Client* line = server.clientOf(*defender)) {
            line->push(proto::notify_push{
                {.notice_id = kReplayNotice, .time = 5, .replace = std::vector<std::string>{account.name()}}});
        }
    }
    // The replay holds its own copies of teams, names and seed, so it doesn't depend on what the
    // two players field later.
    replays.push_back({.id = server.newId(),
                       .time = account.now(),
                       .seed = fight.seed,
                       .attr_level = fight.attr_level,
                       .attacker = account.id(),
                       .attacker_name = account.state<proto::userInfo>().nickname,
                       .defender = fight.id,
                       .defender_type = fight.type,
                       .defender_name = defenderName,
                       .is_win = isWin ? 1 : 0,
                       .point_change = change,
                       .copy_1 = own.copy,
                       .copy_2 = other.copy,
                       .hero_name = own.hero_name,
                       .skill_record = skillRecord});
    // New replays are appended, so the first is the oldest. One is added per call, so dropping one
    // is enough to hold the limit.
    if (replays.size() > kKeptReplays) replays.erase(replays.begin());
    pushRecord(account);
    return before;
}

/// What the fight's result gives besides its points, from the sheet "arena_battle_reward".
std::vector<proto::serverReward> grantFightReward(Account& account, bool isWin) {
    // The first row with the matching result decides, and its rewards are granted at once. Without
    // such a row the fight gives no items.
    for (const Row& row : CsvParser::getCsvList("arena_battle_reward")) {
        if (row.integer("is_win") == (isWin ? 1 : 0))
            return grant(account, itemCounts(row, "reward_id_", "reward_num_"));
    }
    return {};
}

// The type must be tested for the defender because robots are numbered by their sheet: a robot's
// id may equal an account's id, and its fights don't belong to that account.
bool involves(const proto::arenaStoredReplay& replay, const Account& account) {
    return replay.attacker == account.id() ||
           (replay.defender_type != InfoArena::kRobot && replay.defender == account.id());
}

// Two settlements run in a fixed order: first the change of season, then the week. The week's part
// reads the old standing from the reply, since the record has been reset by then.
void checkSeason(Account& account, const proto::arena_check_season&, proto::arena_check_season::Reply& reply) {
    followSeason(account);
    proto::arenaInfo& record = recordOf(account);
    // A season of 0 means the player has not joined one yet, so there is nothing to close; it is
    // set to the present season further down.
    if (record.season > 0 && record.season_id != record.season) {
        // The reply takes the old season, points and area before they are overwritten. Their
        // presence also tells the code below that a season has just ended.
        reply.season = record.season;
        reply.points = record.points;
        reply.ranking_level = record.ranking_level;
        const Row remain = CsvParser::getCsvData("config", "arena_season_points_remain");
        // Part of the points carries over, rounded down: with a share of 0.5, 1235 points become
        // 617.
        record.points =
            static_cast<std::int64_t>(std::floor(static_cast<double>(*record.points) * remain.number("value")));
        record.ranking_level = 1;
        record.max_ranking_level = 1;
        record.season = record.season_id;
        record.season_battle = 0;
    }
    if (record.season == 0) record.season = record.season_id;
    record.season_time = seasonEnd(account);
    // The boundary is counted from the last settlement, not from now, so it lies in the past once
    // a week has been completed.
    const double nextWeek = RefreshManager::getNextTime(RT::ARENA_WEEK_REWARD,
                                                        static_cast<double>(*record.week_reward_time), zoneOf(account));
    if (nextWeek < static_cast<double>(account.now())) {
        // After a change of season the week is judged by the points and area held before the cut,
        // in the example above by 1235 and not by 617.
        reply.week_points = reply.points.has() ? reply.points : record.points;
        const int area = static_cast<int>(reply.ranking_level.has() ? *reply.ranking_level : *record.ranking_level);
        std::vector<proto::serverReward> rewards;
        // Enough fights are needed for the week's reward. The end of a season counts instead of
        // them, since the counter has just been set to 0.
        if (record.season_battle >= configured("arena_season_reward_min") || reply.season.has()) {
            const Row division = InfoArena::getDivision(static_cast<int>(*reply.week_points), area);
            rewards = grant(account, itemCounts(division, "reward_id_", "reward_num_"));
        }
        // Set even when empty, so that the reply tells a week settled without reward from no
        // settlement.
        reply.week_rewards = rewards;
        // Moves to now whether or not something was granted, so several missed weeks are settled
        // as one.
        record.week_reward_time = account.now();
        // Despite its name, the counter starts over with each weekly settlement too.
        record.season_battle = 0;
    }
    // The highest area is brought up to date here, as settle changes only the present one.
    record.max_ranking_level = std::max(record.max_ranking_level, record.ranking_level);
    pushRecord(account);
}

/// The developer's season, division points and matching points; what the request leaves out stays. The points move
/// the player up the areas as a fight's do.
void setRecord(Account& account, const proto::gm_set_arena& request, proto::gm_set_arena::Reply&) {
    proto::arenaInfo& record = recordOf(account);
    if (request.season.has()) {
        require(request.season >= 1);
        record.season = *request.season;
    }
    if (request.points.has()) {
        require(request.points >= 0);
        record.points = *request.points;
        // The climb starts from the present area, so setting lower points doesn't take the player
        // back down.
        record.ranking_level = areaFor(record.points, std::max<std::int64_t>(1, record.ranking_level));
        record.max_ranking_level = std::max(record.max_ranking_level, record.ranking_level);
    }
    if (request.vs_points.has()) {
        require(request.vs_points >= 0);
        record.vs_points = *request.vs_points;
    }
    pushRecord(account);
}

void listOpponents(Server& server, Account& account, const proto::arena_opp_list& request,
                   proto::arena_opp_list::Reply& reply) {
    followSeason(account);
    proto::arenaInfo& record = recordOf(account);
    // The price is settled before the roll; lists renewed because of age or emptiness cost
    // nothing.
    if (request.is_refresh == 1) {
        payForRefresh(account, RT::ARENA_REFRESH, RT::ARENA_REFRESH, record.refresh_count, record.refresh_count_time);
    }
    // A list still holds in the very second of refresh_time and is replaced after it.
    if (request.is_refresh == 1 || account.now() > record.refresh_time || playerOf(account).opp_list->empty()) {
        rollOpponents(server, account);
        pushRecord(account);
    }
    reply.opp_list = playerOf(account).opp_list;
    reply.season = playerOf(account).season;
}

void startFight(Server& server, Account& account, const proto::arena_battle_start& request,
                proto::arena_battle_start::Reply& reply) {
    followSeason(account);
    proto::arenaInfo& record = recordOf(account);
    proto::arenaPlayer& player = playerOf(account);
    // followSeason has just brought season_id up to the clock. If season lags behind, the player
    // must go through checkSeason first, so that old points are settled before new fights change
    // them.
    require(record.season == record.season_id, "season_err");
    require(player.open != 1, "arena_fight_open");
    require(request.index >= 1 && request.index <= static_cast<std::int64_t>(player.opp_list->size()), "arena_no_opp");
    const proto::arenaOpp& opponent = player.opp_list->at(static_cast<std::size_t>(request.index - 1));
    // The index alone is not enough: type and id must match as well, so a request made from a list
    // that has since been replaced is refused.
    require(opponent.type == request.type && opponent.id == request.id, "arena_no_opp");
    require(opponent.over != 1, "arena_opp_over");
    require(fightsLeft(account) > 0, "arena_no_times");

    // The fight is counted at its start, so one that is abandoned still uses up an attempt.
    countFight(account);
    // The order matters: settle reads the attacker at 0 and the defender at 1. Both teams are
    // fixed here for the fight and its replay.
    const std::vector<proto::arenaTeam> teams{attackOf(account), opponentTeam(server, request.type, request.id)};
    // The stored seed is sent to the client and enters the hash that reportFight checks, so it
    // must stay the same until the result is in.
    player.fight = proto::arenaFight{.seed = server.roll(1, kMaxSeed),
                                     .attr_level = std::max(1, playerLevel(account)),
                                     .index = request.index,
                                     .type = request.type,
                                     .id = request.id,
                                     .points = record.points,
                                     .teams = teams};
    player.open = 1;
    pushRecord(account);
    reply.seed = player.fight->seed;
    reply.attr_level = player.fight->attr_level;
    reply.teams = teams;
}

void reportFight(Server& server, Account& account, const proto::arena_battle_over& request,
                 proto::arena_battle_over::Reply& reply) {
    proto::arenaPlayer& player = playerOf(account);
    require(player.open == 1, "arena_no_fight");
    // The hash is computed again from the account, the fight's number, its seed, the result and
    // the skill record. With the running number in it, a report for an earlier fight doesn't match
    // the present one.
    const std::string hash =
        ArenaSeal::battleHash(account.id(), recordOf(account).battle_index_start, player.fight->seed,
                              static_cast<int>(*request.is_win), *request.skill_record);
    require(request.hash == hash, "arena_bad_hash");
    reply.over_index = player.fight->index;
    // The reply carries the points from before the fight; the new total has already gone out with
    // the record pushed by settle.
    reply.points = settle(server, account, request.is_win == 1, *request.skill_record);
    reply.rewards = grantFightReward(account, request.is_win == 1);
}

void settleOpen(Server& server, Account& account, const proto::arena_battle_over_check&,
                proto::arena_battle_over_check::Reply& reply) {
    proto::arenaInfo& record = recordOf(account);
    // Differing indices mean a fight was started and not closed.
    require(record.battle_index_start != record.battle_index_over, "arena_no_fight");
    if (playerOf(account).open == 1) {
        // An open fight without a report counts as lost: it takes points, gives the loser's reward
        // and leaves a replay with an empty skill record.
        reply.points = settle(server, account, false, "[]");
        reply.rewards = grantFightReward(account, false);
        return;
    }
    // No fight is open, only the indices differ. Closing them changes no points and gives an
    // explicitly empty reward list.
    reply.points = record.points;
    record.battle_index_over = record.battle_index_start;
    pushRecord(account);
    reply.rewards = std::vector<proto::serverReward>{};
}

void listReplays(Server& server, Account& account, const proto::arena_replay_list&,
                 proto::arena_replay_list::Reply& reply) {
    std::vector<proto::arenaReplayEntry> list;
    const auto& replays = *server.world().state<proto::arenaReplays>().list;
    // Walks the list backwards because replays are appended, which puts the newest first.
    for (auto replay = replays.rbegin(); replay != replays.rend(); ++replay) {
        if (!involves(*replay, account)) continue;
        const bool attacked = replay->attacker == account.id();
        proto::arenaReplayEntry entry{.id = replay->id,
                                      .time = replay->time,
                                      .is_win = attacked ? *replay->is_win : 1 - *replay->is_win,
                                      .camp = attacked ? 2 : 1,
                                      .name = attacked ? replay->defender_name : replay->attacker_name,
                                      .pointChange = attacked ? *replay->point_change : 0};
        if (attacked && replay->defender_type == InfoArena::kRobot) {
            entry.arena_type = InfoArena::kRobot;
            entry.arena_id = replay->defender;
        }
        list.push_back(entry);
    }
    reply.list = list;
}

void replay(Server& server, Account& account, const proto::arena_replay& request, proto::arena_replay::Reply& reply) {
    for (const proto::arenaStoredReplay& stored : *server.world().state<proto::arenaReplays>().list) {
        if (stored.id != request.id) continue;
        // All replays share one list, so knowing an id is not enough; the asker must have taken
        // part. The refusal reads the same as for an id that isn't stored.
        require(involves(stored, account), "arena_no_replay");
        reply.seed = stored.seed;
        reply.attr_level = stored.attr_level;
        reply.copy_1 = stored.copy_1;
        reply.copy_2 = stored.copy_2;
        reply.hero_name = stored.hero_name;
        reply.skill_record = stored.skill_record;
        return;
    }
    refuse("arena_no_replay");
}

void claimTarget(Account& account, const proto::arena_get_reward&, proto::arena_get_reward::Reply& reply) {
    proto::arenaInfo& record = recordOf(account);
    // The flag is never cleared; it simply stops counting once the boundary after reward_time has
    // passed.
    const bool claimed = record.reward_already == 1 && !passed(account, RT::ARENA_TIMES, record.reward_time);
    require(!claimed, "arena_reward_already");
    const int level = playerLevel(account);
    Row target;
    for (const Row& row : CsvParser::getCsvList("arena_target")) {
        // Each row's level is an upper bound and the first that fits wins, so the sheet must be in
        // rising order. With bounds 20, 40 and 60, level 33 takes the row of 40, and level 61
        // finds none.
        if (level <= row.integer("level")) {
            target = row;
            break;
        }
    }
    require(static_cast<bool>(target), "arena_no_target");
    // Fights from before the last boundary don't count toward the target.
    const int fought =
        passed(account, RT::ARENA_TIMES, record.battle_time) ? 0 : static_cast<int>(*record.battle_count);
    require(fought >= target.integer("point"), "arena_target_short");
    reply.rewards = grant(account, itemCounts(target, "reward_id_", "reward_num_"));
    record.reward_already = 1;
    record.reward_time = account.now();
    pushRecord(account);
}

void buyFights(Account& account, const proto::arena_buy_battle&, proto::arena_buy_battle::Reply&) {
    proto::arenaInfo& record = recordOf(account);
    // Passes the same count and time that fightsLeft reads, so a purchase shows there at once.
    payForRefresh(account, RT::ARENA_TIMES, RT::ARENA_TIMES, record.battle_buy_count, record.battle_buy_time);
    pushRecord(account);
}

void startRanking(Server& server, Account& account, const proto::arena_ranking_start&,
                  proto::arena_ranking_start::Reply& reply) {
    const std::vector<Ranked> ladder = ladderOf(server, account);
    reply.amount = static_cast<std::int64_t>(ladder.size());
    reply.ranking_level = recordOf(account).ranking_level;
    const auto own = std::ranges::find(ladder, account.id(), &Ranked::id);
    // The position in the sorted list starts at 0, ranks at 1.
    if (own != ladder.end()) reply.self_rank = own - ladder.begin() + 1;
}

void rankingPage(Server& server, Account& account, const proto::arena_ranking& request,
                 proto::arena_ranking::Reply& reply) {
    require(request.start_index >= 1 && request.start_index <= configured("arena_ranking_look_num"), "arena_rank_deep");
    const std::vector<Ranked> ladder = ladderOf(server, account);
    std::vector<proto::arenaRank> list;
    // A page has up to five ranks and ends early with the ladder: on a ladder of 7, starting at 6
    // gives ranks 6 and 7. The setting above limits only the first rank, so a page may run past
    // it.
    for (std::int64_t rank = request.start_index;
         rank < request.start_index + 5 && rank <= static_cast<std::int64_t>(ladder.size()); ++rank) {
        const Ranked& entry = ladder[static_cast<std::size_t>(rank - 1)];
        Account* ranked = server.findAccount(entry.id);
        list.push_back({.rank = rank,
                        .id = entry.id,
                        .name = entry.name,
                        .points = entry.points,
                        .season = recordOf(account).season,
                        .snapshot = ranked ? snapshotOf(defenceOf(*ranked)) : ""});
    }
    reply.list = list;
}

void getFormation(Account& account, const proto::arena_get_formation&, proto::arena_get_formation::Reply& reply) {
    const proto::arenaPlayer& player = playerOf(account);
    std::vector<proto::arenaFormation> formations = player.formations;
    // Works on a local copy of the list, so padding it to both sides for the reply doesn't alter
    // what is stored.
    formations.resize(2);
    reply.formations = formations;
    // The reply's text is "u" followed by the plain copy. Where no copy is saved, the present team
    // takes its place.
    const auto packed = [&](const std::string& copy) {
        proto::arenaTeam team = teamOfAccount(account);
        team.copy = "u" + (copy.empty() ? *team.copy : copy);
        return team;
    };
    reply.copy = packed(player.copy);
    reply.copy_1 = packed(player.copy_1);
    reply.copy_2 = packed(player.copy_2);
}

/// The side's copy: the team as it stands, with each hero's place in the ready area.
void setFormation(Account& account, const proto::arena_set_formation& request,
                  proto::arena_set_formation::Reply& reply) {
    require(request.side == InfoArena::kSideAttack || request.side == InfoArena::kSideDefence, "arena_bad_side");
    require(recordOf(account).ranking_level >= InfoArena::kTopArea, "arena_area_low");
    std::vector<HeroSpot> placed;
    Value spots = Value::array();
    for (const proto::arenaSpot& spot : request.hero) {
        heroOf(account, spot.id);
        placed.push_back({.id = *spot.id, .x = *spot.x, .y = *spot.y});
        spots.push(Value::object({{"x", *spot.x}, {"y", *spot.y}, {"id", *spot.id}}));
    }
    Value pets = Value::array();
    std::vector<PetId> placedPets;
    for (const std::int64_t pet : request.pet) {
        pets.push(Value(pet));
        // The saved formation keeps the zeros so that each pet stays on its spot, while the team
        // copy gets only the real pets.
        if (pet != 0) placedPets.push_back(pet);
    }
    proto::arenaPlayer& player = playerOf(account);
    auto& formations = player.formations.edit();
    // Both slots must exist before one is written. Side 1 goes to slot 0, which attackOf reads,
    // and side 2 to slot 1, which defenceOf reads.
    formations.resize(2);
    formations[static_cast<std::size_t>(request.side - 1)] = {
        .formation = Json::encode(Value::object({{"hero", spots}, {"pet", pets}})), .custom = request.custom};
    // The pet on the first spot is the one that fights.
    const Value stored = teamCopyOf(account, placed, placedPets);
    // The account keeps the plain text that the fights decode; the client gets the packed form of
    // the same team. It is stored even if custom is not 1, but then the fights pass over it.
    const std::string copy = Json::encode(stored);
    proto::arenaTeam team{{.copy = packCopy(stored), .hero_name = heroNamesOf(stored), .pet_name = petNamesOf(stored)}};
    if (request.side == InfoArena::kSideAttack) {
        player.copy_1 = copy;
        reply.copy_1 = team;
    } else {
        player.copy_2 = copy;
        reply.copy_2 = team;
    }
}

/// The shop restocks at each boundary of its calendar.
proto::shopGoods& shelfOf(Account& account) {
    proto::arenaInfo& record = recordOf(account);
    proto::shopGoods& goods = account.state<proto::arenaShelf>().goods.edit();
    // Before the boundary the shelf is returned as it is, with its sold counts. The caller gets a
    // reference and changes the stored shelf through it.
    if (account.now() < record.shop_refresh_time) return goods;
    // Clearing the list drops all sold counts, so each row of the sheet comes back with its full
    // stock.
    goods.items.clear();
    for (const Row& row : CsvParser::getCsvList("arena_shop")) goods.items.edit().push_back({row.id(), 0});
    // The next boundary is counted from now, so a long absence leads to one restock rather than
    // one for each boundary missed.
    record.shop_refresh_time = static_cast<std::int64_t>(
        RefreshManager::getNextTime(RT::ARENA_SHOP, static_cast<double>(account.now()), zoneOf(account)));
    pushRecord(account);
    return goods;
}

void buyGoods(Account& account, const proto::arena_shop_buy& request, proto::shopPurchase& reply) {
    const Row row = rowOf("arena_shop", request.shop_id);
    // shelfOf restocks first when due, so the sold count checked below belongs to the present
    // period.
    proto::shopItem& entry = findOrAdd(shelfOf(account).items, &proto::shopItem::shop_id, row.id());
    const int level = playerLevel(account);
    // Both level bounds are inclusive. The amount must be positive, since a negative one would
    // pass the stock check.
    require(level >= row.integer("abyss_level_min") && level <= row.integer("abyss_level_max") && request.num > 0);
    // With times at 5 and 3 already sold, a request for 2 passes and one for 3 is refused.
    require(request.num <= row.integer("times") - entry.soldout, "shop_sold_out");
    // Payment comes before the sold count and the grant, so neither changes unless the price has
    // been taken.
    pay(account, priceOf(row, static_cast<int>(*request.num)));
    entry.soldout += request.num;
    reply.item = entry;
    // The row's amount is per purchase: a product of 10 bought 3 times grants 30.
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

void look(Server& server, Account&, const proto::arena_look& request, proto::arena_look::Reply& reply) {
    reply.team = opponentTeam(server, request.type, request.id);
}

}

// Makes the robot teams available outside this file's unnamed namespace, built exactly as the
// arena builds them.
proto::arenaTeam robotTeam(const Row& robot) {
    return teamOfRobot(robot);
}

void addArena(Server& server) {
    // The returned record is not used; the call is made so that setUp runs for the new account.
    server.onNewAccount([](Account& account) { recordOf(account); });
    onDeveloper<proto::gm_set_arena>(server, setRecord);
    server.on<proto::arena_query>([](Account& account, const auto&, auto& reply) {
        // Brings only season_id up to the clock. The client can see from the two season fields
        // that a check is due, while points stay untouched.
        followSeason(account);
        proto::merge(reply, recordOf(account));
    });
    server.on<proto::arena_check_season>(checkSeason);
    // Handlers that deal with other accounts, rolls or replays hold the server by reference, so it
    // must outlive them.
    server.on<proto::arena_opp_list>([&server](Account& account, const auto& request, auto& reply) {
        listOpponents(server, account, request, reply);
    });
    server.on<proto::arena_battle_start>(
        [&server](Account& account, const auto& request, auto& reply) { startFight(server, account, request, reply); });
    // A chat duel is confirmed in the same way.
    server.on<proto::arena_battle_confirm>([](Account& account, const auto&, auto&) {
        // Confirms only that a fight or duel is under way and changes nothing.
        require(playerOf(account).open == 1 || inDuel(account), "arena_no_fight");
    });
    server.on<proto::arena_battle_over>([&server](Account& account, const auto& request, auto& reply) {
        reportFight(server, account, request, reply);
    });
    server.on<proto::arena_battle_over_check>(
        [&server](Account& account, const auto& request, auto& reply) { settleOpen(server, account, request, reply); });
    server.on<proto::arena_replay_list>([&server](Account& account, const auto& request, auto& reply) {
        listReplays(server, account, request, reply);
    });
    server.on<proto::arena_replay>(
        [&server](Account& account, const auto& request, auto& reply) { replay(server, account, request, reply); });
    server.on<proto::arena_get_reward>(claimTarget);
    server.on<proto::arena_buy_battle>(buyFights);
    server.on<proto::arena_ranking_start>([&server](Account& account, const auto& request, auto& reply) {
        startRanking(server, account, request, reply);
    });
    server.on<proto::arena_ranking>([&server](Account& account, const auto& request, auto& reply) {
        rankingPage(server, account, request, reply);
    });
    server.on<proto::arena_get_formation>(getFormation);
    server.on<proto::arena_set_formation>(setFormation);
    server.on<proto::arena_shop_list>(
        [](Account& account, const auto&, proto::shopGoods& reply) { reply = shelfOf(account); });
    server.on<proto::arena_shop_buy>(buyGoods);
    server.on<proto::arena_look>(
        [&server](Account& account, const auto& request, auto& reply) { look(server, account, request, reply); });
}

}

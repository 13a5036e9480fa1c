// The guild war's season on the stand-in's clock: enrolment, the draw into zones of 32 guilds (the strongest in the
// peak zone, zone 0), the bracket of five knock-out rounds, the bets on the peak zone and the guilds' history. The
// made-up guilds always take part. A season is brought up to the clock at every request that reads it, so a test
// may move the clock by days at once.

#include "base/wire/record.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "model/union/info_union_war_army.h"
#include "proto/union.h"
#include "proto/user.h"
#include "rules/gwar_core.h"
#include "runtime/csv_parser.h"
#include "runtime/random.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/union.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <ranges>

namespace standin {
namespace {

namespace STEP = InfoUnion::UNION_WAR_STEP;
namespace RT = RefreshManager::TYPE;
using InfoUnion::kWarRounds;
constexpr std::size_t kZoneSize = 32;
constexpr int kPeakZone = 0;
constexpr std::int64_t kUnionWarMaxSeed = 999999;
/// A made-up guild's army: this many heroes, and two more for each level of the guild.
constexpr int kMadeUpArmyBase = 8;
constexpr int kMadeUpArmyPerLevel = 2;
/// The heat of a side: the guild's level times this, and this much more for each bet on it.
constexpr std::int64_t kHeatPerLevel = 100;
constexpr std::int64_t kHeatPerBet = 10;

proto::unionWarWorld& war(Server& server) {
    return server.world().state<proto::unionWarWorld>();
}

InfoUnion::WarStep stepOf(Server& server) {
    return InfoUnion::warStepAt(static_cast<double>(server.now()));
}

/// This month's enrolment start: a season is known by it.
std::int64_t enrolmentStart(Server& server) {
    const auto section = RefreshManager::getSection(RT::UNION_WAR_ENROLL, static_cast<double>(server.now()));
    return static_cast<std::int64_t>(std::ranges::min(section.moments));
}

/// A new season begins with its enrolment, which forgets the last one's bracket; its history is already written. Only
/// a season that the server holds counts: one first seen after its end is passed over, and the last one held stays.
void openSeason(Server& server) {
    proto::unionWarWorld& season = war(server);
    const std::int64_t start = enrolmentStart(server);
    const double end = RefreshManager::getSection(RT::UNION_WAR_END, static_cast<double>(server.now())).nextMoment;
    if (server.now() < start || season.season_start == start || static_cast<double>(server.now()) > end) return;
    season.season = season.season + 1;
    season.season_start = start;
    season.enrolled = std::vector<std::int64_t>();
    season.drawn = 0;
    season.decided_round = 0;
    season.zones = std::vector<proto::unionWarZoneState>();
}

bool isMadeUp(const proto::unionGuild& guild) {
    return guild.members->empty();
}

const proto::unionGuild* guildByID(Server& server, std::int64_t id) {
    for (const proto::unionGuild& guild : allGuilds(server)) {
        if (guild.info->union_id == id) return &guild;
    }
    return nullptr;
}

bool isEnrolled(Server& server, std::int64_t union_id) {
    const proto::unionWarWorld& season = war(server);
    return std::ranges::find(*season.enrolled, union_id) != season.enrolled->end();
}

std::int64_t newBattleID(proto::unionWarWorld& season) {
    const std::int64_t id = std::max<std::int64_t>(1, season.next_battle_id);
    season.next_battle_id = id + 1;
    return id;
}

/// The matches of a round, from the winners of the one before (or the zone's places for round 1), cell by cell.
void setUpRound(proto::unionWarWorld& season, proto::unionWarZoneState& zone, int round) {
    std::vector<std::int64_t> sides;
    if (round == 1) {
        sides = *zone.union_ids;
        sides.resize(kZoneSize, 0);
    } else {
        for (const proto::unionWarFight& fight : *zone.fights) {
            if (fight.round == round - 1) sides.push_back(fight.who_is_win);
        }
    }
    auto& fights = zone.fights.edit();
    for (std::size_t cell = 0; cell + 1 < sides.size(); cell += 2) {
        fights.push_back({.battle_id = newBattleID(season),
                          .round = round,
                          .cell = static_cast<std::int64_t>(cell / 2 + 1),
                          .union_id_A = sides[cell],
                          .union_id_B = sides[cell + 1],
                          .who_is_win = 0});
    }
}

/// A seed of the season's own, from its start and what it is for. The war takes nothing from the world's shared
/// rolls, so that the season, brought up to the clock at any request, leaves every other draw as it was.
std::int64_t seasonSeed(const proto::unionWarWorld& season, std::int64_t salt) {
    std::seed_seq seq{static_cast<std::uint64_t>(*season.season_start), static_cast<std::uint64_t>(salt)};
    std::mt19937_64 generator(seq);
    return std::uniform_int_distribution<std::int64_t>(1, kUnionWarMaxSeed)(generator);
}

/// Players' guilds drawn into one zone meet each other in the first round, two by two in the order of their places:
/// the second of two takes the place facing the first, and the guild that stood there takes the second's. A zone with
/// a single players' guild keeps its draw as it came.
void pairPlayersGuilds(Server& server, std::vector<std::int64_t>& places) {
    std::vector<std::size_t> players;
    for (std::size_t place = 0; place < places.size(); ++place) {
        const proto::unionGuild* guild = places[place] > 0 ? guildByID(server, places[place]) : nullptr;
        if (guild && !isMadeUp(*guild)) players.push_back(place);
    }
    for (std::size_t i = 0; i + 1 < players.size(); i += 2) {
        const std::size_t facing = players[i] ^ 1U;
        const std::size_t second = players[i + 1];
        std::swap(places[facing], places[second]);
        // A players' guild still to be paired may have stood at the facing place.
        for (std::size_t later = i + 2; later < players.size(); ++later) {
            if (players[later] == facing) players[later] = second;
        }
    }
}

/// Every guild that takes part, the strongest first: the made-up guilds, and the players' that enrolled. They fill
/// zones of 32 in that order, each zone's places drawn at random, and then the players' guilds of a zone are paired.
void draw(Server& server) {
    proto::unionWarWorld& season = war(server);
    std::vector<const proto::unionGuild*> entrants;
    for (const proto::unionGuild& guild : allGuilds(server)) {
        if (isMadeUp(guild) || isEnrolled(server, guild.info->union_id)) entrants.push_back(&guild);
    }
    std::ranges::stable_sort(entrants, std::greater<>(), [](const auto* guild) { return *guild->info->union_level; });
    Random random(static_cast<double>(seasonSeed(season, 0)));
    auto& zones = season.zones.edit();
    for (std::size_t first = 0; first < entrants.size(); first += kZoneSize) {
        std::vector<std::int64_t> ids;
        for (std::size_t i = first; i < std::min(entrants.size(), first + kZoneSize); ++i) {
            ids.push_back(entrants[i]->info->union_id);
        }
        std::vector<std::int64_t> places(kZoneSize, 0);
        const std::vector<std::size_t> order = Random::randomIndices(kZoneSize, random);
        for (std::size_t i = 0; i < ids.size(); ++i) places[order[i]] = ids[i];
        pairPlayersGuilds(server, places);
        zones.push_back({.zone_id = static_cast<std::int64_t>(zones.size()), .union_ids = places});
        setUpRound(season, zones.back(), 1);
    }
    season.drawn = 1;
}

/// A made-up guild's army, the same every time: heroes of the three jobs in turn, stronger in a stronger guild.
std::vector<proto::gwarHeroInfo> madeUpArmy(const proto::unionGuild& guild) {
    static constexpr std::array<int, 3> kBaseIDs{100020, 100040, 100030};
    static constexpr std::array<const char*, 2> kBodies{"hero_male", "hero_female"};
    static constexpr std::array<const char*, 4> kHairs{"hair_m1", "hair_f2", "hair_m3", "hair_f4"};
    const std::vector<Row> names = CsvParser::getCsvList("hero_name");
    const std::int64_t level = std::max<std::int64_t>(1, guild.info->union_level);
    const int count = kMadeUpArmyBase + kMadeUpArmyPerLevel * static_cast<int>(level);
    std::vector<proto::gwarHeroInfo> army;
    for (int i = 0; i < count; ++i) {
        const auto name =
            names.empty() ? std::string() : names[(guild.info->union_id * 5 + i) % names.size()].text("name");
        army.push_back({.uid = i + 1,
                        .position = i + 1,
                        .hero_id = i + 1,
                        .base_id = kBaseIDs[i % kBaseIDs.size()],
                        .name = name,
                        .score = 900 * level + 40 * i,
                        .level = 10 * level,
                        .quality = 1 + level / 2,
                        .body = kBodies[i % kBodies.size()],
                        .hair = kHairs[i % kHairs.size()],
                        .attr_hp = 1200 + 300 * level + 25 * (i % 5),
                        .attr_atk = 150 + 40 * level + 5 * (i % 3),
                        .attr_def = 60 + 15 * level});
    }
    return army;
}

/// The heroes that the guild's officers placed, in their order, and its support buffs.
proto::unionWarReplaySide sideOf(Server& server, std::int64_t union_id) {
    proto::unionWarReplaySide side;
    const proto::unionGuild* guild = guildByID(server, union_id);
    if (!guild) return side;
    side.union_info = proto::unionWarUnion{.union_id = union_id,
                                           .union_icon = guild->info->union_icon,
                                           .union_name = guild->info->union_name,
                                           .lang = guild->info->lang};
    if (isMadeUp(*guild)) {
        side.heros = madeUpArmy(*guild);
        side.support = std::vector<std::int64_t>();
        return side;
    }
    const auto& armies = *server.world().state<proto::gwarArmies>().guilds;
    const auto army = std::ranges::find(armies, union_id, [](const auto& each) { return *each.union_id; });
    std::vector<proto::gwarHeroInfo> placed;
    if (army != armies.end()) {
        for (const proto::gwarHeroInfo& hero : *army->heros) {
            if (hero.position > 0) placed.push_back(hero);
        }
        side.support = army->buff_ids;
    }
    std::ranges::stable_sort(placed, {}, [](const auto& hero) { return *hero.position; });
    side.heros = placed;
    return side;
}

/// The battle's units, as the guild-war scene builds them: numbered from `firstID` in the army's order.
TeamArr unitsOf(const proto::unionWarReplaySide& side, int camp, int& nextID) {
    return warUnits(*side.heros, camp, nextID);
}

std::vector<int> buffsOf(const proto::unionWarReplaySide& side) {
    std::vector<int> ids;
    for (const std::int64_t id : *side.support) ids.push_back(static_cast<int>(id));
    return ids;
}

/// A bye loses to any guild; two guilds fight it out in the simulation.
void decide(Server& server, proto::unionWarFight& fight) {
    if (fight.union_id_A <= 0 || fight.union_id_B <= 0) {
        fight.who_is_win = std::max<std::int64_t>(0, std::max(*fight.union_id_A, *fight.union_id_B));
        return;
    }
    fight.side_a = sideOf(server, fight.union_id_A);
    fight.side_b = sideOf(server, fight.union_id_B);
    fight.battle_seed = seasonSeed(war(server), *fight.union_id_A * kUnionWarMaxSeed + *fight.union_id_B);
    int nextID = 1;
    TeamArr first = unitsOf(fight.side_a, 1, nextID);
    TeamArr second = unitsOf(fight.side_b, 2, nextID);
    GwarCore core;
    core.pvp(std::move(first), std::move(second), fight.battle_seed, buffsOf(fight.side_a), buffsOf(fight.side_b));
    const gwarOutcome outcome = core.start();
    fight.who_is_win = outcome.winCamp == 1 ? fight.union_id_A : fight.union_id_B;
    fight.battle_hash = core.getHash();
}

std::int64_t winsOf(const proto::unionWarZoneState& zone, std::int64_t union_id) {
    return std::ranges::count_if(*zone.fights, [&](const auto& fight) { return fight.who_is_win == union_id; });
}

/// Once the final is decided, each guild of the season has a line in the history.
void writeHistory(proto::unionWarWorld& season) {
    auto& history = season.history.edit();
    for (const proto::unionWarZoneState& zone : *season.zones) {
        for (const std::int64_t id : *zone.union_ids) {
            if (id <= 0) continue;
            history.push_back(
                {.union_id = id, .season_id = season.season, .zone_id = zone.zone_id, .win_round = winsOf(zone, id)});
        }
    }
}

/// The rounds whose fight has begun are decided, and the next round's matches set up.
void decideRounds(Server& server) {
    proto::unionWarWorld& season = war(server);
    const auto now = static_cast<double>(server.now());
    for (int round = static_cast<int>(season.decided_round) + 1; round <= kWarRounds; ++round) {
        const auto section = RefreshManager::getSection(RT::UNION_WAR_ROUND_1 + round - 1, now);
        if (section.moments.size() != 3 || now <= section.moments[1]) return;
        for (proto::unionWarZoneState& zone : season.zones.edit()) {
            for (proto::unionWarFight& fight : zone.fights.edit()) {
                if (fight.round == round) decide(server, fight);
            }
            if (round < kWarRounds) setUpRound(season, zone, round + 1);
        }
        season.decided_round = round;
        if (round == kWarRounds) writeHistory(season);
    }
}

/// Brings the season up to the clock.
void advance(Server& server) {
    openSeason(server);
    proto::unionWarWorld& season = war(server);
    if (season.season_start == 0 || season.drawn == 1) {
        if (season.drawn == 1) decideRounds(server);
        return;
    }
    if (stepOf(server).step != STEP::ENROLL && server.now() > season.season_start) {
        draw(server);
        decideRounds(server);
    }
}

/// The bracket's current round: the one under way, 5 once the rounds are over.
int currentRound(Server& server) {
    const InfoUnion::WarStep step = stepOf(server);
    if (step.round) return *step.round;
    return step.step == STEP::ENROLL ? 1 : kWarRounds;
}

proto::unionWarZoneState* zoneOfGuild(Server& server, std::int64_t union_id) {
    for (proto::unionWarZoneState& zone : war(server).zones.edit()) {
        if (union_id > 0 && std::ranges::find(*zone.union_ids, union_id) != zone.union_ids->end()) return &zone;
    }
    return nullptr;
}

/// Within its zone, by rounds won and then by place; the zones before it rank above.
std::optional<std::int64_t> rankOf(Server& server, std::int64_t union_id) {
    const proto::unionWarZoneState* zone = zoneOfGuild(server, union_id);
    if (!zone) return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const std::int64_t id : *zone->union_ids) {
        if (id > 0) ids.push_back(id);
    }
    std::ranges::stable_sort(ids, std::greater<>(), [&](std::int64_t id) { return winsOf(*zone, id); });
    const auto place = std::ranges::find(ids, union_id) - ids.begin();
    return zone->zone_id * static_cast<std::int64_t>(kZoneSize) + place + 1;
}

proto::unionWarAccount& betsOf(Account& account) {
    proto::unionWarAccount& mine = account.state<proto::unionWarAccount>();
    const std::int64_t season = war(account.server()).season;
    if (mine.season != season) {
        mine.season = season;
        mine.bets = std::vector<proto::unionWarBet>();
    }
    return mine;
}

std::int64_t betOn(Account& account, std::int64_t battle_id) {
    for (const proto::unionWarBet& bet : *betsOf(account).bets) {
        if (bet.battle_id == battle_id) return bet.union_id;
    }
    return 0;
}

struct Found {
    proto::unionWarZoneState* zone = nullptr;
    proto::unionWarFight* fight = nullptr;
};

Found requireFight(Server& server, std::int64_t battle_id) {
    for (proto::unionWarZoneState& zone : war(server).zones.edit()) {
        for (proto::unionWarFight& fight : zone.fights.edit()) {
            if (fight.battle_id == battle_id) return {&zone, &fight};
        }
    }
    refuse("union_war_no_battle");
}

void checkSeason(Account& account, const proto::union_war_check_season_enroll&,
                 proto::union_war_check_season_enroll::Reply& reply) {
    Server& server = account.server();
    advance(server);
    const proto::unionGuild* guild = guildOf(account);
    reply.step = stepOf(server).step;
    reply.season = war(server).season;
    reply.round = currentRound(server);
    reply.enroll = guild && isEnrolled(server, guild->info->union_id) ? 1 : 0;
    if (guild && war(server).drawn == 1) {
        if (const auto rank = rankOf(server, guild->info->union_id)) reply.self_rank = *rank;
    }
}

void enroll(Account& account, const proto::union_war_enroll&, proto::union_war_enroll::Reply&) {
    Server& server = account.server();
    advance(server);
    const proto::unionGuild* guild = guildOf(account);
    require(guild != nullptr, "union_none");
    requireUnionRight(account, "war_enroll");
    require(stepOf(server).step == STEP::ENROLL, "union_war_not_enrolling");
    require(!isEnrolled(server, guild->info->union_id), "union_war_enrolled");
    war(server).enrolled.edit().push_back(guild->info->union_id);
}

proto::unionWarUnion unionOf(Server& server, std::int64_t union_id) {
    const proto::unionGuild* guild = guildByID(server, union_id);
    if (!guild) return {};
    return {.union_id = union_id,
            .union_icon = guild->info->union_icon,
            .union_name = guild->info->union_name,
            .lang = guild->info->lang};
}

void viewZone(Account& account, const proto::union_war_view_zone_info& request,
              proto::union_war_view_zone_info::Reply& reply) {
    Server& server = account.server();
    advance(server);
    require(war(server).drawn == 1, "union_war_closed");
    proto::unionWarZoneState* zone = nullptr;
    if (request.zone_id.has()) {
        for (proto::unionWarZoneState& each : war(server).zones.edit()) {
            if (each.zone_id == request.zone_id) zone = &each;
        }
    } else {
        const proto::unionGuild* guild = guildOf(account);
        zone = guild ? zoneOfGuild(server, guild->info->union_id) : nullptr;
        auto& zones = war(server).zones.edit();
        if (!zone && !zones.empty()) zone = &zones.front();
    }
    require(zone != nullptr, "union_war_no_zone");
    const int round = currentRound(server);
    reply.zone_id = zone->zone_id;
    reply.round = round;
    reply.bet_union_id = 0;
    auto& guilds = reply.union_infos.edit();
    for (const std::int64_t id : *zone->union_ids) {
        if (id > 0) guilds.push_back({.union_info = unionOf(server, id)});
    }
    std::array<std::vector<proto::unionWarMatch>, kWarRounds> rounds;
    for (const proto::unionWarFight& fight : *zone->fights) {
        rounds.at(fight.round - 1)
            .push_back({.battle_id = fight.battle_id,
                        .union_id_A = fight.union_id_A,
                        .union_id_B = fight.union_id_B,
                        .who_is_win = fight.who_is_win});
        if (fight.round == round && betOn(account, fight.battle_id) != 0) {
            reply.bet_union_id = betOn(account, fight.battle_id);
        }
    }
    reply.round_1_info = rounds[0];
    reply.round_2_info = rounds[1];
    reply.round_3_info = rounds[2];
    reply.round_4_info = rounds[3];
    reply.round_5_info = rounds[4];
}

/// How many bets on the guild were placed in the match.
std::int64_t betsOnSide(Server& server, std::int64_t battle_id, std::int64_t union_id) {
    std::int64_t count = 0;
    for (Account* other : server.accounts()) {
        const proto::unionWarAccount& theirs = other->state<proto::unionWarAccount>();
        if (theirs.season != war(server).season) continue;
        count += std::ranges::count_if(
            *theirs.bets, [&](const auto& bet) { return bet.battle_id == battle_id && bet.union_id == union_id; });
    }
    return count;
}

/// The player's correct bets in a row, up to the latest decided one.
std::int64_t betStreak(Account& account) {
    std::int64_t streak = 0;
    for (const proto::unionWarBet& bet : *betsOf(account).bets) {
        const Found found = requireFight(account.server(), bet.battle_id);
        if (found.fight->who_is_win == 0) continue;
        streak = found.fight->who_is_win == bet.union_id ? streak + 1 : 0;
    }
    return streak;
}

proto::unionWarSide matchSide(Server& server, const proto::unionWarFight& fight, std::int64_t union_id) {
    proto::unionWarSide side;
    const proto::unionGuild* guild = union_id > 0 ? guildByID(server, union_id) : nullptr;
    if (!guild) return side;
    side.union_info = unionOf(server, union_id);
    side.hot_val =
        kHeatPerLevel * guild->info->union_level + kHeatPerBet * betsOnSide(server, fight.battle_id, union_id);
    // A decided match shows the armies as they fought; one to come, as they stand.
    const auto fought = [&](const Field<proto::unionWarReplaySide>& army) {
        return army.has() && army->union_info->union_id == union_id;
    };
    const proto::unionWarReplaySide army = fought(fight.side_a)   ? *fight.side_a
                                           : fought(fight.side_b) ? *fight.side_b
                                                                  : sideOf(server, union_id);
    std::map<int, std::int64_t> jobs;
    for (const proto::gwarHeroInfo& hero : *army.heros) {
        ++jobs[GwarCore::makeHero(std::make_shared<const proto::gwarHeroInfo>(hero)).job];
    }
    auto& formation = side.formation.edit();
    for (const int job : GwarCore::JOBS) {
        if (jobs.contains(job)) formation.push_back({.hero_type = job, .hero_num = jobs[job]});
    }
    side.support = army.support;
    if (isMadeUp(*guild) && !guild->made_up->empty()) {
        const proto::unionMemberUser& leader = guild->made_up->front().user_info;
        side.union_leader = proto::unionWarLeader{.nickname = leader.nickname, .nicklang = leader.nicklang};
    }
    for (const proto::unionSeat& seat : *guild->members) {
        Account* member = seat.official_title == 1 ? server.findAccount(seat.user_id) : nullptr;
        if (member) side.union_leader = proto::unionWarLeader{.nickname = member->state<proto::userInfo>().nickname};
    }
    return side;
}

void battleInfo(Account& account, const proto::union_war_view_battle_info& request,
                proto::union_war_view_battle_info::Reply& reply) {
    Server& server = account.server();
    advance(server);
    const Found found = requireFight(server, request.battle_id);
    const proto::unionWarFight& fight = *found.fight;
    reply.battle_id = fight.battle_id;
    reply.round = fight.round;
    reply.who_is_win = fight.who_is_win;
    reply.consecutive_win = betStreak(account);
    reply.bet_union_id = betOn(account, fight.battle_id);
    reply.battle_side_a = matchSide(server, fight, fight.union_id_A);
    reply.battle_side_b = matchSide(server, fight, fight.union_id_B);
}

void battleReplay(Account& account, const proto::union_war_view_battle_replay& request,
                  proto::union_war_view_battle_replay::Reply& reply) {
    Server& server = account.server();
    advance(server);
    const Found found = requireFight(server, request.battle_id);
    const proto::unionWarFight& fight = *found.fight;
    require(fight.who_is_win != 0 && fight.union_id_A > 0 && fight.union_id_B > 0, "union_war_no_battle");
    reply.battle_side_a = fight.side_a;
    reply.battle_side_b = fight.side_b;
    reply.who_is_win = fight.who_is_win;
    reply.battle_seed = fight.battle_seed;
    reply.battle_hash = fight.battle_hash;
}

/// One bet on the peak zone in each round, on a guild of an undecided match, while the step allows bets.
void bet(Account& account, const proto::union_war_user_bet& request, proto::union_war_user_bet::Reply&) {
    Server& server = account.server();
    advance(server);
    const Found found = requireFight(server, request.battle_id);
    const proto::unionWarFight& fight = *found.fight;
    require(found.zone->zone_id == kPeakZone && fight.who_is_win == 0, "union_war_bet_closed");
    require(!InfoUnion::warStepBan("do_betting", stepOf(server).step), "union_war_bet_closed");
    require(request.union_id > 0 && (request.union_id == fight.union_id_A || request.union_id == fight.union_id_B),
            "union_war_bet_side");
    for (const proto::unionWarFight& other : *found.zone->fights) {
        require(other.round != fight.round || betOn(account, other.battle_id) == 0, "union_war_bet_twice");
    }
    betsOf(account).bets.edit().push_back({.battle_id = fight.battle_id, .union_id = request.union_id});
}

void history(Account& account, const proto::union_war_history&, proto::union_war_history::Reply& reply) {
    Server& server = account.server();
    advance(server);
    const proto::unionGuild* guild = guildOf(account);
    auto& records = reply.records.edit();
    if (!guild) return;
    for (const proto::unionWarPast& past : *war(server).history) {
        if (past.union_id == guild->info->union_id) {
            records.push_back({.season_id = past.season_id, .zone_id = past.zone_id, .win_round = past.win_round});
        }
    }
}

}

void addUnionWar(Server& server) {
    server.on<proto::union_war_check_season_enroll>(checkSeason);
    server.on<proto::union_war_enroll>(enroll);
    server.on<proto::union_war_view_zone_info>(viewZone);
    server.on<proto::union_war_view_battle_info>(battleInfo);
    server.on<proto::union_war_view_battle_replay>(battleReplay);
    server.on<proto::union_war_user_bet>(bet);
    server.on<proto::union_war_history>(history);
    server.on<proto::union_war_trigger_check>([](Account& account, const auto&, auto&) { advance(account.server()); });
    server.on<proto::union_pve_trigger_check>([](Account&, const auto&, auto&) {});
}

TeamArr warUnits(const std::vector<proto::gwarHeroInfo>& heros, int camp, int& nextID) {
    TeamArr units;
    for (const proto::gwarHeroInfo& record : heros) {
        units.push_back(InfoUnion::warUnit(std::make_shared<const proto::gwarHeroInfo>(record), camp, nextID++));
    }
    return units;
}

}

// The dust season on the stand-in's clock: the timetable of the seasons of the sheet "dust", each account's record of
// them, the prepare stage and the floors of a run (whose stage cards it draws as the client does), the substitutes
// behind the team's slots, the ranking of all accounts beside made-up players, the settlement once a season is over,
// the bosses' daily reward, the mirror skills and the dust shop.

#include "proto/dust.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dust/info_dust.h"
#include "model/shop/shop_provider.h"
#include "proto/hero.h"
#include "proto/travel.h"
#include "proto/user.h"
#include "rules/dust_stage.h"
#include "rules/run_type.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/dust_task.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/records.h"
#include "standin/shop_shelf.h"

#include <algorithm>
#include <array>

namespace standin {
namespace {

namespace RT = RefreshManager::TYPE;

// Requests work on two stores: one timetable shared by the whole server, and a list of season
// records kept in each account. A run moves from the prepare stage to a floor and then from floor
// to floor, each step ending the open run before it starts the next. The run carries the season in
// its stage id, which is how later requests find the right record. Handlers change the record
// first and push it to the client afterwards. Rankings are not stored but rebuilt from the records
// when asked for, and the settlement reads its place from the same list.
constexpr std::int64_t kDay = 86400;
/// A season of the timetable opens a day before the stand-in first needs it, runs four weeks, and closes two days
/// later. Tests set the timetable themselves.
constexpr std::int64_t kOpenedBefore = kDay;
constexpr std::int64_t kMainDays = 28;
// These days are added to etime but not to pre_etime. Since isPlaying tests etime, floors can
// still be entered during them.
constexpr std::int64_t kClosingDays = 2;
/// Floors that one speed-up item carries the run.
constexpr std::int64_t kSpeedupFloors = 3;
/// The seed of a go-deeper point that the map has no event for.
constexpr double kNoEventSeed = 1;
constexpr int kPage = 5;

/// The made-up players of the rankings: their names, and the floors and times they stand at.
struct Robot {
    const char* name;
    std::int64_t level;
    // Breaks ties between equal floors, the smaller value first: at floor 4, 1800 stands above
    // 2600.
    std::int64_t levelTime;
};
// The order here carries no meaning, because rankingOf sorts these together with the accounts.
constexpr std::array kRobots{
    Robot{"Ashen Wren", 14, 5400},    Robot{"Brannoc", 12, 6100},  Robot{"Cinder Mae", 11, 4200},
    Robot{"Dovecote", 9, 3900},       Robot{"Embermoth", 8, 7300}, Robot{"Fenwick", 7, 2500},
    Robot{"Gale of Thorns", 6, 3100}, Robot{"Hollis", 5, 2900},    Robot{"Isolde Vane", 4, 1800},
    Robot{"Juniper", 4, 2600},        Robot{"Kestrel", 3, 1500},   Robot{"Lark Ashby", 2, 900},
};
// Raised before each use, so the twelve players get the ids 900001 to 900012.
constexpr std::int64_t kRobotIds = 900000;

// ---- The timetable and the records

proto::dustWorld& worldOf(Account& account) {
    auto& world = account.server().world().state<proto::dustWorld>();
    // The timetable is built on first use only. A list that is already there, such as one set by a
    // test, is kept as it is.
    if (world.gm_list->empty()) {
        const std::int64_t start = account.now() - kOpenedBefore;
        for (const Row& row : CsvParser::getCsvList("dust")) {
            // Each row of the sheet gets the same window. From a start S the main part ends at S +
            // 2419200 and the season closes at S + 2592000.
            const std::int64_t mainEnd = start + kMainDays * kDay;
            world.gm_list.edit().push_back(
                {.id = row.id(), .stime = start, .pre_etime = mainEnd, .etime = mainEnd + kClosingDays * kDay});
        }
    }
    return world;
}

// An id that is not in the timetable is refused here, so callers need no check of their own, and
// rankingLast calls this for that check alone.
const proto::dustSeasonTime& timeOf(Account& account, std::int64_t dustID) {
    const auto& list = *worldOf(account).gm_list;
    const auto found = std::ranges::find(list, dustID, [](const proto::dustSeasonTime& time) { return *time.id; });
    require(found != list.end(), "dust_season_closed");
    return *found;
}

// Both ends count as playing. A season missing from the timetable is refused by timeOf and does
// not come back as false.
bool isPlaying(Account& account, std::int64_t dustID) {
    const auto& time = timeOf(account, dustID);
    return account.now() >= time.stime && account.now() <= time.etime;
}

// Adds a record when the account has none for this season. Use findRecord where merely looking
// must not leave a new record behind.
proto::dustSeasonRecord& recordOf(Account& account, std::int64_t dustID) {
    return findOrAdd(account.state<proto::dustState>().list, &proto::dustSeasonRecord::base_id, dustID);
}

// Null when the account has no record of the season. The ranking relies on this to read other
// accounts without adding anything to them.
proto::dustSeasonRecord* findRecord(Account& account, std::int64_t dustID) {
    return find(account.state<proto::dustState>().list, &proto::dustSeasonRecord::base_id, dustID);
}

// The message holds a copy of this one season's record, so call it after the last change; later
// edits would not reach the client.
void pushRecord(Account& account, const proto::dustSeasonRecord& record) {
    account.push(proto::dust_sync{.list = std::vector{record}});
}

void queryDust(Account& account, const proto::dust_query&, proto::dust_query::Reply& reply) {
    reply.list = account.state<proto::dustState>().list;
    reply.gm_list = worldOf(account).gm_list;
}

// The prepare stage already sets max_level to 1, so 1 alone does not count as having played. Going
// on from floor 1 to floor 2 does.
bool hasPlayed(const proto::dustSeasonRecord& record) {
    return record.max_level > 1 || record.level_time > 0;
}

// Any pos other than 1 or 2 lands on the third slot, so callers must check or bound pos first. The
// places behind a slot are numbered 1 and 2.
Field<std::int64_t>& subField(proto::dustSeasonRecord& record, int pos, int index) {
    switch (pos) {
    case 1: return record.hero1[index];
    case 2: return record.hero2[index];
    default: return record.hero3[index];
    }
}

/// The health a substitute carries; -1 is full.
Field<std::int64_t>& subHpField(proto::dustSeasonRecord& record, int pos, int index) {
    // The mapping of pos has to match subField, because a substitute and its health sit in two
    // parallel fields under the same pos and index.
    switch (pos) {
    case 1: return record.hero_hp1[index];
    case 2: return record.hero_hp2[index];
    default: return record.hero_hp3[index];
    }
}

// ---- Runs

/// The account's place in the season's ranking; 0 when it is not ranked.
std::int64_t currentRank(Account& account, std::int64_t dustID);

/// The open run, which must be a stage of that dust type; its stage id is the season.
proto::dungeonRun dustRun(Account& account, int stageType) {
    // Taken by value on purpose of use: enterDust and next still read the season from this copy
    // after endRun has closed the run.
    const proto::dungeonRun run = openRun(account).run;
    require(run.type == RunType::STAGE && run.stage_type == stageType, "dust_not_in");
    return run;
}

/// A stage run of the season, with the season as its stage id, and the card's mutation and terrain.
proto::dungeonRun openStage(Account& account, std::int64_t dustID, int stageID, int stageType,
                            const DustStage::Card& card = {}) {
    proto::dungeonRun reply = startStage(account, stageID, stageType);
    auto& run = openRun(account).run.edit();
    // The saved run and the reply are separate objects. Both get the same changes, or the client
    // would show a different season, mutation or terrain from the one saved.
    for (proto::dungeonRun* each : {&run, &reply}) {
        each->stage_id = dustID;
        // An id of 0 means the card has none; type and id are then both left as startStage set
        // them.
        if (card.mutateID != 0) {
            each->mutate_type = RunType::STAGE;
            each->mutate_id = card.mutateID;
        }
        if (card.terrainID != 0) {
            each->terrain_type = RunType::STAGE;
            each->terrain_id = card.terrainID;
        }
    }
    return reply;
}

/// Leaves whatever dust run is open; a floor is left safely, with its finds.
void leaveDustRun(Account& account) {
    if (!account.state<proto::runSave>().run.has()) return;
    const proto::dungeonRun run = openRun(account).run;
    // A run of some other kind is refused here, not ended, so preparing for dust cannot throw away
    // a run elsewhere in the game.
    require(run.type == RunType::STAGE &&
                (run.stage_type == StageType::DUST || run.stage_type == StageType::DUST_PREPARE),
            "dungeon_already_in");
    endRun(account, true);
}

// The level is that of the floor about to open, not the one being left. The draw reads the
// record's cooldown, so it has to come before countCooldown changes it.
DustStage::Card drawCard(const proto::dustSeasonRecord& record, double seed, bool isEnter, int enterIndex, int level) {
    const Row season = rowOf("dust", record.base_id);
    // A boss floor offers a single card, so only index 1 passes there; other floors accept 1 up to
    // the season's stage count.
    const int cards = DustStage::checkBossStage(season.id(), level) ? 1 : DustStage::getStageNum(season);
    require(enterIndex >= 1 && enterIndex <= cards);
    return DustStage::getStageName({.spCd = *record.sp_cd,
                                    .season = season,
                                    .seed = seed,
                                    .isEnter = isEnter,
                                    .enterIndex = enterIndex,
                                    .level = level},
                                   InfoDungeon::getStageMutate);
}

/// The cooldown counts the floors down; a special floor starts it again.
void countCooldown(proto::dustSeasonRecord& record, const DustStage::Card& card, bool isEnter, double seed) {
    const Row season = rowOf("dust", record.base_id);
    // Entering drops whatever cooldown the last run left and draws a new one from the run's seed.
    // If that gives 4 and the first card is an ordinary one, the code below goes on to store 3.
    if (isEnter) {
        Random fresh(seed);
        record.sp_cd = SheetUtil::getInteger(season["sp_cd_init"], fresh);
    }
    // The restart value is kept whole, without this floor being counted off. Drawing with seed + 1
    // keeps it apart from the entry draw above, which uses the seed itself.
    if (card.isSp) {
        Random again(seed + 1);
        record.sp_cd = SheetUtil::getInteger(season["sp_cd_init"], again);
    } else if (record.sp_cd > 0) {
        // Stops at 0 and stays there until a special card is drawn or the dust is entered anew.
        record.sp_cd = record.sp_cd - 1;
    }
}

void takeSpeedup(Account& account, proto::dustSeasonRecord& record, std::int64_t speedup) {
    // Only the value 1 asks for the item; anything else costs nothing and leaves the floors still
    // carried alone.
    if (speedup != 1) return;
    pay(account, {{configured("speedup_item"), 1}});
    // Set, not added: a record with 1 floor left goes to 3, not to 4.
    record.speedup_life = kSpeedupFloors;
}

/// The samples are the team as it stands when the season's prepare stage is entered.
void takeSamples(Account& account, proto::dustSeasonRecord& record) {
    for (const proto::heroInfo& hero : teamOf(account)) {
        // Only an empty sample is filled. A hero recorded for a slot stays the sample of that
        // season even if the player prepares again with another team.
        if (hero.pos >= 1 && hero.pos <= 3 && record.hero[*hero.pos] == 0) record.hero[*hero.pos] = *hero.id;
    }
}

void prepare(Account& account, const proto::dust_prepare& request, proto::dust_prepare::Reply& reply) {
    const Row season = rowOf("dust", request.base_id);
    require(isPlaying(account, request.base_id), "dust_season_closed");
    require(teamOf(account).size() >= 3, "team_not_full");
    // Comes after the checks, so a request refused for its season or its team leaves the open run
    // untouched.
    leaveDustRun(account);
    auto& record = recordOf(account, request.base_id);
    // A new record holds 0, while floors are counted from 1. Records that are already further
    // along keep their values.
    if (record.curr_level == 0) record.curr_level = 1;
    if (record.max_level == 0) record.max_level = 1;
    takeSamples(account, record);
    reply.dungeon_result =
        openStage(account, request.base_id, season.integer("prepare_stage"), StageType::DUST_PREPARE);
    pushRecord(account, record);
}

void enterDust(Account& account, const proto::dust_enter& request, proto::dust_enter::Reply& reply) {
    const proto::dungeonRun run = dustRun(account, StageType::DUST_PREPARE);
    require(isPlaying(account, run.stage_id), "dust_season_closed");
    auto& record = recordOf(account, run.stage_id);
    // Any floor already reached may be entered again: with a max_level of 7, levels 1 to 7 pass
    // and 8 is refused.
    require(request.level >= 1 && request.level <= std::max<std::int64_t>(1, record.max_level), "dust_level_wrong");
    // The prepare run's seed decides the first card and the cooldown, so it is read before that
    // run is ended below.
    const double seed = static_cast<double>(*run.seed);
    const DustStage::Card card = drawCard(record, seed, true, 1, static_cast<int>(*request.level));
    takeSpeedup(account, record, request.speedup);
    countCooldown(record, card, true, seed);
    // The prepare run has to be closed before openStage starts the floor. The season is still
    // known from the copy in run.
    endRun(account, true);
    record.curr_level = request.level;
    reply.dungeon_result = openStage(account, run.stage_id, card.stageName, StageType::DUST, card);
    pushRecord(account, record);
    countDustTask(account, "enter");
}

// Event numbers start at 1. One outside the map's list is not refused but falls back to the fixed
// seed.
double seedOfEvent(Account& account, std::int64_t mapIndex, std::int64_t eventIndex) {
    const MapEventList events = eventsOf(account, static_cast<int>(mapIndex));
    if (eventIndex < 1 || eventIndex > std::ssize(events)) return kNoEventSeed;
    return events[eventIndex - 1]->seed;
}

void next(Account& account, const proto::dust_next& request, proto::dust_next::Reply& reply) {
    const proto::dungeonRun run = dustRun(account, StageType::DUST);
    require(isPlaying(account, run.stage_id), "dust_season_closed");
    auto& record = recordOf(account, run.stage_id);
    // A successful step moves curr_level on, so the same request sent twice fails the second time
    // and cannot pay the floor's drop again.
    require(request.curr_level == record.curr_level, "dust_level_wrong");
    const int level = static_cast<int>(*record.curr_level);
    // The events belong to the open run, so the seed must be read before endRun.
    const double seed = seedOfEvent(account, request.map_index, request.event_index);
    // Leaving floor 4 draws the card of floor 5, while the drop and the boss check below still use
    // floor 4.
    const DustStage::Card card = drawCard(record, seed, false, static_cast<int>(*request.enter_index), level + 1);

    // The floor left pays what its stage drops, and a boss floor counts its boss as beaten.
    const Row left = CsvParser::getCsvData("stage", run.dungeon_id);
    if (const int drop = left.integer("drop_id"); drop != 0) reply.rewards = grantDrop(account, drop, {.level = level});
    const bool isBoss = DustStage::checkBossStage(static_cast<int>(*run.stage_id), level).has_value();
    // The maximum keeps a deeper boss on record when the player goes back and beats one higher up.
    if (isBoss) record.boss_level = std::max<std::int64_t>(record.boss_level, level);
    // Read while the run is still open, since endRun closes the run that holds start_time.
    const std::int64_t used = account.now() - openRun(account).start_time;
    // While floors are still carried, the wish for another item is ignored and nothing is paid.
    if (request.speedup == 1 && record.speedup_life <= 0) takeSpeedup(account, record, 1);
    // The floor being left uses up one, also right after buying: from 0 the item sets 3 and this
    // line stores 2.
    if (record.speedup_life > 0) record.speedup_life = record.speedup_life - 1;
    countCooldown(record, card, false, seed);
    endRun(account, true);

    record.curr_level = level + 1;
    // Only a new depth counts. Going from 5 to 6 with a max_level of 5 adds the time spent on
    // floor 5; with a max_level of 9 neither the depth nor the time changes.
    if (record.curr_level > record.max_level) {
        record.max_level = record.curr_level;
        record.level_time = record.level_time + used;
    }
    reply.dungeon_result = openStage(account, run.stage_id, card.stageName, StageType::DUST, card);
    reply.level = level;
    // Worked out after the record was raised, so the rank already reflects this floor. The level
    // in the reply is the floor just left.
    reply.ranking = currentRank(account, run.stage_id);
    pushRecord(account, record);
    countDustTask(account, "enter");
    if (isBoss) countDustTask(account, "boss");
    // Reports the deepest floor ever reached, so replaying higher floors does not report a smaller
    // number.
    reachDustTask(account, "floor", record.max_level);
}

// ---- Substitutes

bool isOnTrip(Account& account, HeroId id) {
    for (const proto::travelInfo& trip : *account.state<proto::travelState>().list) {
        for (int slot = 1; slot <= 3; ++slot) {
            if (trip.hero[slot] == id) return true;
        }
    }
    return false;
}

// Where windows overlap, the first season in the list wins. That is the case throughout the
// timetable worldOf builds, where all seasons share one window.
std::int64_t currentSeason(Account& account) {
    for (const proto::dustSeasonTime& time : *worldOf(account).gm_list) {
        if (account.now() >= time.stime && account.now() <= time.etime) return time.id;
    }
    refuse("dust_season_closed");
}

void setSubs(Account& account, const proto::dust_sub_hero& request, proto::dust_sub_hero::Reply&) {
    auto& record = recordOf(account, currentSeason(account));
    // Kept across all three slots, so one hero cannot stand behind two of them.
    std::vector<HeroId> seen;
    for (int pos = 1; pos <= 3; ++pos) {
        // The request names its fields by slot; this starts with slot 1, and the next two lines
        // swap in the fields of slot 2 or 3.
        const Field<std::int64_t>* asked[] = {&request.hero1[1], &request.hero1[2]};
        if (pos == 2) asked[0] = &request.hero2[1], asked[1] = &request.hero2[2];
        if (pos == 3) asked[0] = &request.hero3[1], asked[1] = &request.hero3[2];
        for (int index = 1; index <= 2; ++index) {
            const HeroId id = asked[index - 1]->get();
            if (id != 0) {
                // A hero with a team position, or one away on a trip, cannot be a substitute. An
                // id of 0 skips these checks and empties the place.
                require(heroOf(account, id).pos == 0 && !isOnTrip(account, id), "dust_sub_busy");
                require(std::ranges::count(seen, id) == 0, "dust_sub_twice");
                seen.push_back(id);
            }
            // A hero new to its place comes at full health.
            if (subField(record, pos, index) != id || id == 0) subHpField(record, pos, index) = -1;
            // Written after the comparison above, which still needs the old hero to tell a
            // newcomer from one that keeps its health.
            subField(record, pos, index) = id;
        }
    }
    pushRecord(account, record);
}

/// The substitute takes the slot, and the hero that stood there takes the substitute's place.
void subOn(Account& account, const proto::dust_sub_on& request, proto::dust_sub_on::Reply&) {
    require(request.pos >= 1 && request.pos <= 3 && request.index >= 1 && request.index <= 2);
    const proto::dungeonRun run = dustRun(account, StageType::DUST);
    auto& record = recordOf(account, run.stage_id);
    Field<std::int64_t>& place = subField(record, static_cast<int>(*request.pos), static_cast<int>(*request.index));
    require(place != 0, "dust_sub_none");
    // Fetched now, because place is overwritten with the leaving hero further down.
    proto::heroInfo& sub = heroOf(account, place);
    const auto team = teamOf(account);
    const auto onDuty = std::ranges::find(team, *request.pos, [](const proto::heroInfo& hero) { return *hero.pos; });
    // The run keeps health by slot: the hero that leaves carries its own away, and the one that comes brings its.
    proto::runSave& save = openRun(account);
    Field<std::int64_t>& slotHp = save.hero_hp[static_cast<int>(*request.pos)];
    Field<std::int64_t>& carried = subHpField(record, static_cast<int>(*request.pos), static_cast<int>(*request.index));
    // Copied out before carried is overwritten with the leaving hero's health. A field that was
    // never set counts as full.
    const std::int64_t coming = carried.has() ? *carried : -1;
    // A substitute that fell in the run stays off duty; -1 is full health.
    require(coming != 0, "dust_sub_dead");
    if (onDuty != team.end()) {
        proto::heroInfo& leaving = heroOf(account, onDuty->id);
        leaving.pos = 0;
        place = *leaving.id;
        // An unset slot means full health and becomes -1. A fallen hero is stored as 0, which the
        // check above refuses if the player later tries to bring it back in.
        carried = slotHp.has() ? std::max<std::int64_t>(0, slotHp) : -1;
        pushHero(account, leaving);
    } else {
        // Nobody stood in the slot, so nobody moves to the bench and the place becomes free.
        place = 0;
        carried = -1;
    }
    if (coming < 0) {
        // Clearing is how the slot says full health. If a hero with 300 left makes way for a fresh
        // substitute, carried becomes 300 and the slot is cleared.
        slotHp.clear();
    } else {
        slotHp = coming;
    }
    sub.pos = request.pos;
    pushHero(account, sub);
    pushRecord(account, record);
    // Tells the client the new health by slot; the hero and record messages above do not carry the
    // run's hero_hp.
    account.push(proto::convert<proto::dungeon_sync_hero_hp>(save));
}

void subFix(Account& account, const proto::dust_sub_fix&, proto::dust_sub_fix::Reply& reply) {
    reply.changed = 0;
    // Goes through the records of all seasons, not just the one being played.
    for (proto::dustSeasonRecord& record : account.state<proto::dustState>().list.edit()) {
        bool changed = false;
        for (int pos = 1; pos <= 3; ++pos) {
            for (int index = 1; index <= 2; ++index) {
                Field<std::int64_t>& place = subField(record, pos, index);
                if (place == 0) continue;
                const auto& heroes = *account.state<proto::heroState>().heroes;
                const bool owned = std::ranges::count(heroes, *place, [](const auto& hero) { return *hero.id; }) > 0;
                // A place is kept only if its hero is still in the account and not on a trip.
                // Anything else is emptied, and the client is told through changed.
                if (owned && !isOnTrip(account, place)) continue;
                place = 0;
                changed = true;
            }
        }
        if (changed) {
            reply.changed = 1;
            pushRecord(account, record);
        }
    }
}

// ---- The ranking

struct Ranked {
    proto::dustRankEntry entry;
    // Stays 0 for the made-up players. Looking up an account goes by this, not by the user_id
    // shown in the entry.
    std::int64_t accountId = 0;
};

/// Deepest floor first, then the shorter time, then the lower id.
std::vector<Ranked> rankingOf(Account& account, std::int64_t dustID) {
    std::vector<Ranked> all;
    for (Account* other : account.server().accounts()) {
        const auto* record = findRecord(*other, dustID);
        // Accounts that never played the season, or only prepared for it, are left out of the
        // ranking.
        if (!record || !hasPlayed(*record)) continue;
        const auto& user = other->state<proto::userInfo>();
        all.push_back({{.user_id = other->id(),
                        .name = user.nickname.empty() ? other->name() : *user.nickname,
                        .lang = user.nicklang,
                        .score = record->max_level * 100,
                        .head = user.head,
                        .head_frame = user.head_frame,
                        .level = record->max_level,
                        .level_time = record->level_time},
                       other->id()});
    }
    std::int64_t robotId = kRobotIds;
    for (const Robot& robot : kRobots) {
        all.push_back({{.user_id = ++robotId,
                        .name = robot.name,
                        .score = robot.level * 100,
                        .level = robot.level,
                        .level_time = robot.levelTime},
                       0});
    }
    // Of two players on floor 12 with times 6100 and 5000, the one with 5000 comes first. The id
    // settles what is still equal, so the order is the same on every rebuild.
    std::ranges::stable_sort(all, [](const Ranked& a, const Ranked& b) {
        if (a.entry.level != b.entry.level) return a.entry.level > b.entry.level;
        if (a.entry.level_time != b.entry.level_time) return a.entry.level_time < b.entry.level_time;
        return a.entry.user_id < b.entry.user_id;
    });
    // Places run from 1 without gaps or shared ranks, so the entry of rank r sits at index r - 1,
    // which rankingPage relies on.
    for (std::size_t index = 0; index < all.size(); ++index) all[index].entry.rank = static_cast<int>(index) + 1;
    return all;
}

// Gives 0 for an account that is not in the list; callers treat that as unranked.
std::int64_t rankOf(const std::vector<Ranked>& all, const Account& account) {
    const auto found = std::ranges::find(all, account.id(), &Ranked::accountId);
    return found != all.end() ? *found->entry.rank : 0;
}

std::int64_t currentRank(Account& account, std::int64_t dustID) {
    return rankOf(rankingOf(account, dustID), account);
}

/// The season that has begun last, over or not; the first of the timetable before any has.
std::int64_t rankedSeason(Account& account) {
    const auto& list = *worldOf(account).gm_list;
    require(!list.empty(), "dust_season_closed");
    const proto::dustSeasonTime* chosen = &list.front();
    for (const proto::dustSeasonTime& time : list) {
        // The strict comparison keeps the earlier entry when two seasons start at the same moment.
        if (time.stime <= account.now() && time.stime > chosen->stime) chosen = &time;
    }
    return chosen->id;
}

// The amount includes the made-up players. An account without a place gets no self_rank at all,
// not a 0.
void rankingStart(Account& account, const proto::dust_ranking_start&, proto::dust_ranking_start::Reply& reply) {
    const auto all = rankingOf(account, rankedSeason(account));
    reply.amount = static_cast<std::int64_t>(all.size());
    if (const auto rank = rankOf(all, account)) reply.self_rank = rank;
}

void rankingPage(Account& account, const proto::dust_ranking& request, proto::dust_ranking::Reply& reply) {
    require(request.start_index >= 1 && request.start_index <= configured("dust_ranking_look_num"));
    const auto all = rankingOf(account, rankedSeason(account));
    reply.list.edit();
    // A start of 11 asks for ranks 11 to 15; with 14 entries in the ranking the page ends after
    // 14.
    for (std::int64_t rank = request.start_index; rank < request.start_index + kPage; ++rank) {
        if (rank > std::ssize(all)) break;
        reply.list.edit().push_back(all[rank - 1].entry);
    }
}

void rankingLast(Account& account, const proto::dust_ranking_last& request, proto::dust_ranking_last::Reply& reply) {
    // Called only to refuse a season the timetable does not know; the result is not needed.
    timeOf(account, request.dust_id);
    const auto all = rankingOf(account, request.dust_id);
    reply.amount = static_cast<std::int64_t>(all.size());
    if (const auto rank = rankOf(all, account)) reply.self_rank = rank;
}

// ---- The settlement

int passLevelOf(const proto::dustSeasonRecord& record) {
    std::vector<Row> rows = CsvParser::getCsvList("dust_pass_gift", {.filters = {{"pass_id", *record.base_id}}});
    // The loop below spends exp row by row, so the rows have to come in order of id.
    std::ranges::stable_sort(rows, {}, [](const Row& row) { return row.id(); });
    std::int64_t exp = record.exp;
    int level = 0;
    for (const Row& row : rows) {
        // Each row costs its own next_exp. With 250 exp and rows of 100 and 200, the first leaves
        // 150 and the second would leave -50, so the first row's level stands. Ending at exactly 0
        // still reaches the row.
        exp -= row.integer("next_exp");
        if (exp < 0) break;
        level = row.integer("pass_level");
    }
    return level;
}

// Reads the numbered pairs of item and amount columns of one tier into a single list.
std::vector<ItemCount> rewardsOf(const Row& tier) {
    std::vector<ItemCount> items;
    for (const Row& part : SheetUtil::getColumnList(tier, {"reward_item_", "reward_num_"}, {"id", "num"}))
        items.push_back({part.integer("id"), part.integer("num")});
    return items;
}

/// The tier of one measure that a value reaches: the highest pass level not above it, or the best rank tier that
/// holds it (the 0 tier for one who played without reaching any).
Row tierOf(int type, std::int64_t value) {
    Row best;
    for (const Row& row : CsvParser::getCsvList("dust_season_reward", {.filters = {{"type", type}}})) {
        const std::int64_t bound = row.integer("value");
        // Type 1 is the pass level and needs a bound at or below the value. For a rank the bound
        // is an upper limit, so rank 37 fits the 100 tier but not the 10 tier. A bound of 0 holds
        // for everyone, also for the unranked.
        const bool holds = type == 1 ? bound <= value : (bound == 0 ? true : value > 0 && value <= bound);
        if (!holds) continue;
        // Among pass tiers the highest bound wins: level 7 with bounds 1, 5 and 10 gets the 5
        // tier. Among rank tiers the smallest bound above 0 wins, and the 0 tier gives way to any
        // other that holds.
        const bool better =
            !best || (type == 1 ? bound > best.integer("value")
                                : (best.integer("value") == 0) || (bound != 0 && bound < best.integer("value")));
        if (better) best = row;
    }
    return best;
}

/// Settles a season that is over, once: every answer marks it, with rewards or without.
void checkSeason(Account& account, const proto::dust_check_season& request, proto::dust_check_season::Reply& reply) {
    // Looks without adding, so asking about a season the account never joined is refused and
    // leaves no record.
    auto* record = findRecord(account, request.dust_id);
    require(record != nullptr, "dust_no_record");
    const auto& time = timeOf(account, request.dust_id);
    // Strictly later than etime, which is when isPlaying turns false, so no floor can be played
    // once rewards have been worked out.
    if (record->season_rewarded == 0 && account.now() > time.etime && hasPlayed(*record)) {
        const int level = passLevelOf(*record);
        const std::int64_t rank = rankOf(rankingOf(account, request.dust_id), account);
        std::vector<ItemCount> items;
        // The pass level and the final rank are rewarded side by side. A measure without a fitting
        // tier yields an empty row and is passed over, and the rest goes out in one grant.
        for (const Row& tier : {tierOf(1, level), tierOf(2, rank)}) {
            if (!tier) continue;
            const auto some = rewardsOf(tier);
            items.insert(items.end(), some.begin(), some.end());
        }
        reply.level = level;
        reply.ranking = rank;
        reply.rewards = grant(account, items);
    }
    record->season_rewarded = 1;
    pushRecord(account, *record);
}

// ---- Bosses and mirror skills

void bossDaily(Account& account, const proto::dust_boss_daily& request, proto::dust_boss_daily::Reply& reply) {
    auto& record = recordOf(account, request.dust_id);
    // One claim per refresh period covers all bosses together. The time of the last claim is
    // compared using the server's zone offset.
    require(RefreshManager::checkTimePassed(RT::DUST_BOSS_REWARD, static_cast<double>(account.now()),
                                            static_cast<double>(*record.boss_daily),
                                            account.server().options().zoneOffset),
            "dust_boss_claimed");
    std::vector<ItemCount> items;
    for (const Row& boss : CsvParser::getCsvList("dust_boss", {.filters = {{"dust_id", *request.dust_id}}})) {
        // With a boss_level of 10, the bosses of floors 5 and 10 pay and the one of floor 15 does
        // not.
        if (boss.integer("dust_level") > record.boss_level) continue;
        const std::vector<ItemCount> daily = InfoDust::getBossRewardCell(boss["daily_reward_display"]);
        items.insert(items.end(), daily.begin(), daily.end());
    }
    // Checked before the time is stored, so asking without a beaten boss does not use up the
    // claim.
    require(!items.empty(), "dust_boss_none");
    record.boss_daily = account.now();
    reply.rewards = grant(account, items);
    pushRecord(account, record);
}

void mirrorUp(Account& account, const proto::dust_mirror_lvup& request, proto::dust_mirror_lvup::Reply&) {
    require(request.group >= 1 && request.group <= 8);
    auto& record = recordOf(account, request.dust_id);
    const std::int64_t level = record.mirror.get(static_cast<int>(*request.group));
    // The row of a level holds what it takes to go on to the next.
    Row current;
    // Only its existence matters: without a row for the next level the skill is at its top.
    Row next;
    for (const Row& row : CsvParser::getCsvList("dust_mirror_skill", {.filters = {{"dust_id", *request.dust_id}}})) {
        if (row.integer("group") != request.group) continue;
        if (row.integer("level") == level) current = row;
        if (row.integer("level") == level + 1) next = row;
    }
    require(current && next, "dust_mirror_max");
    std::vector<ItemCount> cost;
    for (const Row& part : SheetUtil::getColumnList(current, {"mat_id_", "mat_num_"}, {"id", "num"}))
        cost.push_back({part.integer("id"), part.integer("num")});
    // The price comes from the row of the present level. Going from 2 to 3 pays what row 2 lists
    // and needs a row 3 to exist.
    pay(account, cost);
    record.mirror[static_cast<int>(*request.group)] = level + 1;
    pushRecord(account, record);
}

// ---- The dust shop, in the season's prepare stage

void shopList(Account& account, const proto::dust_shop_list&, proto::shopGoods& reply) {
    const proto::dungeonRun run = dustRun(account, StageType::DUST_PREPARE);
    auto& record = recordOf(account, run.stage_id);
    // The next refresh is stored and pushed only once the old one has passed; opening the shop
    // again before then leaves the record alone.
    if (account.now() >= record.shop_refresh_time) {
        record.shop_refresh_time = static_cast<std::int64_t>(RefreshManager::getNextTime(
            RT::DUST_SHOP, static_cast<double>(account.now()), account.server().options().zoneOffset));
        pushRecord(account, record);
    }
    reply = listShelf(account, account.state<proto::dustShelf>(), "dust_shop");
}

void shopBuy(Account& account, const proto::dust_shop_buy& request, proto::shopPurchase& reply) {
    const proto::dungeonRun run = dustRun(account, StageType::DUST_PREPARE);
    const auto& record = recordOf(account, run.stage_id);
    const Row goods = rowOf("dust_shop", request.shop_id);
    // Goods are bound to the deepest floor reached, not to the current one. With limits of 5 and
    // 10 they can be bought at a max_level of 5 through 10, both included.
    require(record.max_level >= goods.integer("dust_level_min") && record.max_level <= goods.integer("dust_level_max"),
            "shop_sold_out");
    reply = buyFromShelf(account, account.state<proto::dustShelf>(), "dust_shop", static_cast<int>(*request.shop_id),
                         *request.num);
    // Counts one purchase per request, whatever the number of goods bought.
    countDustTask(account, "buy");
}

}

// Ties each request type to its handler; a new request needs its line here to be answered.
void addDust(Server& server) {
    server.on<proto::dust_query>(queryDust);
    server.on<proto::dust_prepare>(prepare);
    server.on<proto::dust_enter>(enterDust);
    server.on<proto::dust_next>(next);
    server.on<proto::dust_sub_hero>(setSubs);
    server.on<proto::dust_sub_on>(subOn);
    server.on<proto::dust_sub_fix>(subFix);
    server.on<proto::dust_ranking_start>(rankingStart);
    server.on<proto::dust_ranking>(rankingPage);
    server.on<proto::dust_ranking_last>(rankingLast);
    server.on<proto::dust_check_season>(checkSeason);
    server.on<proto::dust_boss_daily>(bossDaily);
    server.on<proto::dust_mirror_lvup>(mirrorUp);
    server.on<proto::dust_shop_list>(shopList);
    server.on<proto::dust_shop_buy>(shopBuy);
}

}

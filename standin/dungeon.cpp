/*
 * Keeps an account's open run in its runSave state and answers the requests that enter, continue,
 * describe and end it. A trip starts in beginTrip, gets its maps from openMaps and ends in
 * closeRun; going down a layer or moving on to another stage calls openMaps again without
 * beginTrip, so start time, mana and result carry over. Maps and events are not stored: they are
 * worked out again from the run's seeds, and just the saved events, team and counters are kept.
 * While the party is in a gap stage, the layer's run, events and team wait in waitingLayer and
 * openRun gives the gap.
 */
#include "standin/dungeon.h"

#include "base/json.h"
#include "base/md5.h"
#include "base/wire/record.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "proto/gm.h"
#include "rules/event_draws.h"
#include "rules/rantile.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/abyss.h"
#include "standin/actv_stage.h"
#include "standin/bag.h"
#include "standin/dungeon_loot.h"
#include "standin/equip.h"
#include "standin/errands.h"
#include "standin/frame/server.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/naraka.h"
#include "standin/online.h"
#include "standin/records.h"
#include "standin/tower.h"
#include "standin/union.h"
#include "standin/wild.h"

namespace standin {
namespace {

using InfoDungeon::ExitKind;

/// The view's size moves a floor's rooms, but changes none of its events.
constexpr ViewSize kAnyView{1136, 640};
/// More than any support caster holds: a run begins with full mana.
constexpr int kFullMana = 100000;

std::int64_t rollSeed(Account& account) {
    return account.server().roll(1, RunPlan::kMaxSeed);
}

// Map indices count from 1, here and in the events' records. The plan must still give as many maps
// as the run has seeds, since the two lists are matched by position.
Ref<const MapFile> mapFileOf(const proto::dungeonRun& run, int mapIndex) {
    const auto maps = RunPlan::mapsOf(identityOf(run));
    require(mapIndex >= 1 && mapIndex <= std::ssize(maps) && maps.size() == run.map_seeds.size());
    return Rantile::getMapData(maps[mapIndex - 1], run.map_seeds.at(mapIndex - 1), kAnyView);
}

/// Changes when the pack changes the run's maps.
std::string versionOf(const proto::dungeonRun& run) {
    const auto maps = RunPlan::mapsOf(identityOf(run));
    // mapFileOf refuses a run whose number of maps no longer fits its seeds. Returning early lets
    // checkVersion handle such a run instead of failing on it.
    if (maps.size() != run.map_seeds.size()) return {};
    std::string described;
    for (int index = 1; index <= std::ssize(maps); ++index) {
        for (const MapEventData& event : mapFileOf(run, index)->eventData) described += event.tag + event.info;
    }
    return Md5::hex(described);
}

/// For each map an object of what `describe` makes of its events, by their index.
std::string eventsAsJson(const proto::runSave& save, Value (*describe)(const proto::savedEvent&)) {
    // One object per map, even for a map without saved events, so that a position in the array
    // stands for a map. An event with map_index 2 and event_index 5 goes into the second object
    // under the key "5".
    Value::Array maps(save.run->map_seeds.size(), Value::object());
    for (const proto::savedEvent& event : save.events)
        checkedAt(maps, event.map_index - 1).set(std::to_string(event.event_index), describe(event));
    return Json::encode(maps);
}

Value progressOf(const proto::savedEvent& event) {
    Value entry = Value::object({{"fin", *event.fin}});
    // The key is left out when the event has no choice recorded, so that absence stays distinct
    // from a recorded value.
    if (event.set_index.has()) entry.set("set_index", *event.set_index);
    return entry;
}

Value relicsOf(const proto::savedEvent& event) {
    Value::Array relics;
    for (const proto::relicInfo& relic : event.relics) relics.push_back(proto::toValue(relic));
    return relics;
}

proto::dungeonGap describeGap(const proto::runSave& gap) {
    return {gap.run->dungeon_id, gap.run->map_seeds, eventsAsJson(gap, progressOf), eventsAsJson(gap, relicsOf)};
}

/// The run as it is once the party has left the gap stage, if it is in one.
proto::runSave withoutGap(Account& account) {
    // A copy, so the stored state stays as it is. Outside a gap it is the open run itself, which
    // may also be absent; callers that need one must check.
    proto::runSave save = account.state<proto::runSave>();
    if (!isInGap(account)) return save;
    const proto::waitingLayer& layer = account.state<proto::waitingLayer>();
    // Shrines gained in the gap belong to the party, so they are taken out before the layer's run
    // overwrites the gap's. The start time, mana and result are not swapped, since both share
    // them.
    const auto shrines = save.run->shrine;
    save.run = layer.run;
    save.run.edit().shrine = shrines;
    save.events = layer.events;
    save.team = layer.team;
    return save;
}

void leaveGap(Account& account) {
    // The order matters: withoutGap reads waitingLayer, and clearing that first would lose the
    // layer. Outside a gap both lines change nothing of note, so closeRun can call this
    // unconditionally.
    account.state<proto::runSave>() = withoutGap(account);
    account.state<proto::waitingLayer>() = {};
}

/// The reply that enters the run as it stands.
proto::dungeonRun describeRun(Account& account) {
    // Also serves as the check for an open run, since pushParty goes through openRun and refuses
    // without one. The code below relies on that when it reads the run's fields.
    pushParty(account);
    const proto::runSave save = withoutGap(account);
    proto::dungeonRun run = save.run;
    run.events = eventsAsJson(save, progressOf);
    run.relic = eventsAsJson(save, relicsOf);
    run.time_used = account.now() - save.start_time;
    run.autopick_curr = account.now() < account.state<proto::abyssProgress>().autopick_time;
    if (save.team.has()) run.team_state = proto::toJson(*save.team);
    // The reply describes the waiting layer, with the gap added on top of it, so a client that
    // recovers inside a gap gets both.
    if (isInGap(account)) proto::merge(run, describeGap(openRun(account)));
    return run;
}

void beginTrip(Account& account) {
    auto& save = account.state<proto::runSave>();
    // Must come before the assignment below, which wipes the whole saved state, including the
    // finds of a run still open.
    require(!save.run.has(), "dungeon_already_in");
    save = {.start_time = account.now(), .modao_mp = kFullMana};
    // The progress at the start of the trip is noted now, because reachLayer may raise it before
    // the result is sent.
    save.result.edit().enter_max_layer = account.state<proto::abyssProgress>().abyss_max_layer;
    packBag(account);
}

/// Seeds the maps of a run, or of its next layer.
void openMaps(Account& account, proto::dungeonRun run) {
    const auto& progress = account.state<proto::abyssProgress>();
    // identityOf needs abyss_seed, and the rows and maps below follow from the identity. The
    // caller must already have filled in type and dungeon_id, and quest_id where there is one.
    run.seed = progress.seed;
    run.abyss_seed = progress.abyssSeed;
    run.session = account.server().newId();
    run.level = RunPlan::rowsOf(identityOf(run)).run.integer("level", 1);
    // The number of maps is settled before the seeds are drawn, one for each map. versionOf
    // compares these counts, so it has to come after both steps.
    run.map_seeds.edit().resize(RunPlan::mapsOf(identityOf(run)).size());
    for (auto& seed : run.map_seeds.edit()) seed = rollSeed(account);

    auto& save = account.state<proto::runSave>();
    save.version = versionOf(run);
    save.run = run;
    // Saved events are found by map and event index, which would otherwise match unrelated events
    // on the new maps. The team state of the old maps goes too.
    save.events.clear();
    save.team.clear();

    int packs = 0;
    for (int index = 1; index <= std::ssize(run.map_seeds); ++index) {
        // eventsOf reads the stored run rather than the local one, so save.run must be set before
        // this loop.
        packs += std::ranges::count(eventsOf(account, index), "monster", &MapEvent::tag);
    }
    save.run.edit().pass_count = 0;
    save.run.edit().pass_total = packs;
    // A layer without monster packs counts as safe from the start. With 3 packs the run opens at 0
    // of 3 and is not yet safe.
    save.run.edit().layer_safe = packs == 0;
}

/// `trip` has what goes on from layer to layer.
void openLayer(Account& account, const Row& abyss, proto::dungeonRun trip) {
    checkLairOpened(account, abyss);
    trip.type = RunType::ABYSS;
    trip.dungeon_id = abyss.key();
    trip.abyss_layer = abyss.integer("layer");
    if (const Row mission = missionOfLayer(account, abyss.integer("layer"))) trip.mission_id = mission.id();
    // With a mutate_percent of 30, a roll of 30 mutates the layer and a roll of 31 does not. At 0
    // nothing mutates, since rolls start at 1.
    if (account.server().roll(1, 100) <= abyss.integer("mutate_percent")) trip.mutate_id = abyss.integer("mutate_id");
    openMaps(account, trip);
    advanceTutorial(account);
}

/// Absent for a layer that has no entrance.
Row rowOfLayer(Account& account, int layer) {
    const auto& progress = account.state<proto::abyssProgress>();
    const Row mission = missionOfLayer(account, layer);
    const auto picked = RunPlan::pickLayer(layer, layer >= progress.abyss_max_layer, progress.seed,
                                           mission ? mission.textIf("map_type") : std::nullopt);
    return picked ? CsvParser::getCsvData("abyss", picked->id) : Row();
}

/// For a task or a quest of the board, whose record the request names.
proto::dungeonRun enterErrand(Account& account, const proto::dungeon_enter& request) {
    // Comes first so that an account with a run open is refused before the task or quest is taken.
    beginTrip(account);
    proto::dungeonRun run = (request.type == RunType::TASK ? takeTask : takeQuest)(account, request.quest_id);
    run.type = request.type;
    run.quest_db_id = request.quest_id;
    openMaps(account, run);
    return describeRun(account);
}

/// A boss and a descent are open from the last ordinary layer before them on.
bool mayEnter(Account& account, const Row& abyss) {
    const std::int64_t deepest = account.state<proto::abyssProgress>().abyss_max_layer;
    if (abyss.integer("layer") <= deepest) return true;
    if (!InfoDungeon::isBossLayer(abyss) && !(abyss.isSet("is_akasa") && abyss.isSet("entrance"))) return false;
    // Looks for an ordinary layer strictly between the deepest one reached and this one. With a
    // deepest layer of 9, a boss on 10 has none between and is open; with 7, an ordinary row on
    // layer 8 keeps it closed.
    return std::ranges::none_of(CsvParser::getCsvRaw("abyss"), [&](const Row& row) {
        return InfoDungeon::isNormalLayer(row) && row.integer("layer") > deepest &&
               row.integer("layer") < abyss.integer("layer");
    });
}

void enter(Account& account, const proto::dungeon_enter& request, proto::dungeonRun& reply) {
    require(!teamOf(account).empty(), "dungeon_no_team");
    if (request.type == RunType::TASK || request.type == RunType::QUEST) {
        reply = enterErrand(account, request);
        return;
    }
    require(request.type == RunType::ABYSS, "dungeon_closed");
    // An akasa_level in the request selects the descent's row on that layer; without it the
    // layer's row is picked from the account's seed and progress.
    const Row abyss = request.akasa_level.has()
                          ? CsvParser::getFilteredData("abyss", {{"layer", request.layer}, {"is_akasa", 1}})
                          : rowOfLayer(account, request.layer);
    // The row is tested first, because mayEnter reads its columns.
    require(abyss && mayEnter(account, abyss), "dungeon_closed");
    if (request.speedup == 1) pay(account, {{configured("speedup_item"), 1}});
    beginTrip(account);
    proto::dungeonRun trip;
    trip.enter_layer = request.layer;
    trip.speedup = request.speedup;
    openLayer(account, abyss, trip);
    reply = describeRun(account);
}

/// The layer that the stairs of the run's layer lead to.
Row layerBelow(Account& account, const proto::dungeonRun& run, const Row& current) {
    return current.isSet("next") ? CsvParser::getCsvData("abyss", current["next"])
                                 : rowOfLayer(account, run.abyss_layer + 1);
}

void descend(Account& account, const proto::dungeon_abyss_next& request, proto::dungeonRun& reply) {
    const proto::dungeonRun run = openRun(account).run;
    // A request names the layer it leaves, so one repeated after the descent no longer matches and
    // is refused. Inside a gap the open run is a stage, which is refused here as well.
    require(run.type == RunType::ABYSS && request.layer == run.abyss_layer, "some_err");
    eventOf(account, request.map_index, request.event_index, {"go_next"});
    const Row current = CsvParser::getCsvData("abyss", run.dungeon_id);
    // An ordinary layer may be left with packs still standing, a boss layer may not. Below,
    // passLayer counts a layer just when it is safe, so running past the packs leads down without
    // that credit.
    require(run.layer_safe == 1 || !InfoDungeon::isBossLayer(current), "dungeon_not_safe");
    const Row next = layerBelow(account, run, current);
    require(static_cast<bool>(next), "dungeon_bottom");
    if (run.layer_safe == 1) passLayer(account, current, request.score);
    // Comes before openLayer, because opening the maps makes their events, and those depend on the
    // progress reached.
    reachLayer(account, next.integer("layer"), next.integer("level"));

    // A fresh run that takes over just what lasts for the whole trip. Mission, mutation, level,
    // seeds and pack counts are set anew by openLayer and openMaps.
    proto::dungeonRun trip;
    trip.enter_layer = run.enter_layer;
    trip.speedup = run.speedup;
    trip.shrine = run.shrine;
    openLayer(account, next, trip);
    reply = describeRun(account);
    reply.abyss_max_layer = account.state<proto::abyssProgress>().abyss_max_layer;
    reply.abyss_max_level = playerLevel(account);
}

/// Returns how many there were to take.
std::int64_t takeItems(Account& account, std::int64_t itemID, std::int64_t wanted) {
    std::int64_t taken = 0;
    // Walks over a copy, since takeFromBag changes the bag during the loop. For 5 wanted and slots
    // of 3 and 4, it takes 3, then 2, and returns 5.
    for (const proto::bagInfo& slot : std::vector(bagOf(account))) {
        if (slot.type != DropType::ITEM || slot.item_id != itemID || taken == wanted) continue;
        const std::int64_t num = std::min(*slot.item_num, wanted - taken);
        takeFromBag(account, {.item_id = itemID, .bag_index = slot.bag_index, .num = num});
        taken += num;
    }
    return taken;
}

bool isInBag(Account& account, std::int64_t equipID) {
    return std::ranges::count(bagOf(account), equipID, [](const auto& slot) { return *slot.equip_id; }) > 0;
}

/// What the run has put into the bag, as far as it is still there.
void loseLoot(Account& account, proto::dungeonResult& result) {
    std::vector<proto::runReward> kept;
    for (proto::runReward gain : result.reward_got) {
        if (gain.type == DropType::ITEM) {
            // The player may have used some of the find, so the loss is what could still be taken:
            // of 5 gained with 2 left in the bag, 2 are listed as lost. With none left, the find
            // appears in neither list.
            gain.num = takeItems(account, gain.id, gain.num);
            // A piece is lost when it is still in the bag and not marked as saved. The bag is
            // checked first, so equipOf is asked just for a piece that is there.
            if (gain.num > 0) result.reward_lost.edit().push_back(gain);
        } else if (isInBag(account, gain.id) && equipOf(account, gain.id).saved != 1) {
            removeEquip(account, gain.id);
            result.reward_lost.edit().push_back(gain);
        } else {
            kept.push_back(gain);
        }
    }
    result.reward_got = kept;
}

/// Binds the pieces that the run has brought. Those that were thrown away since are no gain, nor are the items that
/// were used up.
void keepGains(Account& account, proto::dungeonResult& result) {
    // Runs after loseLoot has taken its share out of reward_got, so what is kept here is what the
    // player really brings home.
    keepHeldItems(account, result.reward_got.edit());
    // Pieces no longer owned must be dropped before the loop below, which looks up each remaining
    // one to clear its new mark and bind it.
    std::erase_if(result.reward_got.edit(), [&](const proto::runReward& gain) {
        return gain.type == DropType::EQUIP && !ownsEquip(account, gain.id);
    });
    for (const proto::runReward& gain : result.reward_got) {
        if (gain.type != DropType::EQUIP) continue;
        equipOf(account, gain.id).is_new = 0;
        bindEquip(account, gain.id);
    }
    unpackBag(account);
}

proto::dungeonResult closeRun(Account& account, bool isSafe) {
    // Puts the layer back first. Otherwise the run closed would be the gap's stage, and the checks
    // for an abyss run below would miss the loss of loot and the layer's lesson.
    leaveGap(account);
    // Takes the run out of the account, which ends it: from here openRun refuses, and what follows
    // works from this copy.
    const proto::runSave save = std::exchange(openRun(account), {});
    returnTrialHero(account);
    proto::dungeonResult result = save.result;
    result.safe = isSafe;
    result.enter_layer = save.run->enter_layer;
    result.time_used = account.now() - save.start_time;
    // Loss is for abyss runs alone; an unsafe end of a stage, task or quest keeps its finds. It
    // must precede keepGains, which binds the pieces and unpacks the bag that loseLoot searches.
    if (!isSafe && save.run->type == RunType::ABYSS) loseLoot(account, result);
    keepGains(account, result);
    if (save.run->type == RunType::ABYSS) finishLayerLesson(account, save.run->abyss_layer);
    return result;
}

/// The way beyond a boss that has fallen: the stairs count its win and reach the layer below, and so does a safe way
/// home from its layer, where the party may leave without going down.
void countTheWin(Account& account, const proto::dungeonRun& run, std::int64_t score) {
    const Row current = CsvParser::getCsvData("abyss", run.dungeon_id);
    passLayer(account, current, score);
    if (const Row next = layerBelow(account, run, current))
        reachLayer(account, next.integer("layer"), next.integer("level"));
}

void leave(Account& account, const proto::dungeon_exit& request, proto::dungeonResult& reply) {
    const auto kind = static_cast<ExitKind>(*request.safe_type);
    // The guild's base holds no run: its plain exit only leaves the map, with nothing to keep or lose.
    if (kind == ExitKind::Lossy && !account.state<proto::runSave>().run.has()) return;
    switch (kind) {
    case ExitKind::Lossy: break;
    // The item is used up by this check: takeItems returns 0 when the bag holds none, and the exit
    // is refused.
    case ExitKind::WithItem: require(takeItems(account, GameConfig::tp_item, 1) == 1, "dungeon_no_way_home"); break;
    case ExitKind::FromSafeLayer: require(openRun(account).run->layer_safe == 1, "dungeon_not_safe"); break;
    default: refuse("dungeon_no_way_home");
    }
    const proto::dungeonRun run = openRun(account).run;
    const bool isBossWon = run.type == RunType::ABYSS && run.layer_safe == 1 &&
                           InfoDungeon::isBossLayer(CsvParser::getCsvData("abyss", run.dungeon_id));
    // A lossy exit does not count the win, even from a boss layer that is safe.
    if (kind != ExitKind::Lossy && isBossWon) countTheWin(account, run, request.score);
    reply = closeRun(account, kind != ExitKind::Lossy);
}

/// Hands in a quest or a stage whose packs have all been beaten.
template <class Reply>
void finish(Account& account, bool isStage, Reply& reply) {
    const proto::dungeonRun run = openRun(account).run;
    // Two requests lead here, one for stages and one for tasks and quests, and each must match the
    // kind of the open run. Abyss runs end through the exits instead.
    require(run.type != RunType::ABYSS && isStage == (run.type == RunType::STAGE));
    // In a stage that several share, the packs that the others beat count too.
    require(run.pass_count >= run.pass_total || isStagePassed(account), "dungeon_not_safe");
    leaveStage(account);
    const int drop = RunPlan::rowsOf(identityOf(run)).run.integer("drop_id");
    if (drop != 0) reply.rewards = grantDrop(account, drop, {.level = toInteger(run.level)});
    if (run.type == RunType::TASK) completeTask(account, run.quest_db_id);
    if (run.type == RunType::QUEST) reply.rewards = completeQuest(account, run.quest_db_id);
    if (run.stage_type == StageType::UNION_PVE_NORMAL_STAGE) passPveStage(account, run.stage_id);
    if (run.stage_type == StageType::WILD) {
        // Rewards of the stage's kind are added to those of its drop, so that the reply lists
        // both.
        for (proto::serverReward& reward : passWildStar(account)) reply.rewards.edit().push_back(std::move(reward));
    }
    if (run.stage_type == StageType::tower) {
        for (proto::serverReward& reward : countTowerRun(account, toInteger(run.stage_id))) {
            reply.rewards.edit().push_back(std::move(reward));
        }
    }
    if (run.stage_type == StageType::NARAKA_BOSS) {
        for (proto::serverReward& reward : beatNarakaBoss(account, toInteger(run.stage_id))) {
            reply.rewards.edit().push_back(std::move(reward));
        }
    }
    const bool isActvStage = run.stage_type == StageType::ACTV;
    // The run is gone after this, so the code above and below uses the copy taken at the start.
    // The stage's finish needs the time that closing works out, and so comes last.
    reply.time_used = closeRun(account, true).time_used;
    if (isActvStage) finishActvStage(account, reply.time_used);
}

/// A developer's jump into a layer: a run that is open ends first, as an unsafe leave would end it.
void jumpTo(Account& account, const proto::gm_dungeon_enter& request, proto::dungeonRun& reply) {
    require(account.server().options().devMode, "gm_deny");
    require(!teamOf(account).empty(), "dungeon_no_team");
    // Any row of the layer will do, a descent's too, which no entrance leads to.
    Row abyss = rowOfLayer(account, static_cast<int>(*request.layer));
    if (!abyss) abyss = CsvParser::getFilteredData("abyss", {{"layer", request.layer}});
    require(static_cast<bool>(abyss), "dungeon_closed");
    // Done after the checks, so that a refused jump leaves the open run alone, and before
    // beginTrip, which refuses while a run is open.
    if (account.state<proto::runSave>().run.has()) closeRun(account, false);
    beginTrip(account);
    proto::dungeonRun trip;
    trip.enter_layer = request.enter_layer.has() ? request.enter_layer : request.layer;
    openLayer(account, abyss, trip);
    reply = describeRun(account);
}

void query(Account& account, const proto::dungeon_query&, proto::dungeonQuery& reply) {
    // Set before the merge, which lays the run's own fields over it.
    reply.dungeon_id = "0";
    proto::merge(reply, *withoutGap(account).run);
    if (isInGap(account)) reply.gap_id = openRun(account).run->dungeon_id;
    proto::merge(reply, account.state<proto::abyssProgress>());
}

void checkVersion(Account& account, const proto::dungeon_check_version&, proto::dungeonResult& reply) {
    const proto::runSave save = withoutGap(account);
    // With no run, or with unchanged maps, the reply stays as it was. In a gap the comparison is
    // made for the waiting layer, whose version enterGap has kept.
    if (!save.run.has() || save.version == versionOf(save.run)) return;
    // Closed as safe, so that a change of the maps costs the player no finds.
    reply = closeRun(account, true);
    reply.is_diff = 1;
}

void addAutopickTime(Account& account, const proto::dungeon_autopick_add& request,
                     proto::dungeon_autopick_add::Reply&) {
    // Checked before anything is paid, because num multiplies both the price and the time gained.
    require(request.num > 0 && request.num <= GameConfig::max_num);
    const Row item = rowOf("item", configured("autopick_item"));
    pay(account, {{item.id(), request.num}});
    auto& end = account.state<proto::abyssProgress>().autopick_time;
    // Time still running is extended, and time that has run out starts from now. With now at 1000
    // and 2 items of 60 each, an end of 400 becomes 1120 and an end of 1300 becomes 1420.
    end = std::max(*end, account.now()) + request.num * item.integer("use_value1");
    account.push(proto::dungeon_sync{.autopick_time = end});
}

void saveState(Account& account, const proto::dungeon_state& request, proto::dungeon_state::Reply&) {
    proto::runSave& save = openRun(account);
    if (request.abyss_layer.has() && request.abyss_layer != save.run->abyss_layer) return; // sent on the layer before
    // A full report replaces the stored team state; any other is merged into it.
    if (request.is_all == 1) save.team.clear();
    proto::merge(save.team.edit(), *request.state);
}

}

proto::dungeonResult endRun(Account& account, bool isSafe) {
    return closeRun(account, isSafe);
}

// The fields that decide a run's rows and maps. Changing one of them on an open run would make its
// seeds and saved events belong to other maps.
RunPlan::Identity identityOf(const proto::dungeonRun& run) {
    return {toInteger(run.type), run.dungeon_id, toInteger(run.quest_id), run.abyss_seed};
}

proto::dungeonGap enterGap(Account& account, int stageID) {
    // A copy is needed, since openMaps overwrites the run, events and team in the same state. They
    // are put into waitingLayer before that happens.
    const proto::runSave layer = openRun(account);
    account.state<proto::waitingLayer>() = {layer.run, layer.events, layer.team};
    proto::dungeonRun gap;
    gap.type = RunType::STAGE;
    gap.dungeon_id = rowOf("stage", stageID).key();
    gap.shrine = layer.run->shrine;
    openMaps(account, gap);

    proto::runSave& save = openRun(account);
    // openMaps has given the gap a version, level and session of its own. The layer's are put
    // back, so that the version check still fits the layer and the gap goes on at the layer's
    // level in the same session.
    save.version = layer.version;
    save.run.edit().level = layer.run->level;
    save.run.edit().session = layer.run->session;
    return describeGap(save);
}

bool isInGap(Account& account) {
    return account.state<proto::waitingLayer>().run.has();
}

int playerLevel(Account& account) {
    return account.state<proto::abyssProgress>().abyss_max_level;
}

void reachLayer(Account& account, int layer, int level) {
    auto& progress = account.state<proto::abyssProgress>();
    // Nothing is pushed when neither value rises. The two rise separately: from layer 10 and level
    // 20, a call with 8 and 25 leaves 10 and 25.
    if (layer <= progress.abyss_max_layer && level <= progress.abyss_max_level) return;
    progress.abyss_max_layer = std::max<std::int64_t>(progress.abyss_max_layer, layer);
    progress.abyss_max_level = std::max<std::int64_t>(progress.abyss_max_level, level);
    account.push(proto::convert<proto::dungeon_abyss_max_layer>(progress));
    keepValuables(account);
}

proto::dungeonRun startStage(Account& account, int stageID, int stageType) {
    // Checked before beginTrip, so that an unknown stage leaves no trip half begun.
    require(static_cast<bool>(CsvParser::findCsvData("stage", stageID)), "dungeon_closed");
    beginTrip(account);
    proto::dungeonRun run;
    run.type = RunType::STAGE;
    run.dungeon_id = std::to_string(stageID);
    run.stage_type = stageType;
    run.stage_id = stageID;
    openMaps(account, run);
    return describeRun(account);
}

proto::dungeonRun moveOnToStage(Account& account, int stageID, int stageType, std::optional<int> mapsOf) {
    // With stageID 7 and mapsOf 3, the maps come from row 3 while stage_id stays 7, which is what
    // finish goes by for the rewards of the stage's kind.
    const int mapRow = mapsOf.value_or(stageID);
    require(static_cast<bool>(CsvParser::findCsvData("stage", mapRow)), "dungeon_closed");
    proto::dungeonRun run;
    // The shrines taken on the way go on with the party.
    run.shrine = openRun(account).run->shrine;
    run.type = RunType::STAGE;
    run.dungeon_id = std::to_string(mapRow);
    run.stage_type = stageType;
    run.stage_id = stageID;
    openMaps(account, run);
    return describeRun(account);
}

proto::runSave& openRun(Account& account) {
    // Gives the live state, so changes through the reference are kept. Callers that go on to open
    // new maps or close the run copy what they still need.
    auto& save = account.state<proto::runSave>();
    require(save.run.has(), "dungeon_not_in");
    return save;
}

MapEventList eventsOf(Account& account, int mapIndex) {
    const proto::dungeonRun& run = openRun(account).run;
    const auto& progress = account.state<proto::abyssProgress>();
    // Also checks mapIndex, before it is used on map_seeds below.
    const auto file = mapFileOf(run, mapIndex);
    const RunPlan::Rows rows = RunPlan::rowsOf(identityOf(run));
    const EventDraws::AbyssProgress reached{toInteger(progress.abyss_max_layer), toInteger(progress.abyss_max_level),
                                            InfoDungeon::isBossNeoLayer(run.enter_layer)};
    const EventDraws::Setting setting{.runType = toInteger(run.type),
                                      .runRow = rows.run,
                                      .questMapRow = rows.map,
                                      .mapSeed = run.map_seeds.at(mapIndex - 1),
                                      .level = toInteger(run.level),
                                      .isFirstVisit =
                                          run.type == RunType::ABYSS && EventDraws::isFirstVisit(rows.run, reached)};
    const auto seeds = RunPlan::eventSeeds(setting.mapSeed, file->eventData.size());
    // The same seeds give the same events on each call, which is why an event can be named by its
    // index alone. makeEvents counts events from 1, the seeds lie from 0.
    return EventDraws::makeEvents(*file, setting, [&](int index) { return seeds[index - 1]; });
}

MapEventRef eventOf(Account& account, int mapIndex, int eventIndex, std::initializer_list<std::string_view> tags) {
    const MapEventList events = eventsOf(account, mapIndex);
    // The range is checked before the event is read, as both indices come from the client's
    // request.
    require(eventIndex >= 1 && eventIndex <= std::ssize(events));
    require(std::ranges::count(tags, events[eventIndex - 1]->tag) > 0);
    return events[eventIndex - 1];
}

int maxDepthOf(Account& account, int mapIndex) {
    return mapFileOf(openRun(account).run, mapIndex)->maxDepth;
}

proto::savedEvent& savedEventOf(Account& account, int mapIndex, int eventIndex) {
    auto& events = openRun(account).events.edit();
    const auto found = std::ranges::find_if(events, [&](const proto::savedEvent& event) {
        return event.map_index == mapIndex && event.event_index == eventIndex;
    });
    // A new record starts unfinished. Adding one may move those already stored, so a reference
    // from here should not be held across a call for another event.
    return found != events.end() ? *found : events.emplace_back(proto::savedEvent{mapIndex, eventIndex, 0});
}

void pushParty(Account& account) {
    account.push(proto::convert<proto::dungeon_sync_hero_hp>(openRun(account)));
}

void addDungeon(Server& server) {
    server.onNewAccount([](Account& account) {
        // Both abyss counters start at 1. The two seeds are drawn once per account, and the choice
        // of layers and maps rests on them.
        account.state<proto::abyssProgress>() = {
            .abyss_max_layer = 1, .abyss_max_level = 1, .abyssSeed = rollSeed(account), .seed = rollSeed(account)};
    });
    addDungeonItems();
    server.on<proto::dungeon_query>(query);
    server.on<proto::dungeon_check_version>(checkVersion);
    server.on<proto::dungeon_enter>(enter);
    server.on<proto::gm_dungeon_enter>(jumpTo);
    server.on<proto::dungeon_abyss_next>(descend);
    server.on<proto::dungeon_exit>(leave);
    server.on<proto::dungeon_state>(saveState);
    server.on<proto::dungeon_recover>(
        [](Account& account, const auto&, proto::dungeonRun& reply) { reply = describeRun(account); });
    server.on<proto::dungeon_abyss_home>([](Account& account, const auto& request, proto::dungeonResult& reply) {
        // The way home needs an npc event on the named map, but no safe layer, and it keeps the
        // finds.
        eventOf(account, request.map_index, request.event_index, {"npc"});
        reply = closeRun(account, true);
    });
    server.on<proto::dungeon_finish_quest>(
        [](Account& account, const auto&, auto& reply) { finish(account, false, reply); });
    server.on<proto::dungeon_finish_stage>(
        [](Account& account, const auto&, auto& reply) { finish(account, true, reply); });
    server.on<proto::dungeon_exit_gap>([](Account& account, const auto& request, auto&) {
        require(isInGap(account));
        // Looked up before leaveGap, while openRun still gives the gap, so the indices refer to
        // the gap's maps and not to the layer's.
        eventOf(account, request.map_index, request.event_index, {"npc"});
        leaveGap(account);
    });
    server.on<proto::dungeon_autopick_add>(addAutopickTime);
    addDungeonEvents(server);
    addDungeonRelics(server);
}

}

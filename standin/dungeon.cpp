#include "standin/dungeon.h"

#include "base/json.h"
#include "base/md5.h"
#include "base/wire/record.h"
#include "model/dungeon/info_dungeon.h"
#include "rules/event_draws.h"
#include "rules/rantile.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/bag.h"
#include "standin/drop.h"
#include "standin/equip.h"
#include "standin/errands.h"
#include "standin/frame/server.h"
#include "standin/guide.h"
#include "standin/hero.h"

namespace standin {
namespace {

using InfoDungeon::ExitKind;

/// The view's size moves a floor's rooms, but changes none of its events.
constexpr ViewSize kAnyView{1136, 640};
/// More than any support caster holds: a run begins with full mana.
constexpr int kFullMana = 100000;

RunPlan::Identity identityOf(const proto::dungeonRun& run) {
    return {toInteger(run.type), run.dungeon_id, toInteger(run.quest_id), run.abyss_seed};
}

std::int64_t rollSeed(Account& account) {
    return account.server().roll(1, RunPlan::kMaxSeed);
}

Ref<const MapFile> mapFileOf(const proto::dungeonRun& run, int mapIndex) {
    const auto maps = RunPlan::mapsOf(identityOf(run));
    require(mapIndex >= 1 && mapIndex <= std::ssize(maps) && maps.size() == run.map_seeds.size());
    return Rantile::getMapData(maps[mapIndex - 1], run.map_seeds.at(mapIndex - 1), kAnyView);
}

/// Changes when the pack changes the run's maps.
std::string versionOf(const proto::dungeonRun& run) {
    const auto maps = RunPlan::mapsOf(identityOf(run));
    if (maps.size() != run.map_seeds.size()) return {};
    std::string described;
    for (int index = 1; index <= std::ssize(maps); ++index) {
        for (const MapEventData& event : mapFileOf(run, index)->eventData) described += event.tag + event.info;
    }
    return Md5::hex(described);
}

std::string eventsAsJson(const proto::runSave& save) {
    Value::Array maps(save.run->map_seeds.size(), Value::object());
    for (const proto::savedEvent& event : save.events) {
        Value& entry = checkedAt(maps, event.map_index - 1).edit(std::to_string(event.event_index));
        entry.set("fin", *event.fin);
        if (event.set_index.has()) entry.set("set_index", *event.set_index);
    }
    return Json::encode(maps);
}

/// The reply that enters the run as it stands.
proto::dungeonRun describeRun(Account& account) {
    const proto::runSave& save = openRun(account);
    proto::dungeonRun run = save.run;
    run.events = eventsAsJson(save);
    run.time_used = account.now() - save.start_time;
    if (save.team.has()) run.team_state = proto::toJson(*save.team);
    pushParty(account);
    return run;
}

void beginTrip(Account& account) {
    auto& save = account.state<proto::runSave>();
    require(!save.run.has(), "dungeon_already_in");
    save = {.start_time = account.now(), .modao_mp = kFullMana};
    save.result.edit().enter_max_layer = account.state<proto::abyssProgress>().abyss_max_layer;
}

/// Seeds the maps of a run, or of its next layer.
void openMaps(Account& account, proto::dungeonRun run) {
    const auto& progress = account.state<proto::abyssProgress>();
    run.seed = progress.seed;
    run.abyss_seed = progress.abyssSeed;
    run.session = account.server().newId();
    run.level = RunPlan::rowsOf(identityOf(run)).run.integer("level", 1);
    run.map_seeds.edit().resize(RunPlan::mapsOf(identityOf(run)).size());
    for (auto& seed : run.map_seeds.edit()) seed = rollSeed(account);

    auto& save = account.state<proto::runSave>();
    save.version = versionOf(run);
    save.run = run;
    save.events.clear();
    save.team.clear();

    int packs = 0;
    for (int index = 1; index <= std::ssize(run.map_seeds); ++index) {
        packs += std::ranges::count(eventsOf(account, index), "monster", &MapEvent::tag);
    }
    save.run.edit().pass_count = 0;
    save.run.edit().pass_total = packs;
    save.run.edit().layer_safe = packs == 0;
}

/// `trip` has what goes on from layer to layer.
void openLayer(Account& account, const Row& abyss, proto::dungeonRun trip) {
    reachLayer(account, abyss.integer("layer"), abyss.integer("level"));
    trip.type = RunType::ABYSS;
    trip.dungeon_id = abyss.key();
    trip.abyss_layer = abyss.integer("layer");
    if (const Row mission = missionOfLayer(account, abyss.integer("layer"))) trip.mission_id = mission.id();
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
    beginTrip(account);
    proto::dungeonRun run = (request.type == RunType::TASK ? takeTask : takeQuest)(account, request.quest_id);
    run.type = request.type;
    run.quest_db_id = request.quest_id;
    openMaps(account, run);
    return describeRun(account);
}

void enter(Account& account, const proto::dungeon_enter& request, proto::dungeonRun& reply) {
    require(!teamOf(account).empty(), "dungeon_no_team");
    if (request.type == RunType::TASK || request.type == RunType::QUEST) {
        reply = enterErrand(account, request);
        return;
    }
    require(request.type == RunType::ABYSS, "dungeon_closed");
    require(request.layer <= account.state<proto::abyssProgress>().abyss_max_layer, "dungeon_closed");
    const Row abyss = rowOfLayer(account, request.layer);
    require(static_cast<bool>(abyss), "dungeon_closed");
    beginTrip(account);
    proto::dungeonRun trip;
    trip.enter_layer = request.layer;
    trip.speedup = request.speedup;
    openLayer(account, abyss, trip);
    reply = describeRun(account);
}

void descend(Account& account, const proto::dungeon_abyss_next& request, proto::dungeonRun& reply) {
    const proto::dungeonRun run = openRun(account).run;
    require(run.type == RunType::ABYSS && request.layer == run.abyss_layer, "some_err");
    eventOf(account, request.map_index, request.event_index, {"go_next"});
    const Row current = CsvParser::getCsvData("abyss", run.dungeon_id);
    require(run.layer_safe == 1 || !InfoDungeon::isBossLayer(current), "dungeon_not_safe");
    const Row next = current.isSet("next") ? CsvParser::getCsvData("abyss", current["next"])
                                           : rowOfLayer(account, run.abyss_layer + 1);
    require(static_cast<bool>(next), "dungeon_bottom");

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
    for (const proto::bagInfo& slot : std::vector(bagOf(account))) {
        if (slot.type != DropType::ITEM || slot.item_id != itemID || taken == wanted) continue;
        const std::int64_t num = std::min(*slot.item_num, wanted - taken);
        takeFromBag(account, {.item_id = itemID, .bag_index = slot.bag_index, .num = num});
        taken += num;
    }
    return taken;
}

/// What the run has put into the bag, as far as it is still there.
void loseLoot(Account& account, proto::dungeonResult& result) {
    std::vector<proto::runReward> kept;
    for (proto::runReward gain : result.reward_got) {
        if (gain.type == DropType::ITEM) {
            gain.num = takeItems(account, gain.id, gain.num);
            if (gain.num > 0) result.reward_lost.edit().push_back(gain);
        } else if (std::ranges::count(bagOf(account), *gain.id, [](const auto& slot) { return *slot.equip_id; }) > 0) {
            removeEquip(account, gain.id);
            result.reward_lost.edit().push_back(gain);
        } else {
            kept.push_back(gain);
        }
    }
    result.reward_got = kept;
}

proto::dungeonResult closeRun(Account& account, bool isSafe) {
    const proto::runSave save = std::exchange(openRun(account), {});
    proto::dungeonResult result = save.result;
    result.safe = isSafe;
    result.enter_layer = save.run->enter_layer;
    result.time_used = account.now() - save.start_time;
    if (!isSafe && save.run->type == RunType::ABYSS) loseLoot(account, result);
    return result;
}

void leave(Account& account, const proto::dungeon_exit& request, proto::dungeonResult& reply) {
    const auto kind = static_cast<ExitKind>(*request.safe_type);
    switch (kind) {
    case ExitKind::Lossy: break;
    case ExitKind::WithItem: require(takeItems(account, GameConfig::tp_item, 1) == 1, "dungeon_no_way_home"); break;
    case ExitKind::FromSafeLayer: require(openRun(account).run->layer_safe == 1, "dungeon_not_safe"); break;
    default: refuse("dungeon_no_way_home");
    }
    reply = closeRun(account, kind != ExitKind::Lossy);
}

/// Hands in a quest or a stage whose packs have all been beaten.
template <class Reply>
void finish(Account& account, bool isStage, Reply& reply) {
    const proto::dungeonRun run = openRun(account).run;
    require(run.type != RunType::ABYSS && isStage == (run.type == RunType::STAGE));
    require(run.pass_count >= run.pass_total, "dungeon_not_safe");
    const int drop = RunPlan::rowsOf(identityOf(run)).run.integer("drop_id");
    if (drop != 0) reply.rewards = grantDrop(account, drop, {.level = toInteger(run.level)});
    if (run.type == RunType::TASK) completeTask(account, run.quest_db_id);
    if (run.type == RunType::QUEST) reply.rewards = completeQuest(account, run.quest_db_id);
    reply.time_used = closeRun(account, true).time_used;
}

void query(Account& account, const proto::dungeon_query&, proto::dungeonQuery& reply) {
    reply.dungeon_id = "0";
    proto::merge(reply, *account.state<proto::runSave>().run);
    proto::merge(reply, account.state<proto::abyssProgress>());
}

void checkVersion(Account& account, const proto::dungeon_check_version&, proto::dungeonResult& reply) {
    const auto& save = account.state<proto::runSave>();
    if (!save.run.has() || save.version == versionOf(save.run)) return;
    reply = closeRun(account, true);
    reply.is_diff = 1;
}

void saveState(Account& account, const proto::dungeon_state& request, proto::dungeon_state::Reply&) {
    proto::runSave& save = openRun(account);
    if (request.abyss_layer.has() && request.abyss_layer != save.run->abyss_layer) return; // sent on the layer before
    if (request.is_all == 1) save.team.clear();
    proto::merge(save.team.edit(), *request.state);
}

}

int playerLevel(Account& account) {
    return account.state<proto::abyssProgress>().abyss_max_level;
}

void reachLayer(Account& account, int layer, int level) {
    auto& progress = account.state<proto::abyssProgress>();
    if (layer <= progress.abyss_max_layer && level <= progress.abyss_max_level) return;
    progress.abyss_max_layer = std::max<std::int64_t>(progress.abyss_max_layer, layer);
    progress.abyss_max_level = std::max<std::int64_t>(progress.abyss_max_level, level);
    account.push(proto::convert<proto::dungeon_abyss_max_layer>(progress));
}

proto::dungeonRun startStage(Account& account, int stageID, int stageType) {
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

proto::runSave& openRun(Account& account) {
    auto& save = account.state<proto::runSave>();
    require(save.run.has(), "dungeon_not_in");
    return save;
}

MapEventList eventsOf(Account& account, int mapIndex) {
    const proto::dungeonRun& run = openRun(account).run;
    const auto& progress = account.state<proto::abyssProgress>();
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
    return EventDraws::makeEvents(*file, setting, [&](int index) { return seeds[index - 1]; });
}

MapEventRef eventOf(Account& account, int mapIndex, int eventIndex, std::initializer_list<std::string_view> tags) {
    const MapEventList events = eventsOf(account, mapIndex);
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
    return found != events.end() ? *found : events.emplace_back(proto::savedEvent{mapIndex, eventIndex, 0});
}

void pushParty(Account& account) {
    account.push(proto::convert<proto::dungeon_sync_hero_hp>(openRun(account)));
}

void addDungeon(Server& server) {
    server.onNewAccount([](Account& account) {
        account.state<proto::abyssProgress>() = {
            .abyss_max_layer = 1, .abyss_max_level = 1, .abyssSeed = rollSeed(account), .seed = rollSeed(account)};
    });
    addDungeonItems();
    server.on<proto::dungeon_query>(query);
    server.on<proto::dungeon_check_version>(checkVersion);
    server.on<proto::dungeon_enter>(enter);
    server.on<proto::dungeon_abyss_next>(descend);
    server.on<proto::dungeon_exit>(leave);
    server.on<proto::dungeon_state>(saveState);
    server.on<proto::dungeon_recover>(
        [](Account& account, const auto&, proto::dungeonRun& reply) { reply = describeRun(account); });
    server.on<proto::dungeon_abyss_home>([](Account& account, const auto& request, proto::dungeonResult& reply) {
        eventOf(account, request.map_index, request.event_index, {"npc"});
        reply = closeRun(account, true);
    });
    server.on<proto::dungeon_finish_quest>(
        [](Account& account, const auto&, auto& reply) { finish(account, false, reply); });
    server.on<proto::dungeon_finish_stage>(
        [](Account& account, const auto&, auto& reply) { finish(account, true, reply); });
    addDungeonEvents(server);
}

}

/*
 * Brings a map's events to life. makeMap resets registry, draws the events for the current run,
 * ties each to its InfoDungeon record and files it by tag and anchor. initEventData then tests the
 * conditions and passes on the events that needn't wait for a trigger. prepareEvent is the common
 * gate: it looks up the tag in kPreparers and runs the function that builds clips, triggers,
 * lights or monster sets. Events held back at first reach the same gate later through active,
 * linkTrigger or a hub.
 */
#include "world/map/map_event_manager.h"

#include "model/dungeon/info_dungeon.h"
#include "model/festival/info_festival.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "rules/event_draws.h"
#include "rules/rantile.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_state.h"
#include "world/map/tile.h"
#include "world/story/drama_manager.h"

namespace MapEventManager {
namespace {

namespace MARK = Rantile::MAP_TYPE;

constexpr int kEventBoosts = 4;
constexpr int kDescentGuide = 5;
constexpr int kDescentGuideDistance = 9;
constexpr int kArrivalOnly = 2;
constexpr int kChestClass = 1;
constexpr int kFountain = 6;

const std::map<int, const char*> kNpcMarks = {
    {10032, MARK::SHADOW_MCT}, {10033, MARK::ASAKA_MCT}, {10034, MARK::DUST_MCT},
    {10105, MARK::GATE},       {10405, MARK::HOME},
};

/// By the `type` of the chance.
const std::map<int, const char*> kChanceMarks = {
    {1, MARK::EQUIP_SAVE},  {2, MARK::DELIVER},    {kFountain, MARK::LIFE}, {7, MARK::MINE},   {8, MARK::EQUIP_EX},
    {10, MARK::EQUIP_SHOP}, {11, MARK::GLADIATOR}, {13, MARK::CHEST},       {14, MARK::CHEST}, {17, MARK::RUNE},
};

EventDraws::Setting settingOfRun() {
    using namespace InfoDungeon;
    // Within a gap the rows come from that gap's stage, though the type passed on is still the
    // current one.
    const RunPlan::Rows rows =
        inGap() ? getDungeonCSV({.type = TYPE::STAGE, .dungeonID = getGapID()}) : getDungeonCSV();
    const bool isFirstVisit =
        getCurrentType() == TYPE::ABYSS &&
        EventDraws::isFirstVisit(rows.run, {getAbyssMaxLayer(), getAbyssMaxLevel(), isBossNeoLayer(getEnterLayer())});
    return {getCurrentType(), rows.run, rows.map, getMapSeed(), getLevel(), isFirstVisit, getProbup(kEventBoosts)};
}

// ---- Marks on the room overview

const char* markIn(const std::map<int, const char*>& marks, int key) {
    const auto found = marks.find(key);
    return found == marks.end() ? nullptr : found->second;
}

/// Null for none.
const char* markOf(const MapEvent& event) {
    const Value info = event.parsedInfo();
    const int level = InfoDungeon::getLevel();
    if (event.tag == "npc") return markIn(kNpcMarks, EventDraws::cellOf(info["id"]).integer());
    if (event.tag == "shrine") return MARK::SHRINE;
    if (event.tag == "gather") {
        // Draws with the event's seed and level as giveRole does, but without the mirror skill's
        // luck.
        const int id = EventDraws::gatherOf(info, event.seed, level, {.maxQuality = std::nullopt});
        const Row gather = CsvParser::getCsvData("gather", id);
        return gather && gather.integer("class") == kChestClass ? MARK::CHEST : nullptr;
    }
    const Row chance = CsvParser::getCsvData("chance", EventDraws::chanceOf(info, event.seed, level));
    if (!chance) return nullptr;
    // Has to precede the table lookup, which would give a kFountain chance the LIFE mark.
    if (chance.integer("type") == kFountain && !chance.isSet("value1")) return MARK::ENEGY;
    return markIn(kChanceMarks, chance.integer("type"));
}

// ---- What each kind builds

struct Preparation {
    MapEventRef event;
    Value info;
    bool isLinkTrigger = false;
};

void prepareHub(const Preparation& job) {
    if (job.event->fin != 1) prepareEventHub(job.event);
}

void prepareEnter(const Preparation& job) {
    registry.enters.push_back(job.event);
}

// A finished set takes no index, so the numbers run over the sets that are built, in the order
// they are prepared.
void prepareMonsters(const Preparation& job) {
    if (job.event->fin == 1) return;
    makeMonsterSet(job.event, monsterSetIndex++);
    if (job.info["is_ambush"] == 1) addTrigger(job.event, "enter");
}

void addPad(const MapEventRef& event, const std::string& asset) {
    addTrigger(event, "stand");
    for (const auto& tile : tilesOf(*event)) addTileAsset(*tile, asset);
}

// An arrival-only teleport gets the trigger but no asset on its tiles.
void prepareTeleport(const Preparation& job) {
    if (job.info["mode"] == kArrivalOnly) return addTrigger(job.event, "stand");
    addPad(job.event, "event_teleport");
}

void prepareWayOut(const Preparation& job) {
    addPad(job.event, "event_exit");
}

void prepareDescent(const Preparation& job) {
    prepareWayOut(job);
    if (registry.map->mapType != Map::TYPE::SINGLE || InfoGuide::getFreeRecord(kDescentGuide) != 0) return;
    InfoGuide::guideFree(kDescentGuide, registry.map->tileToMap(job.event->x, job.event->y), registry.map.lock(),
                         {.distance = kDescentGuideDistance});
}

void triggerOnEnter(const Preparation& job) {
    addTrigger(job.event, "enter");
}

void triggerOnLeave(const Preparation& job) {
    addTrigger(job.event, "leave");
}

void triggerOnBoth(const Preparation& job) {
    triggerOnEnter(job);
    triggerOnLeave(job);
}

void prepareClip(const Preparation& job) {
    addTileClip(job.event, job.isLinkTrigger);
}

void prepareMarkedClip(const Preparation& job) {
    prepareClip(job);
    const MapEvent& event = *job.event;
    if (!registry.map->top) return;
    if (const char* mark = markOf(event)) registry.map->setEventTopType({event.x, event.y}, mark, event.index);
}

// Files the event once per existing tile, so a full 3x2 area shows six effects. standingPoint
// draws each spot separately, so two may share a tile.
void prepareEffects(const Preparation& job) {
    for (std::size_t left = tilesOf(*job.event).size(); left > 0; --left) prepareClip(job);
}

// Each festival character is a copy of the event with its own id, so the original keeps its tag
// and info. The copies go straight to addTileClip: they carry the actived flag already set on the
// original, and prepareEvent would turn them away.
void prepareFestivalNpcs(const Preparation& job) {
    for (const int id : InfoFestival::getNpsListByPos(EventDraws::cellOf(job.info["pos"]).integer())) {
        const auto npc = make<MapEvent>(*job.event);
        npc->tag = "npc";
        npc->info += fmt::format("\nid={}", id);
        addTileClip(npc, job.isLinkTrigger);
    }
}

void disableNpcs(const Preparation& job) {
    for (const auto& tile : tilesOf(*job.event)) registry.npcDisabled.insert({tile->x, tile->y});
}

// makeFishingTarget reads the linked pond without a test, so the link has to be checked here
// first.
void prepareFishingTarget(const Preparation& job) {
    const MapEventRef pond = findLinkOne(job.event, "fishing");
    if (pond && InfoFishing::isAvailable(pond)) prepareClip(job);
}

void forceWalk(const Preparation& job) {
    for (const auto& tile : tilesOf(*job.event)) tile->setForceWalk("eventData", toInteger(job.info["level"].number()));
}

template <void (*Add)(Tile&, const Value&)>
void addOnEachTile(const Preparation& job) {
    for (const auto& tile : tilesOf(*job.event)) Add(*tile, job.info);
}

void lockView(const Preparation& job) {
    const MapPoint center = getEventCenter(job.event);
    registry.map->lockScroll(center.x, center.y);
}

/// Any other kind only marks a place.
const std::map<std::string_view, void (*)(const Preparation&)> kPreparers = {
    {"hub", prepareHub},
    {"enter", prepareEnter},
    {"enter_tag", prepareEnter},
    {"monster", prepareMonsters},
    {"light", [](const Preparation& job) { addLight(job.event); }},
    {"dynamic-light", [](const Preparation& job) { addDynamicLight(job.event); }},
    {"teleport", prepareTeleport},
    {"exit", prepareWayOut},
    {"leave", prepareWayOut},
    {"leave_tag", prepareWayOut},
    {"go_map", prepareWayOut},
    {"go_next", prepareDescent},
    {"inquire-dialog", triggerOnBoth},
    {"inquire-aside", triggerOnBoth},
    {"fishing_ready", triggerOnBoth},
    {"skill_test_start", triggerOnLeave},
    {"skill_test_end", triggerOnLeave},
    {"drama", triggerOnEnter},
    {"drama-resume", triggerOnEnter},
    {"quest-accept", triggerOnEnter},
    {"pet-whisper", triggerOnEnter},
    {"mission-trigger", triggerOnEnter},
    {"effect", prepareEffects},
    {"npc", prepareMarkedClip},
    {"gather", prepareMarkedClip},
    {"shrine", prepareMarkedClip},
    {"chance", prepareMarkedClip},
    {"door", prepareClip},
    {"pet", prepareClip},
    {"hero-get", prepareClip},
    {"mooncard_chest", prepareClip},
    {"eventset", prepareClip},
    {"actv_npc", prepareFestivalNpcs},
    {"npc_disable", disableNpcs},
    {"fishing_target", prepareFishingTarget},
    {"press", [](const Preparation& job) { registry.presses.push_back(job.event); }},
    {"walk", forceWalk},
    {"particle", addOnEachTile<MapEffect::addParticle>},
    {"spine", addOnEachTile<MapEffect::addSpine>},
    {"focus", lockView},
};

// Walks the route of linkTrigger backwards, from the event over "link-target" and "link-trigger"
// to the triggers. One unfinished trigger is enough to hold the event back; with none linked it
// doesn't wait.
bool waitsForTrigger(const MapEventRef& event) {
    const MapEventList triggers = findLinkBridge(event, {"link-target", "link-trigger"}).beyond;
    return std::ranges::any_of(triggers, [](const MapEventRef& trigger) { return trigger->fin != 1; });
}

}

// registry must be filled before initEventData runs, since preparing an event looks up tiles and
// other events through it. fin is copied from the record first, because waitsForTrigger,
// prepareHub and prepareMonsters read it.
void makeMap(Map& map, const MapFile& mapObj, const std::string& mapName) {
    const auto seedOf = [](int index) { return InfoDungeon::getEventInfo(index)->seed; };
    registry = {.map = weakOf(&map), .maxDepth = mapObj.maxDepth};
    registry.events = EventDraws::makeEvents(mapObj, settingOfRun(), seedOf);
    for (const MapEventRef& event : registry.events) {
        const auto state = InfoDungeon::getEventInfo(event->index);
        state->data = event;
        event->mapName = mapName;
        event->fin = state->fin;
        registry.byTag[event->tag].push_back(event);
        registry.byAnchor[{event->ox, event->oy}].push_back(event);
    }
    initEventData(registry.events);
}

// prepareEnter appends to enters, so the list is emptied first. All monster indexes go to
// initActvMonster in one call, before this function prepares any event.
void initEventData(const MapEventList& records) {
    registry.enters.clear();
    std::vector<int> monsterEvents;
    for (const MapEventRef& event : records) {
        if (event->tag == "monster") monsterEvents.push_back(event->index);
    }
    InfoDungeon::initActvMonster(monsterEvents);
    for (const MapEventRef& event : records) {
        // Stored for waiting events as well, because linkTrigger later skips targets whose
        // condition isn't ready.
        event->_conditionReady = checkEventCondition(event);
        if (event->_conditionReady && !waitsForTrigger(event)) prepareEvent(event);
    }
}

// Lets an event through once. One linked to a hub also needs isHubTrigger, which prepareEventHub
// passes. actived is set before the preparer runs, so a nested call for the same event returns at
// once; a tag without a preparer is marked too and builds nothing.
void prepareEvent(const MapEventRef& event, bool isLinkTrigger, bool isHubTrigger) {
    if (event->actived || (!isHubTrigger && findLinkOne(event, "hub"))) return;
    event->actived = true;
    const auto preparer = kPreparers.find(event->tag);
    if (preparer != kPreparers.end()) preparer->second({event, event->parsedInfo(), isLinkTrigger});
}

void prepareEventHub(const MapEventRef& hub) {
    MapEventRef shown = EventDraws::drawOfHub(*hub);
    if (!shown) return;
    // With hub_pos 1 the drawn event appears at the hub. It is moved as a copy, which leaves the
    // registered event where it was and sets actived on the copy alone.
    if (shown->parsedInfo()["hub_pos"] == 1) {
        shown = make<MapEvent>(*shown);
        // Assigns just the rectangle, so the rest of the drawn event is kept; ox and oy lie
        // outside it and follow separately.
        static_cast<TileRect&>(*shown) = *hub;
        shown->ox = hub->ox;
        shown->oy = hub->oy;
    }
    prepareEvent(shown, false, true);
}

// Tests the condition afresh and doesn't ask waitsForTrigger. An event already prepared is left as
// it is.
void active(const MapEventRef& event) {
    event->_conditionReady = checkEventCondition(event);
    if (event->_conditionReady) prepareEvent(event);
}

bool isNpcDisable(const Tile& tile) {
    return registry.npcDisabled.contains({tile.x, tile.y});
}

void clear() {
    // The entrances stay until the next map's events replace them.
    MapEventList enters = std::move(registry.enters);
    registry = {};
    registry.enters = std::move(enters);
    // These stores live outside registry, so resetting it doesn't empty them.
    clearTriggers();
    clearClips();
    clearMonsterSets();
    clearWaves();
}

// Goes column by column and leaves out positions without a tile, so the list can be shorter than w
// times h. x 3, y 5, w 2, h 1 gives (3,5) and then (4,5).
std::vector<Ref<Tile>> tilesOf(const TileRect& area) {
    const Ref<Map> map = registry.map.lock();
    TileList tiles;
    for (int x = area.x; x < area.x + area.w; ++x) {
        for (int y = area.y; y < area.y + area.h; ++y) {
            if (auto tile = map->getTile(x, y)) tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

// While the opening flag is set, a request is dropped, not queued.
void startDramaOf(const Value& info) {
    if (!isEmpty(info["drama"]) && !DramaManager::opening) DramaManager::start(info["drama"].text());
}

}

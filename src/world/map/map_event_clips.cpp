/*
 * Turns map events into clips on the map and keeps them in step with the tiles on view.
 * addTileClip files an event under its centre tile and shows it at once if that tile is visible;
 * otherwise onDrawTile builds it when the tile appears. onEraseTile takes the clips away but
 * leaves events and asset names filed, so a tile drawn again gets freshly built clips. The event's
 * seed feeds the draws at each build, whereas the spot within a large area is picked anew.
 */
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/mirror/info_mirror.h"
#include "rules/event_draws.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "world/clip/effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_state.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"

#include <cmath>
#include <numbers>

namespace MapEventManager {
namespace {

constexpr int kGatherBoosts = 5;
constexpr int kFishingGuide = 31;
constexpr int kFishingGuideDistance = 16;

/// The others stand on one of their tiles.
constexpr std::string_view kCentredKinds[] = {"pet",      "gather",         "shrine",        "chance",
                                              "hero-get", "fishing_target", "mooncard_chest"};

/// By the centre tile of the events.
std::map<TilePos, MapEventList> registered;
std::map<TilePos, std::string> assets;
// Filed by the tile that owns the event, not the one a clip stands on, so erasing the owner tile
// removes them all.
std::map<TilePos, std::vector<Weak<ClipOnMap>>> liveClips;

TilePos placeOf(const Tile& tile) {
    return {tile.x, tile.y};
}

bool isLarge(const MapEvent& event) {
    return event.w > 1 || event.h > 1;
}

// ---- Making a clip

Ref<Effect> makeEffect(const std::string& model) {
    const auto effect = make<Effect>();
    effect->load(model);
    return effect;
}

Ref<Effect> makeFishingTarget(const MapEventRef& event) {
    const std::string pond = findLinkOne(event, "fishing")->parsedInfo()["id"].text();
    const auto effect = makeEffect(CsvParser::getCsvData("fishing_pond", pond).text("point_effect"));
    InfoFishing::setFishingEffect(event->index, effect);
    if (InfoDungeon::getCurrentType() == InfoDungeon::TYPE::STAGE && InfoGuide::getFreeRecord(kFishingGuide) == 0) {
        InfoGuide::guideFree(kFishingGuide, effect, {.distance = kFishingGuideDistance});
    }
    return effect;
}

// Some kinds take the id in info as it stands, while gather, shrine and chance draw one from seed
// and level. For gather and shrine the current mirror skill weighs in too. An unlisted kind ends
// in fail.
void giveRole(Npc& npc, std::string_view kind, const Value& info, int seed, const MapEventRef& event) {
    using namespace EventDraws;
    const std::string id = info["id"].text();
    const int level = InfoDungeon::getLevel();
    if (kind == "npc") {
        npc.setID(id, event);
    } else if (kind == "pet") {
        npc.setPetID(id);
        npc.eventInfo = info;
    } else if (kind == "gather") {
        const Luck luck = Luck::of(InfoMirror::getCurrent(kGatherMirrorSkill));
        npc.setGatherID(gatherOf(info, seed, level, luck, InfoDungeon::getProbup(kGatherBoosts)), event);
    } else if (kind == "shrine") {
        npc.setShrineID(shrineOf(info, seed, level, Luck::of(InfoMirror::getCurrent(shrineMirrorSkill(info)))), event);
    } else if (kind == "chance") {
        npc.setChanceID(chanceOf(info, seed, level), event);
    } else if (kind == "door") {
        npc.setDoorID(id, event);
    } else if (kind == "hero-get") {
        npc.setHeroTempleteID(id, event);
    } else if (kind == "mooncard_chest") {
        npc.setMooncardChest(event);
    } else {
        fail("an event of the kind \"{}\" shows no character", kind);
    }
}

Ref<Npc> makeCharacter(std::string_view kind, const Value& info, int seed, const MapEventRef& event,
                       bool isLinkTrigger) {
    const auto npc = make<Npc>();
    giveRole(*npc, kind, info, seed, event);
    if (isLarge(*event)) npc->setPatrolArea(TileSet(tilesOf(*event)));
    if (info["freeAngle"].isNumber()) {
        npc->setFreeAngle(info["freeAngle"].number());
    } else if (info["fixedAngle"].isNumber()) {
        npc->setFixedAngle(info["fixedAngle"].number());
    }
    // Tied to the link trigger: tileCheckClip passes false, so the effect isn't cast again when
    // the tile is redrawn.
    if (isLinkTrigger && npc->data && npc->data.isSet("trigger_effect")) {
        npc->getEffectGen()->castEffect(npc->data.text("trigger_effect"));
    }
    return npc;
}

// Converts the height to whole map units, rounding down: with a unit of 20, a height of 50 gives 2
// and one of -5 gives -1. Draw order and offset share the value.
void raise(ClipOnMap& clip, double height) {
    const double z = std::floor(height / registry.map->config.scale.unit);
    clip.zorderOffset = z;
    clip.zOffset = z;
    clip.highStand = true;
    clip.setBmpY();
    clip.setAvatarZ();
    if (!clip.shadow) return;
    clip.refreshShadow();
    clip.draw();
}

// ---- Showing clips

MapPoint standingPoint(const MapEventRef& event, const Ref<ClipOnMap>& clip) {
    if (std::ranges::count(kCentredKinds, event->tag) > 0) return getEventCenter(event);
    // A 1x1 event leaves this list empty and so lands on its anchor tile with no walkability test.
    // A large event does the same when this unit can walk on none of its tiles.
    TileList open = isLarge(*event) ? tilesOf(*event) : TileList();
    std::erase_if(open, [unit = clip.as<Unit>()](const Ref<Tile>& tile) { return !tile->getWalkable(0, unit); });
    if (open.empty()) return registry.map->tileToMap(event->x, event->y);
    // Unseeded, so a clip may stand on another tile of the area each time it is rebuilt.
    return registry.map->tileToMap(open[Unseeded::nextInt(0, static_cast<int>(open.size()) - 1)]);
}

void show(const Ref<ClipOnMap>& clip, TilePos owner, MapPoint at, const Value& info) {
    if (info.has("alwaysVisible")) clip->alwaysVisible = info["alwaysVisible"] == 1;
    clip->display(registry.map.lock(), at.x + info["xoffset"].number(), at.y + info["yoffset"].number());
    liveClips[owner].push_back(clip);
}

// Places are indexed before the push and eventsetIndex is set after it, so the first member stands
// on places[0] and has index 1. Each member must be of a kind that builds an Npc, since the cast
// result is used directly.
void showEventset(const MapEventRef& event, TilePos owner, bool isLinkTrigger) {
    const Value info = event->parsedInfo();
    const auto members = EventDraws::eventsetMembers(*event, InfoDungeon::getLevel());
    const auto places = getEventsetPos(event, static_cast<int>(members.size()));
    std::vector<Weak<Npc>> shown;
    for (const auto& [tag, memberInfo, buttonName, seed] : members) {
        const auto npc = getTileClip(tag, memberInfo, seed, event, isLinkTrigger).as<Npc>();
        show(npc, owner, places[shown.size()], info);
        shown.push_back(npc);
        npc->eventsetIndex = shown.size();
        npc->eventsetButtonName = buttonName;
    }
    // The list is complete only after the loop above, so it is handed out here. refreshOpened has
    // its own pass, which starts once each member holds the full list.
    for (const Weak<Npc>& npc : shown) npc->eventsetArr = shown;
    for (const Weak<Npc>& npc : shown) npc->refreshOpened();
    show(makeEffect(MiscConfig::eventset_model), owner, getEventCenter(event), Value::object({{"alwaysVisible", 1}}));
}

// The drama is asked for at each showing, so also when the tile comes back on view. An eventset
// returns earlier and asks for none.
void showEvent(const MapEventRef& event, TilePos owner, bool isLinkTrigger) {
    if (event->tag == "eventset") return showEventset(event, owner, isLinkTrigger);
    const Value info = event->parsedInfo();
    const auto clip = getTileClip(event->tag, info, event->seed, event, isLinkTrigger);
    show(clip, owner, standingPoint(event, clip), info);
    startDramaOf(info);
}

void tileCheckClip(const Tile& tile) {
    const auto found = registered.find(placeOf(tile));
    if (found == registered.end()) return;
    // A copy: a story that a clip starts may register more.
    for (const MapEventRef& event : MapEventList(found->second)) showEvent(event, placeOf(tile), false);
}

void tileCheckAsset(Tile& tile) {
    if (const auto asset = assets.find(placeOf(tile)); asset != assets.end()) tile.openAsset(asset->second);
}

void tileRemoveAsset(Tile& tile) {
    if (const auto asset = assets.find(placeOf(tile)); asset != assets.end()) tile.closeAsset(asset->second);
}

}

// The old asset has to be closed before its name is overwritten, because tileRemoveAsset finds it
// by that name. On a hidden tile the name is just stored, and onDrawTile opens it later.
void addTileAsset(Tile& tile, const std::string& name) {
    tileRemoveAsset(tile);
    assets[placeOf(tile)] = name;
    tile.setHasEvent(true);
    if (tile.getVisible()) tileCheckAsset(tile);
}

std::optional<engine::Rect> tileAssetBox(const Tile& tile) {
    const auto asset = assets.find(placeOf(tile));
    return asset == assets.end() ? std::nullopt : tile.assetBox(asset->second);
}

void addTileClip(const MapEventRef& event, bool isLinkTrigger) {
    // Integer division rounds towards the anchor: x 10 with w 4 gives 11, and w 1 or 2 gives 10.
    const TilePos center{event->x + (event->w - 1) / 2, event->y + (event->h - 1) / 2};
    // Duplicates count: prepareEffects files one event several times, and each entry shows its own
    // clip.
    registered[center].push_back(event);
    const Ref<Tile> tile = registry.map->getTile(center.x, center.y);
    if (!tile) return;
    tile->setHasEvent(true);
    if (tile->getVisible()) showEvent(event, center, isLinkTrigger);
}

// Builds and dresses a clip but doesn't place it; show does that. For a member of an eventset,
// kind, info and seed are the member's own, while event is the whole set.
Ref<ClipOnMap> getTileClip(std::string_view kind, const Value& info, int seed, const MapEventRef& event,
                           bool isLinkTrigger) {
    Ref<ClipOnMap> clip;
    if (kind == "effect") {
        clip = makeEffect(info["id"].text());
    } else if (kind == "fishing_target") {
        clip = makeFishingTarget(event);
    } else {
        clip = makeCharacter(kind, info, seed, event, isLinkTrigger);
    }
    if (info["no_fill"] == 1) clip->noFillTile = true;
    if (info["fixedLight"].isNumber()) {
        clip->fixedLight = info["fixedLight"].number();
        clip->refreshVisible(true);
    }
    if (info["height"].number() != 0) raise(*clip, info["height"].number());
    initClipWithInfo(*clip, info);
    return clip;
}

void initClipWithInfo(ClipOnMap& clip, const Value& info) {
    if (info.has("effect")) clip.getEffectGen()->castEffect(info["effect"].text());
    if (info["style"].isObject()) clip.setStyle(info["style"]);
}

// Lays the members round the centre: one sits on it, four take the diagonal neighbour tiles, and
// other counts share a circle with a radius of one tile. With two members and a start of 0 the
// angles are pi and 2 pi, so they stand one tile to either side. The generator is seeded by the
// event, so the layout is the same on each redraw.
std::vector<MapPoint> getEventsetPos(const MapEventRef& event, int count) {
    using std::numbers::pi;
    const Ref<Map> map = registry.map.lock();
    const MapPoint center = getEventCenter(event);
    Random random(event->seed);
    std::vector<MapPoint> places;
    if (count == 1) {
        places = {center};
    } else if (count == 4) {
        const Ref<Tile> middle = map->mapToTile(center);
        for (const auto [dx, dy] : {TilePos{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) {
            places.push_back(map->tileToMap(middle->x + dx, middle->y + dy));
        }
    } else {
        const double start = random.getInt(0, count == 2 ? 1 : 3) * pi / 2;
        for (int member = 1; member <= count; ++member) {
            const double angle = start + 2 * pi * member / count;
            places.push_back(center + MapPoint(std::cos(angle), std::sin(angle)) * map->ptPerTile);
        }
    }
    return random.order(places);
}

int getEventsetID(const Value& info, Random& random) {
    return EventDraws::eventsetOf(info, random, InfoDungeon::getLevel());
}

void onDrawTile(Tile& tile) {
    tileCheckClip(tile);
    tileCheckAsset(tile);
    checkMonsterSet(tile.x, tile.y);
}

// extract takes the list out of liveClips, so the next draw starts an empty one. registered and
// assets are left alone, which lets onDrawTile rebuild the tile.
void onEraseTile(Tile& tile) {
    if (const auto shown = liveClips.extract(placeOf(tile))) {
        for (const Weak<ClipOnMap>& clip : shown.mapped()) {
            if (clip) clip->removeFromParent();
        }
    }
    tileRemoveAsset(tile);
    checkMonsterSetRemove(tile.x, tile.y);
}

// Drops the records only; no clip is taken off the map here.
void clearClips() {
    registered.clear();
    assets.clear();
    liveClips.clear();
}

}

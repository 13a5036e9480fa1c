/*
 * Takes the view into a close-up and back, finds the player's ways, and returns the party to safe
 * ground. `focusIn` and `focusOut` are a pair: the first keeps the light it replaces in
 * `normalLight` and takes the steering lock, the second puts both back. For safe ground,
 * `markSafe` comes first, `checkSafe` then remembers tiles inside the area, and `recoverSafe`
 * drops the party onto the last of them.
 */
#include "world/map/map_focus.h"

#include "base/callback.h"
#include "base/ref.h"
#include "model/story/lines_manager.h"
#include "runtime/ports/hud.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <deque>

namespace MapUtils {
namespace {

constexpr char kFocusLock[] = "map_focus_inout";
constexpr Map::LightConfig kFocusLight{.min = 0.2, .radius = 0.7};
constexpr double kSpotlightStrength = 0.7;
constexpr double kSpotlightRadius = 1.75;
constexpr double kOpeningLineFrames = 120;

constexpr char kDropLock[] = "enterDest";
constexpr double kDropHeight = 500;
constexpr double kDropFrames = 30;
constexpr double kFramesBetweenDrops = 10;

// Absent when the last focus in left the light alone, so that `focusOut` has nothing to restore.
std::optional<Map::LightConfig> normalLight;
/// The focuses taken so far: a focus out gives the steering back late only while no focus has been taken since.
int focusCount = 0;

// Without an `area`, `checkSafe` lets every tile pass and remembers none. `enterTile` stands in
// for `lastTile` until a tile inside the area has been checked.
struct SafeState {
    std::optional<TileSet> area;
    Ref<Tile> lastTile;
    Ref<Tile> enterTile;
} safe;

void setLight(Map& map, Map::LightConfig light) {
    map.setConfig(Value::object({{"light", Value::object({{"min", light.min}, {"radius", light.radius}})}}));
}

/// What a plain map character says when its menu opens; absent for any other clip, and for one without a line.
std::optional<std::string> openingLine(const ClipOnMap& clip) {
    const auto* character = dynamic_cast<const Npc*>(&clip);
    if (!character || character->npcType != Npc::TYPE::NPC) return std::nullopt;
    return LinesManager::getNpcOpen(character->data.id());
}

void spotlight(ClipOnMap& clip, const FocusInOptions& options) {
    const Ref<Map> map = Map::current.lock();
    if (const auto line = openingLine(clip)) refOf(&clip).as<Unit>()->say(*line, kOpeningLineFrames);
    const MapPoint point = clip.getCenter() + options.offset;
    map->scrollTo(point.x, point.y);
    if (options.moveFov) map->setFov(point.x, point.y);
    clip.setCustomLight(kSpotlightStrength, kSpotlightRadius);
    clip.draw();
    if (Player::current) Player::current->faceTo(clip.position());
    if (options.keepLight) return;
    // Has to be read before `setLight`, or `focusOut` would restore the dark light.
    normalLight = map->getLightConfig();
    setLight(*map, kFocusLight);
}

void zoomIn(const FocusInOptions& options) {
    if (!options.keepHud) ports::showMapHud(false);
    ++focusCount;
    if (Player::current) Player::current->setGoDirectionLocked(kFocusLock, true);
    Map::current->tweenViewZoom(options.zoom, options.time, options.onComplete, true);
    Unit::setFocusUnit({});
}

/// Searches regardless of what is drawn, and a second time as if the followers were not there.
Path findPlayerPath(const Ref<Tile>& target, const PathOptions& options) {
    const Ref<Player> player = Player::current.lock();
    const auto search = [&] { return Map::current->findPath(player->tile, target, options); };
    Map::walkOnVislble = true;
    const MapSwitch unseenToo(Map::walkOnVislble, false);
    if (!target) return {};
    if (Path path = search(); !path.empty()) return path;

    const auto train = player->getTrainUnits();
    // A deque builds each switch in place and does not move it as it grows, which a vector would
    // have to do.
    std::deque<MapSwitch> madeWay;
    for (const auto& unit : train) {
        if (unit != player) madeWay.emplace_back(unit->isBlock, false);
    }
    // The switches live until this search has returned. Without followers it would only repeat the
    // first one, so the empty path is returned at once.
    return madeWay.empty() ? Path() : search();
}

void dropIn(const Ref<Unit>& unit, double delay, bool isLast) {
    // With 0 frames the unit is put at its height now, and hangs there until its own delay is
    // over.
    unit->getEffectGen()->zmove(0, kDropHeight);
    const auto land = [isLast] {
        MapEffect::quake();
        // Only the last unit to land gives the steering back, so the player cannot walk off while
        // others still fall.
        if (isLast && Player::current) Player::current->clearGoDirectionLocked();
    };
    MapFrameManager::setTimeout([=] { unit->getEffectGen()->zmove(kDropFrames, 0, engine::Ease::Linear, land); },
                                delay);
}

}

void focusIn(const Ref<ClipOnMap>& unit, const FocusInOptions& options) {
    normalLight.reset();
    if (unit) spotlight(*unit, options);
    zoomIn(options);
}

void focusIn(MapPoint point, const FocusInOptions& options) {
    normalLight.reset();
    Map::current->scrollTo(point.x, point.y);
    zoomIn(options);
}

void focusOut(const Ref<ClipOnMap>& unit, const FocusOutOptions& options) {
    const Ref<Map> map = Map::current.lock();
    if (const Ref<Player> player = Player::current.lock()) {
        if (!options.noRefocus) map->scrollTo(player->x, player->y);
        Unit::setFocusUnit(player, options.noRefocus);
    }
    if (unit && unit->customLight) unit->clearCustomLight();
    if (normalLight) setLight(*map, *normalLight);
    ports::showMapHud(true);
    const auto release = [] {
        if (Player::current) Player::current->setGoDirectionLocked(kFocusLock, false);
    };
    // `onComplete` runs while the steering is still locked; the lock goes only after it.
    const auto finish = [onComplete = options.onComplete, release] {
        onComplete();
        release();
    };
    map->tweenViewZoom(options.zoom, options.time, finish, !options.fix);
    // Another zoom that takes this one over before its end, as that of a screen opened at once, stops it for good: the
    // steering comes back a frame after the end all the same, unless a focus has been taken again meanwhile.
    MapFrameManager::setTimeout(
        [release, count = focusCount] {
            // If this focus out noted 3 and a new focus has since made it 4, the lock belongs to
            // the new one and stays.
            if (count == focusCount) release();
        },
        options.time + 1);
}

std::optional<Map::LightConfig> getNormalLight() {
    return normalLight;
}

Path getPathTo(double x, double y) {
    return findPlayerPath(Map::current->mapToTile(x, y), {});
}

Path getPathClose(double x, double y, int size) {
    const Ref<Player> player = Player::current.lock();
    const Ref<Tile> target = Map::current->mapToTile(x, y);
    // How far a coordinate lies outside the span of `size` tiles from `first`, and 0 within it.
    // `size` must be at least 1, or the bounds of the clamp would be the wrong way round.
    const auto gap = [size](int at, int first) { return std::abs(at - std::clamp(at, first, first + size - 1)); };
    // Exactly 1 means side by side: for a square of size 2 at (5, 3), the tile (7, 4) gives 1 + 0
    // and counts, the corner (7, 5) gives 1 + 1 and does not, and a tile inside gives 0.
    const auto isBeside = [&](const Tile& tile) { return gap(tile.x, target->x) + gap(tile.y, target->y) == 1; };
    // `isBeside` reads `target`, which may be absent off the map; `findPlayerPath` returns before
    // any search in that case.
    return findPlayerPath(
        target,
        {.walkLevel = player->walkLevel, .size = player->size, .endTileMap = isBeside, .occupiedCheckUnit = player});
}

void markSafe(const TileRect& enterEvent) {
    const Ref<Map> map = Map::current.lock();
    safe.enterTile = map->getTile(enterEvent.x, enterEvent.y);
    if (safe.enterTile) safe.area = TileSet(spreadAreaForSafe(*map, safe.enterTile, Player::current.lock().get()));
}

bool checkSafe(const Ref<Tile>& tile) {
    if (!tile || !safe.area) return true;
    // A tile outside is refused before it can be remembered, so a fall never becomes the place to
    // return to.
    if (!safe.area->contains(tile)) return false;
    safe.lastTile = tile;
    return true;
}

void recoverSafe() {
    const Ref<Tile> tile = safe.lastTile ? safe.lastTile : safe.enterTile;
    if (!tile) return;
    const Ref<Player> player = Player::current.lock();
    const MapPoint point = Map::current->tileToMap(tile);
    player->draw(point.x, point.y, true);
    player->setGoDirectionLocked(kDropLock, true);
    player->fillTrain();
    player->checkTrain();
    const auto train = player->getTrainUnits();
    // The units start 10 frames apart and fall for 30: with three of them, the last starts at
    // frame 20, lands at frame 50 and frees the steering.
    for (size_t i = 0; i < train.size(); ++i) dropIn(train[i], kFramesBetweenDrops * i, i + 1 == train.size());
}

void clearOnScene() {
    // `focusCount` is left alone: were it to start again, a late release could take a new focus
    // for its own.
    safe = {};
}

}

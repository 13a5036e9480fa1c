#include "world/map/map_framing.h"

#include "engine/director.h"
#include "runtime/ports/hud.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/player.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>

namespace MapFraming {

namespace {

/// How far the party may stand from the view's middle, and in what steps that is tried.
constexpr engine::Vec2 kMostShift{200, 150};
constexpr double kShiftStep = 8;
/// A watched thing keeps this far inside the view's edges and off the panels: it is drawn around its point.
constexpr double kRoomAround = 24;
/// Of what is left of a glide, what is left after each frame.
constexpr double kSettleShare = 0.9;

bool isClear(engine::Vec2 at, engine::Size view, const std::vector<engine::Rect>& panels) {
    if (at.x < kRoomAround || at.y < kRoomAround || at.x > view.width - kRoomAround ||
        at.y > view.height - kRoomAround) {
        return false;
    }
    return std::ranges::none_of(panels, [&](const engine::Rect& panel) {
        return at.x > panel.x - kRoomAround && at.x < panel.right() + kRoomAround && at.y > panel.y - kRoomAround &&
               at.y < panel.top() + kRoomAround;
    });
}

}

engine::Vec2 shiftToShow(const Map& map, MapPoint followed, const std::vector<MapPoint>& watched,
                         std::optional<double> atViewZoom) {
    const std::vector<engine::Rect> panels = ports::hudArea().parts;
    if (panels.empty() || watched.empty()) return {};
    const engine::Size view = engine::Director::viewSize();
    const double scale = atViewZoom && map.viewZoom > 0 ? *atViewZoom / map.viewZoom : 1;
    std::vector<engine::Vec2> places;
    for (const MapPoint point : watched)
        places.push_back(view.center() + (map.mapToScreen(point) - map.mapToScreen(followed)) * scale);
    engine::Vec2 best;
    long bestShown = -1;
    const auto length = [](engine::Vec2 shift) { return std::abs(shift.x) + std::abs(shift.y); };
    for (double x = -kMostShift.x; x <= kMostShift.x; x += kShiftStep) {
        for (double y = -kMostShift.y; y <= kMostShift.y; y += kShiftStep) {
            const engine::Vec2 shift{x, y};
            const long shown =
                std::ranges::count_if(places, [&](engine::Vec2 place) { return isClear(place + shift, view, panels); });
            if (shown > bestShown || (shown == bestShown && length(shift) < length(best))) {
                best = shift;
                bestShown = shown;
            }
        }
    }
    return best;
}

namespace {

/// How often, in frames of the map clock, a walking party looks again at what lies ahead.
constexpr int kLookFrames = 10;
/// A monster this near the party, in tiles, is what it walks up to.
constexpr double kNearTiles = 8;

LoopId following;
/// The shift that the camera glides to.
engine::Vec2 aimed;
int sinceLook = kLookFrames;

bool isInView(const Map& map, MapPoint point) {
    const engine::Size view = engine::Director::viewSize();
    return engine::Rect(0, 0, view.width, view.height).contains(map.mapToScreen(point));
}

/// The loot on the ground and the fallen of the map.
std::vector<MapPoint> leftByTheFight(const Map& map) {
    std::vector<MapPoint> left;
    for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
        if (clip->map.lock().get() == &map) left.push_back(clip->position());
    }
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        const auto hero = clip.as<Hero>();
        if (hero && hero->map.lock().get() == &map && hero->battleData.die) left.push_back(hero->position());
    }
    return left;
}

/// Where the camera should stand the party now: clear of the panels, with the monsters near it and what a fight left
/// in view. Loot left behind, or a hero fallen in a room that the party has left, is nothing to keep framing.
engine::Vec2 aimFor(const Map& map, const Player& party) {
    std::vector<MapPoint> watched{party.position()};
    for (const MapPoint point : leftByTheFight(map)) {
        if (isInView(map, point)) watched.push_back(point);
    }
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isNear = party.getRange(monster->position()) < kNearTiles * map.ptPerTile;
        if (isNear && !monster->isDead() && monster->map.lock().get() == &map) watched.push_back(monster->position());
    }
    return watched.size() > 1 ? shiftToShow(map, party.position(), watched) : engine::Vec2{};
}

}

void frameAfterFight(Map& map, MapPoint party) {
    std::vector<MapPoint> watched = leftByTheFight(map);
    watched.insert(watched.begin(), party);
    aimed = watched.size() > 1 ? shiftToShow(map, party, watched) : engine::Vec2{};
    map.setFrameShift(aimed);
    sinceLook = 0;
}

void followTheWay(Map& map) {
    MapFrameManager::stopLoop(following);
    aimed = {};
    sinceLook = kLookFrames;
    following = MapFrameManager::startLoop(&map, [weak = weakOf(&map)](const Tick&) {
        const Ref<Map> shown = weak.lock();
        if (!shown) return MapFrameManager::stopLoop(following);
        const Ref<Player> party = Player::current.lock();
        // A fight frames itself, and what it leaves is framed when it ends.
        if (shown->isBattle()) {
            aimed = {};
            sinceLook = kLookFrames;
            return;
        }
        if (!party || Unit::focusUnit.lock() != party || party->map.lock() != shown) return;
        if (party->moving && ++sinceLook >= kLookFrames) {
            sinceLook = 0;
            aimed = aimFor(*shown, *party);
        }
        const engine::Vec2 shift = shown->frameShift();
        const engine::Vec2 rest = aimed - shift;
        if (rest.x == 0 && rest.y == 0) return;
        const bool isThere = std::abs(rest.x) + std::abs(rest.y) < 1;
        shown->setFrameShift(isThere ? aimed : shift + rest * (1 - kSettleShare));
        const MapPoint aim = shown->framed(party->position());
        shown->scrollTo(aim.x, aim.y);
    });
}

}

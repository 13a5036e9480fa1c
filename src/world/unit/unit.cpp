// A unit's place on the map. The files beside this one have its walks, its layers, its marks and its patrol.
#include "world/unit/unit.h"

#include "base/callback.h"
#include "base/ref.h"
#include "runtime/app.h"
#include "runtime/geom_plane.h"
#include "runtime/resources.h"
#include "ui/question.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"

Unit::Unit(std::string type) : EffectHolder(std::move(type)) {}

Unit::~Unit() = default;

// Drawing at once moves the map to the unit; with `noDraw` that waits for its next draw. Null ends
// the focus and leaves the view where it is.
void Unit::setFocusUnit(const Ref<ClipOnMap>& unit, bool noDraw) {
    focusUnit = unit;
    if (unit && !noDraw) unit->draw();
}

void Unit::setData(const Row& row) {
    data = row;
    size = std::max(1, row.integer("size", 1));
    // A row without a speed leaves the present one, while a missing size or scale falls back to 1.
    if (row.isSet("speed")) speed = row.number("speed");
    moveType = row.integer("move_type");
    setScale(row.number("scale", 1));

    const std::string body = row.text("model");
    // A leading '#' marks a single picture: "#a.png" loads the resource "a.png". Its total width
    // and height are then refreshed here; any other text goes to `load`.
    if (body.starts_with('#')) {
        loadPic(Resources::getFinalRes(body.substr(1)));
        refreshTotalWidthAndHeight();
    } else {
        load(body);
    }
    if (!row["patrol_step"].isAbsent()) setPatrolData(row["patrol_step"], row["patrol_wait"], row["patrol_way"]);
}

void Unit::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                   const Ref<engine::Node>& customLayer) {
    EffectHolder::display(onMap, atX, atY, customLayer);
    // Needs the tile that the base call has just found. The flag is only raised here, never
    // lowered.
    if (alwaysActive || (tile && tile->getVisible())) active = true;
}

MapPoint Unit::draw(std::optional<double> atX, std::optional<double> atY, bool setXY) {
    const MapPoint at{atX.value_or(x), atY.value_or(y)};
    const MapPoint drawn = EffectHolder::draw(atX, atY, setXY);
    // The focused unit moves the view and the field of sight. A player that is not the focus only
    // reveals its surroundings, without scrolling. In battle neither happens.
    if (focusUnit.lock() == this && map && !map->isBattle()) {
        const MapPoint aim = map->framed(at);
        map->scrollTo(aim.x, aim.y);
        map->setFov(at.x, at.y);
    } else if (map && !map->isBattle() && Player::current.lock().get() == this) {
        map->revealAroundParty();
    }
    for (const auto& [name, foot] : footsMap) foot->setPosition(drawn.x, -drawn.y);
    return drawn;
}

void Unit::enterTile(const Ref<Tile>& entered) {
    if (entered) entered->addUnit(*this);
}

void Unit::leaveTile(const Ref<Tile>& left) {
    if (left) left->removeUnit(*this);
}

void Unit::removeFromMap() {
    EffectHolder::removeFromMap();
    clearPreOccupiedTiles();
}

// A subclass can pass in a copy of its own type to be filled; a plain unit is made only when none
// is given.
Ref<Clip> Unit::clone(Ref<Clip> copy) {
    copy = EffectHolder::clone(copy ? copy : make<Unit>());
    if (const auto twin = copy.as<Unit>()) {
        for (const auto& [avatarLayer, piece] : avatarMap) {
            twin->setAvatar(piece.name(), avatarLayer);
        }
        cloneAction(*twin);
    }
    return copy;
}

void Unit::setActive(bool isActive) {
    isActive = isActive || alwaysActive;
    // Leaving early when nothing changes also protects `preMoving_`: a second deactivation would
    // find the unit already stopped and forget that it had been walking.
    if (std::exchange(active, isActive) == isActive) return;
    if (!active) {
        // Must be read before `stop`, which ends the walk.
        preMoving_ = moving;
        stop(StopCode::kDeactivated);
    } else if (preMoving_ && desPoint) {
        go(desPoint->x, desPoint->y);
    }
}

void Unit::faceTo(MapPoint point) {
    // At a distance of 1 or less the direction means little, so the unit keeps the angle it has.
    if (GeomPlane::distance(position(), point) > 1) setAngle(getAngle(point));
}

void Unit::faceTo(const ClipOnMap& other) {
    if (GeomPlane::distance(position(), other.position()) > 1) setAngle(getAngle(other));
}

void Unit::faceToTile(const Ref<Tile>& target) {
    if (target && map) faceTo(map->tileToMap(target));
}

void Unit::onExit() {
    MapFrameManager::clearLoop(this);
    if (!MyApp::sceneChanging()) {
        clearBlade();
        removeSay(true);
        // The map is emptied before the loop, so nothing that runs during a removal can disturb
        // the iteration. The extra interface nodes in `onCleanup` are taken down the same way.
        for (const auto& [name, foot] : std::exchange(footsMap, {})) foot->removeFromParent();
    }
    EffectHolder::onExit();
}

void Unit::onCleanup() {
    EffectHolder::onCleanup();
    cancelNextHop();
    stopShine();
    for (const auto& [uiTag, holder] : std::exchange(additionalUI, {})) holder->removeFromParent();
    // Callbacks and tiles may hold this unit.
    pathFinishedCallback = nullptr;
    jumpData.reset();
    path.clear();
    preOccupiedTiles.clear();
    patrolData.reset();
}

// How the player places heroes and pets in the formation editor: picks from the list, drags on the map, and taps.
#include "model/drop/reward_info.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/alert.h"
#include "ui/pop_notice.h"
#include "view/arena/arena_show.h"
#include "view/arena/frame_arena_ready.h"
#include "view/hero/frame_hero.h"
#include "view/pet/frame_pet.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/hero.h"
#include "world/unit/pet.h"

#include <numbers>

namespace {

/// How far above the finger a pick, a drag and a touch aim.
constexpr double kPickOffset = 96;
constexpr double kDragOffset = 32;
constexpr double kTouchOffset = 0;
/// A touch on the map that moves further than this is a drag.
constexpr double kDragThreshold = 20;
constexpr double kArrowScale = 0.75;
// While a unit is being moved, full opacity means it can be dropped here, and the dimmed value
// means it cannot.
constexpr double kValidOpacity = 255;
constexpr double kInvalidOpacity = 100;
// This limit is checked against the map of the selected tab, so heroes and pets are counted
// separately: three of one kind leave room for three of the other.
constexpr int kMostInPlacement = 3;
constexpr const char* kDropMark = "skill_select";
constexpr const char* kClearMirror = "是否清空当前角色、宠物镜像更新阵容？";

}

void FRAME_arena_ready::initMapControl() {
    const auto mask = component("mask");
    // The mask is invisible and only passes its touches on to onMapTouch.
    mask->setOpacity(0);
    mask->toTouchable();
    mask->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { onMapTouch(phase, point); });
}

// Turns a screen point into the tile it aims at, with the unit at the tile centre and the arrow at
// the exact point. On the pets tab, a point over an enabled tile snaps to the nearest pet spot
// instead.
FRAME_arena_ready::PickPos FRAME_arena_ready::getPickPos(double x, double y, double yOffset) const {
    const Ref<Map> map = Map::current.lock();
    const MapPoint raw = map->screenToMap({x, y + yOffset});
    PickPos aimed{.unit = map->toTileCenter(raw), .arrow = raw, .tile = map->mapToTile(raw)};
    // A point off the map or outside the enabled tiles is returned without snapping, so
    // isValidDrop can still refuse it.
    if (!aimed.tile || !enabledTilesMap_.contains(aimed.tile->tag) || tab_ != ArenaShow::PETS) return aimed;
    // Distances are measured from this copy, because the loop overwrites aimed.unit with each
    // closer spot.
    const MapPoint from = aimed.unit;
    std::optional<double> best;
    for (const std::string& tag : petSpots_) {
        const Ref<Tile> spot = map->getTileByTag(tag);
        if (!spot) continue;
        const MapPoint centre = map->tileToMap(spot);
        const double distance = std::hypot(centre.x - from.x, centre.y - from.y);
        // On a tie the earlier spot wins: distances of 50, 30 and 30 choose the second spot.
        if (best && distance >= *best) continue;
        best = distance;
        aimed.tile = spot;
        aimed.unit = aimed.arrow = centre;
    }
    return aimed;
}

bool FRAME_arena_ready::isValidDrop(engine::Vec2 point, const PickPos& aimed) const {
    // The panel is tested with the finger's own position, not the offset aim, so releasing over it
    // is refused even when an enabled tile lies at the aimed point.
    if (hitTestByComponent("bg", point, true)) return false;
    return aimed.tile && enabledTilesMap_.contains(aimed.tile->tag);
}

// Moves the drop mark to the given tile. The old mark is closed first, so at most one tile carries
// it, and a null tile just clears it.
void FRAME_arena_ready::markTile(const Ref<Tile>& tile) {
    if (pickPretile_) std::exchange(pickPretile_, {})->closeAsset(kDropMark);
    if (!tile) return;
    tile->openAsset(kDropMark);
    pickPretile_ = tile;
}

void FRAME_arena_ready::showMoving(Unit& unit, Effect& arrow, engine::Vec2 point, const PickPos& aimed) {
    unit.draw(aimed.unit.x, aimed.unit.y, true);
    arrow.draw(aimed.arrow.x, aimed.arrow.y, true);
    const bool valid = isValidDrop(point, aimed);
    unit.setOpacity(valid ? kValidOpacity : kInvalidOpacity);
    markTile(valid ? aimed.tile : nullptr);
}

// The arrow is put on the map here, and the caller must remove it when the pick or drag ends.
Ref<Effect> FRAME_arena_ready::makeArrow(MapPoint at) const {
    const auto arrow = make<Effect>();
    arrow->load(MiscConfig::battle_arrow);
    arrow->alwaysVisible = true;
    const Ref<Map> map = Map::current.lock();
    arrow->display(map, at.x, at.y, map->highLayer);
    arrow->setScale(kArrowScale);
    return arrow;
}

// ---- Picks from the list

void FRAME_arena_ready::onPickBegan(const rewardInfo& entry, engine::Vec2 point) {
    const PickPos aimed = getPickPos(point.x, point.y, kPickOffset);
    Ref<Unit> unit;
    // The record has to match the selected tab; otherwise no figure is made and the pick shows
    // nothing on the map.
    if (const auto hero = entry.record<proto::heroInfo>(); hero && tab_ == ArenaShow::HEROES) {
        auto figure = make<Hero>();
        figure->setInfo(hero);
        unit = figure;
    } else if (const auto pet = entry.record<proto::petInfo>(); pet && tab_ == ArenaShow::PETS) {
        auto figure = make<Pet>();
        figure->setInfo(pet);
        unit = figure;
    }
    if (!unit) return;
    unit->setAngle(std::numbers::pi);
    unit->fixedDarkness = true;
    unit->display(Map::current.lock(), aimed.unit.x, aimed.unit.y);
    // The figure stays hidden until onPickMoved, called below, has set its position, opacity and
    // tile mark.
    unit->setVisible(false);
    pickData_ = PickData{.unit = unit, .effect = makeArrow(aimed.arrow)};
    onPickMoved(point);
}

void FRAME_arena_ready::onPickMoved(engine::Vec2 point) {
    if (!pickData_) return;
    pickData_->unit->setVisible(true);
    showMoving(*pickData_->unit, *pickData_->effect, point, getPickPos(point.x, point.y, kPickOffset));
}

void FRAME_arena_ready::onPickEnded(const rewardInfo& entry, engine::Vec2 point) {
    stopListReturn();
    const PickPos aimed = getPickPos(point.x, point.y, kPickOffset);
    // Validity is worked out again from the release point, so the result does not depend on the
    // last move event.
    const bool valid = isValidDrop(point, aimed);
    if (pickData_) {
        pickData_->unit->removeFromParent();
        pickData_->effect->removeFromParent();
        pickData_.reset();
    }
    markTile(nullptr);
    if (valid) placeEntry(entry, aimed.tile->tag);
}

// The answer arrives through the callbacks, so callers return straight after this call and put all
// work that depends on it inside them.
void FRAME_arena_ready::askToClearMirror(Callback<void()> onConfirm, Callback<void()> onDecline) {
    POP_notice::open(getSrcText(kClearMirror),
                     {.confirmFunc = safeFunc(std::move(onConfirm)), .cancelFunc = safeFunc(std::move(onDecline))});
}

void FRAME_arena_ready::placeEntry(const rewardInfo& entry, const std::string& tag) {
    const std::int64_t id = entry.recordId();
    if (modifiedData_.at(side_)) return addEntry(id, tag);
    // The id and tag are captured by value, since the notice may run this after the references
    // passed to placeEntry are gone.
    const auto rebuild = [this, id, tag] {
        modifiedData_.at(side_) = true;
        sideData_.at(side_).heroMap.clear();
        sideData_.at(side_).petMap.clear();
        addEntry(id, tag);
    };
    // Only a side that shows something needs the question. Declining needs no callback here,
    // because a pick from the list has not moved any unit on the map.
    if (heroCount_ + petCount_ > 0) return askToClearMirror(rebuild);
    rebuild();
}

void FRAME_arena_ready::addEntry(std::int64_t id, const std::string& tag) {
    auto& placed = currentMap();
    // The occupant of the target tile is not counted, as it will be replaced. With three placed,
    // dropping on an occupied tile gives 2 and passes, while a free tile gives 3 and is refused.
    const int others = static_cast<int>(placed.size()) - (placed.contains(tag) ? 1 : 0);
    if (others >= kMostInPlacement) {
        Alert::open(getSrcText("超过最大数量"));
        // The first pick of a mirror has emptied the placement already, which then shows as it is.
        refreshFormation();
        return;
    }
    // Set only after the limit check, so a refused entry does not mark the side as changed by
    // itself.
    changedData_.at(side_) = true;
    placed[tag] = id;
    refreshList(true);
    refreshFormation();
}

// ---- Touches on the map

void FRAME_arena_ready::onMapTouch(engine::TouchPhase phase, engine::Vec2 point) {
    using engine::TouchPhase;
    if (phase == TouchPhase::Began) {
        dragData_.reset();
        const PickPos aimed = getPickPos(point.x, point.y, kTouchOffset);
        const auto found = aimed.tile ? formation_.find(aimed.tile->tag) : formation_.end();
        // Only a touch that begins on a standing unit starts a drag record; without one, the later
        // phases are ignored.
        if (found != formation_.end()) dragData_ = DragData{.start = point, .unit = found->second};
        return;
    }
    if (!dragData_) return;
    if (phase == TouchPhase::Moved) {
        // The distance is taken from the starting point and must exceed the threshold: a move of
        // (12, 16) is exactly 20 and still a tap, while (15, 20) is 25 and a drag. Once either
        // flag is set, moving back does not turn it into a tap.
        if (!dragData_->dragging && !dragData_->dragOut && (point - dragData_->start).length() > kDragThreshold) {
            if (isCustom()) {
                dragData_->dragging = true;
                dragData_->effect = makeArrow(getPickPos(point.x, point.y, kDragOffset).arrow);
            } else {
                // A side that is not custom cannot be rearranged. The flag keeps the long move
                // from opening the unit's details on release.
                dragData_->dragOut = true;
            }
        }
        if (dragData_->dragging) {
            showMoving(*dragData_->unit->unit, *dragData_->effect, point, getPickPos(point.x, point.y, kDragOffset));
        }
        return;
    }
    const DragData drag = *std::exchange(dragData_, std::nullopt);
    if (drag.dragging) {
        // endDrag reads the drag from the member, so it is put back for the call and cleared
        // afterwards.
        dragData_ = drag;
        endDrag(point);
        dragData_.reset();
        return;
    }
    if (!drag.dragOut) tapUnit(*drag.unit);
}

// Needs dragData_ to hold a running drag with its arrow. The local reference ends with this call,
// so the callbacks below capture only this.
void FRAME_arena_ready::endDrag(engine::Vec2 point) {
    const DragData& drag = *dragData_;
    drag.effect->removeFromParent();
    markTile(nullptr);
    if (!modifiedData_.at(side_)) {
        // On a stored copy the drop itself is not applied. Confirming leaves an empty side to
        // build on, and declining redraws the formation as it was.
        askToClearMirror(
            [this] {
                modifiedData_.at(side_) = true;
                // Emptying the side is itself a change here, whereas placeEntry leaves this flag
                // to addEntry.
                changedData_.at(side_) = true;
                sideData_.at(side_).heroMap.clear();
                sideData_.at(side_).petMap.clear();
                refreshList(true);
                refreshFormation();
            },
            [this] { refreshFormation(); });
        return;
    }
    const PickPos aimed = getPickPos(point.x, point.y, kDragOffset);
    auto& placed = currentMap();
    const std::string from = findUnitTag(*drag.unit);
    // The id is copied before the erase. It is empty when the unit is not in the selected tab's
    // map, such as a pet dragged on the heroes tab, and then nothing is moved.
    const auto id = from.empty() ? std::nullopt : std::optional(placed.at(from));
    if (!from.empty()) placed.erase(from);
    // Erasing first makes a drop on the same tile harmless. An invalid drop takes the unit out,
    // and an occupied tile loses its occupant: with 7 on A and 9 on B, dragging 7 to B leaves only
    // 7 on B. The count never grows, so no limit check is needed.
    if (id && isValidDrop(point, aimed)) placed[aimed.tile->tag] = *id;
    changedData_.at(side_) = true;
    refreshList(true);
    refreshFormation();
}

void FRAME_arena_ready::tapUnit(const Shown& shown) {
    // A mirror unit opens its copy card only when its kind matches the selected tab; a live unit
    // opens its details on either tab.
    if (shown.copy) {
        if (tab_ == ArenaShow::HEROES && shown.hero)
            FRAME_arena_ready_copy::open(FRAME_arena_ready_copy::TYPE::HERO, shown.hero, shown.copy);
        if (tab_ == ArenaShow::PETS && shown.pet)
            FRAME_arena_ready_copy::open(FRAME_arena_ready_copy::TYPE::PET, shown.pet, shown.copy);
        return;
    }
    if (shown.hero) {
        FRAME_hero::openDetail(shown.hero, {.openType = FRAME_hero::OPEN_TYPE::HERO, .customPetAttr = shown.petShare});
    } else if (shown.pet) {
        FRAME_pet::openDetail(shown.pet);
    }
}

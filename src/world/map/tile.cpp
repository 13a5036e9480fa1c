/*
 * Decides whether a unit may enter a map cell or stay on it, and tells listeners who comes and
 * goes. Units and other clips are held by id, and adding or removing them also drives the filled
 * mark of the drawn cell. A unit can be listed on tiles other than its own `tile`; listeners and
 * the bulk refreshes deal with it only where the two agree, which is called anchored here. When
 * the cell enters or leaves the drawn area, its anchored units are switched on or off and its
 * monsters woken or put to sleep.
 */
#include "world/map/tile.h"

#include "base/error.h"
#include "base/md5.h"
#include "engine/tilemap/tile_grid.h"
#include "engine/tilemap/tilemap.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_event_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <charconv>

namespace {

// Reads the 32 digits as two numbers of 16, leading digits first. Arrays compare their first
// element first, which keeps the order of the text.
Tile::SortTag digestOf(std::string_view tag) {
    constexpr size_t kDigitsPerHalf = 16;
    const std::string digits = Md5::hex(tag);
    Tile::SortTag digest{};
    for (size_t half = 0; half < digest.size(); ++half) {
        const char* first = digits.data() + half * kDigitsPerHalf;
        std::from_chars(first, first + kDigitsPerHalf, digest[half], 16);
    }
    return digest;
}

bool cannotMove(const Unit& unit) {
    return unit.speed == 0 || unit.getState("no_move");
}

/// A copy, since what is done to one may move the others.
template <class T>
std::vector<Ref<T>> anchoredOn(const Tile& tile, const std::map<int, Ref<T>>& clips) {
    std::vector<Ref<T>> anchored;
    for (const auto& [id, clip] : clips) {
        if (clip->tile == &tile) anchored.push_back(clip);
    }
    return anchored;
}

}

// `sortTag` is computed from the member `tag`, so `tag` must stay declared before it in the class.
Tile::Tile(Map& map, int x, int y, engine::GridCell* mapTile)
    : AstarTile(x, y), tag(fmt::format("{}_{}", x, y)), sortTag(digestOf(tag)), map(weakOf(&map)), mapTile(mapTile) {
    const MapPoint drawn = map.mapToDraw(map.tileToMap(x, y));
    drawX = drawn.x;
    drawY = drawn.y;
    walk = mapTile ? mapTile->getWalk() : 0;
    // Without a configured colour the tint stays white and `originalRGB` stays absent.
    if (map.config.light.color_rgb.empty()) return;
    const engine::Color color = map.getLightRGB();
    light.originalRGB = LightTint();
    light.r = color.r / 255.0;
    light.g = color.g / 255.0;
    light.b = color.b / 255.0;
}

Tile::~Tile() = default;

// For callers that cannot do without a renderer, such as setHasEvent; setFilled and setInview skip
// a missing cell quietly instead.
engine::GridCell& Tile::cell() const {
    if (!mapTile) fail("tile {} is not drawn by a renderer", tag);
    return *mapTile;
}

engine::TileGrid& Tile::grid() const {
    const Ref<Map> onMap = map.lock();
    if (!mapTile || !onMap || !onMap->tilemap) fail("tile {} is not drawn by a renderer", tag);
    return onMap->tilemap->grid();
}

/// Tiles and what stands on them hold each other, so a map that goes must part them.
void Tile::release() {
    mapTile = nullptr;
    unitChangeListenerStack_.clear();
    // The member is already empty when the references drop, so a unit that reaches back to this
    // tile as it goes does not meet a map in the middle of being cleared.
    std::exchange(unitMap, {}).clear();
    std::exchange(otherMap, {}).clear();
}

int Tile::getWalk() const {
    return forceWalk_ && !Map::NO_FORCE_WALK ? *forceWalk_ : walk;
}

// A holder has one entry, and a new level replaces its old one. With "a" at 3 and "b" at 1 the
// level is 3; once "a" is removed it is 1, and without "b" the tile's own level returns.
void Tile::setForceWalk(std::string_view holder, int level) {
    removeForceWalk(holder);
    forceWalkStack_.emplace_back(holder, level);
    refreshForceWalk();
}

void Tile::removeForceWalk(std::string_view holder) {
    std::erase_if(forceWalkStack_, [&](const auto& entry) { return entry.first == holder; });
    refreshForceWalk();
}

void Tile::refreshForceWalk() {
    forceWalk_.reset();
    // Starting from 0 means that a forced level below 0 counts as 0.
    for (const auto& [holder, level] : forceWalkStack_) forceWalk_ = std::max(forceWalk_.value_or(0), level);
}

bool Tile::getWalkable(int walkLevel, const WalkCheck& checkUnit, bool noCheckOccupied) const {
    if (Map::walkOnVislble && !getVisible()) return false;
    // The mover's level must reach the tile's: level 1 fails on a tile of level 2 and passes on
    // one of level 1 or 0.
    if (walkLevel < getWalk()) return false;
    if (Map::NO_UNIT_BLOCK) return true;
    if (checkUnit.test) return checkUnit.test(*this, unitMap);
    const Unit* mover = checkUnit.unit;
    if (mover && mover->noBlock) return true;
    for (const auto& [id, unit] : unitMap) {
        if (unit->isBlock && unit != mover) return false;
    }
    // A reservation counts only against a named mover; when nobody is named, a reserved but empty
    // tile is walkable.
    return noCheckOccupied || !mover || !getOccupied(mover);
}

// Bit `way` of the mask stands for that side, so a mask of 4 closes only kTowardLargerX, which is
// 2. A way outside the four has no border, and the range test keeps the shift valid.
bool Tile::getBorder(int way) const {
    return !Map::NO_BORDER && way >= kTowardSmallerX && way <= kTowardSmallerY && (closedSides_ >> way & 1) != 0;
}

// One closed side is enough.
bool Tile::getBorderFull() const {
    return !Map::NO_BORDER && closedSides_ != 0;
}

void Tile::setOccupied(Unit& unit) {
    if (unit.isBlock) occupiedUnit = weakOf(&unit);
}

void Tile::clearOccupied(const Unit* unit) {
    // A named unit can give up only its own reservation, not one that another has made since.
    if (!unit || occupiedUnit.lock() == unit) occupiedUnit.reset();
}

bool Tile::getOccupied(const Unit* unit) const {
    return occupiedUnit && occupiedUnit.lock() != unit;
}

void Tile::addUnit(Unit& unit) {
    if (!unitMap.try_emplace(unit.id, refOf(&unit)).second) return;
    // Numbers only rise and a unit that returns gets a new one, so the higher number marks the
    // later arrival. isMasterUnit relies on this.
    unitIndexMap_[unit.id] = unitIndex_++;
    clearOccupied();
    reportUnit(unit, true);
    countFilling(unit, 1);
}

void Tile::removeUnit(Unit& unit) {
    // The extracted entry holds its reference to the end of the method, so the unit outlives the
    // reports even if the tile was its last holder.
    const auto entry = unitMap.extract(unit.id);
    if (!entry) return;
    unitIndexMap_.erase(unit.id);
    clearOccupied();
    reportUnit(unit, false);
    countFilling(unit, -1);
}

void Tile::addOther(ClipOnMap& clip) {
    if (otherMap.try_emplace(clip.id, refOf(&clip)).second) countFilling(clip, 1);
}

void Tile::removeOther(ClipOnMap& clip) {
    if (const auto entry = otherMap.extract(clip.id)) countFilling(clip, -1);
}

// Only the first and the last filling clip switch the mark: two arrivals count 1, 2 and set it
// once, two departures count 1, 0 and clear it once. A clip's `noFillTile` must not change while
// it stands here, or the count drifts.
void Tile::countFilling(const ClipOnMap& clip, int change) {
    if (clip.noFillTile) return;
    filledCount_ += change;
    if (change > 0 && filledCount_ == 1) setFilled(true);
    if (change < 0 && filledCount_ <= 0) setFilled(false);
}

std::vector<Ref<Unit>> Tile::getUnitArr() const {
    std::vector<Ref<Unit>> units;
    for (const auto& [id, unit] : unitMap) units.push_back(unit);
    return units;
}

bool Tile::findUnit(const Unit& unit) const {
    return unitMap.contains(unit.id);
}

bool Tile::isMasterUnit(const Unit& testUnit) const {
    if (Map::NO_UNIT_BLOCK || testUnit.noBlock || cannotMove(testUnit)) return true;
    for (const auto& [id, other] : unitMap) {
        if (other == &testUnit || !other->isBlock || other->noEntity) continue;
        // One that cannot move, or a larger one, goes before the tested unit; a smaller one is
        // passed over below.
        if (cannotMove(*other) || testUnit.size < other->size) return false;
        if (testUnit.size > other->size) continue;
        if (!findUnit(testUnit)) fail("unit {} does not stand on tile {}", testUnit.id, tag);
        // Between equal sizes the later arrival may stay: the unit with entry number 4 yields to
        // the one with 7.
        if (unitIndexMap_.at(testUnit.id) < unitIndexMap_.at(id)) return false;
    }
    return true;
}

void Tile::addUnitChangeListener(Object* obj, const UnitListener& func, bool multiply) {
    std::erase_if(unitChangeListenerStack_, [](const Listener& listener) { return !listener.obj; });
    if (findListener(obj, func) != unitChangeListenerStack_.end()) return;
    // Comes after the duplicate test, so adding the same pair again does not report the units a
    // second time.
    reportUnitsTo(func, true, multiply);
    unitChangeListenerStack_.push_back({weakOf(obj), func});
}

void Tile::removeUnitChangeListener(Object* obj, const UnitListener& func, bool multiply) {
    if (const auto found = findListener(obj, func); found != unitChangeListenerStack_.end()) {
        unitChangeListenerStack_.erase(found);
    }
    // Runs even if the pair was not registered. Pass the same `multiply` as on adding, so that the
    // departures match the arrivals reported then.
    reportUnitsTo(func, false, multiply);
}

std::vector<Tile::Listener>::const_iterator Tile::findListener(const Object* obj, const UnitListener& func) const {
    return std::ranges::find_if(unitChangeListenerStack_, [&](const Listener& listener) {
        return listener.func == func && listener.obj.lock() == obj;
    });
}

void Tile::reportUnit(Unit& unit, bool entered) {
    // The unit's `tile` must therefore be this one before addUnit and still be so during
    // removeUnit, or listeners hear nothing.
    if (unit.tile != this) return;
    // Goes through a copy, since a listener may add or remove others. One removed during the round
    // is skipped by the check below, and one added waits for the next change.
    for (const Listener& listener : std::vector(unitChangeListenerStack_)) {
        const Ref<Object> obj = listener.obj.lock();
        const bool stillListens = obj && findListener(obj.get(), listener.func) != unitChangeListenerStack_.end();
        if (stillListens) listener.func(refOf(&unit), entered);
    }
}

void Tile::reportUnitsTo(const UnitListener& func, bool entered, bool multiply) const {
    for (const auto& unit : multiply ? getUnitArr() : anchoredUnits()) func(unit, entered);
}

std::vector<Ref<Unit>> Tile::anchoredUnits() const {
    return anchoredOn(*this, unitMap);
}

std::vector<Ref<ClipOnMap>> Tile::anchoredOthers() const {
    return anchoredOn(*this, otherMap);
}

void Tile::setUnitActive(bool active) {
    for (const auto& unit : anchoredUnits()) {
        unit->setActive(active);
        unit->refreshVisible();
    }
    for (const auto& clip : anchoredOthers()) clip->refreshVisible();
}

void Tile::checkWaking(bool wake) {
    for (const auto& unit : anchoredUnits()) {
        if (unit->type != "monster") continue;
        if (wake) {
            unit->wake();
        } else {
            unit->sleep();
        }
    }
}

void Tile::refreshUnitLight() {
    for (const auto& unit : anchoredUnits()) unit->refreshSelfLight();
    for (const auto& clip : anchoredOthers()) clip->refreshSelfLight();
}

void Tile::refreshUnitVisible() {
    // Forced: the change is reported only once, and may come in a map frame in which a clip has looked already.
    for (const auto& unit : anchoredUnits()) unit->refreshVisible(true);
    for (const auto& clip : anchoredOthers()) clip->refreshVisible(true);
    refreshAssetsLight();
}

void Tile::onDraw() {
    setUnitActive(true);
    checkWaking(true);
    MapEventManager::onDrawTile(*this);
    MapEffect::onDrawTile(*this);
}

void Tile::onErase() {
    setUnitActive(false);
    checkWaking(false);
    MapEventManager::onEraseTile(*this);
    MapEffect::onEraseTile(*this);
}

bool Tile::getVisible() const {
    // Without a grid cell, as on the preview map, the tile counts as visible, so getWalkable does
    // not refuse it for that.
    return !mapTile || mapTile->getVisible();
}

bool Tile::getInview() const {
    return !mapTile || mapTile->getInview();
}

void Tile::setInview(bool inview) {
    if (mapTile) mapTile->setInview(inview);
}

void Tile::setFilled(bool filled, std::string_view fillTag) {
    // Each tag is kept once, and the cell stays filled until the last is gone: clips leaving clear
    // "default" but not a mark set under another tag.
    std::erase(filledTags_, fillTag);
    if (filled) filledTags_.emplace_back(fillTag);
    if (mapTile) mapTile->setFilled(!filledTags_.empty());
}

void Tile::setHasEvent(bool hasEvent) {
    cell().setHasEvent(hasEvent);
}

void Tile::setShockOffset(double height) {
    cell().setShockOffset(height);
}

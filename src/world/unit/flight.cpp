// A fighter's flight: whether it runs from the fight, and the way it takes.
#include "world/unit/flight.h"

#include "runtime/geom_plane.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

// Sums the distance along both axes from each tile to each unit: with units at (0,0) and (4,0),
// tile (2,3) scores 5 + 5 = 10 and beats (5,0) with 5 + 1 = 6. Among equals the first tile wins,
// without a draw. The list must not be empty, which `chooseStep` sees to.
Ref<Tile> farthestFromUnits(const TileList& tiles, const WarMachine::Units& units) {
    return std::ranges::max(tiles, {}, [&](const Ref<Tile>& tile) {
        int sum = 0;
        for (const auto& unit : units) {
            if (unit->tile) sum += std::abs(unit->tile->x - tile->x) + std::abs(unit->tile->y - tile->y);
        }
        return sum;
    });
}

/// Each tie is decided by a draw.
Ref<Tile> nearestToTile(const TileList& tiles, const Tile& goal, Random& random) {
    Ref<Tile> best;
    double least = 0;
    for (const auto& tile : tiles) {
        const double distance = GeomPlane::distance(tile->x, tile->y, goal.x, goal.y);
        // The draw comes last in the condition, so it is spent on an exact tie alone; testing in
        // another order would shift every later draw of `warRandom`.
        if (!best || distance < least || (distance == least && random.next() < 0.5)) {
            best = tile;
            least = distance;
        }
    }
    return best;
}

}

void Flight::set(const Cell& states, const Cell& prob, const Cell& step, const Cell& smart, const Cell& cd) {
    data_ = Data{.step = step, .fleeSmart = smart.number(), .cd = cd};
    const auto chances = StringUtil::split(prob.text("0"), ",");
    for (const std::string& state : StringUtil::split(states.text(), ",")) {
        // Chances pair with states by place, and the last one serves the states left over: states
        // "1,2,3" with chances "0.5,0.2" give 0.5, 0.2 and 0.2.
        const std::string& chance = chances[std::min(data_->causes.size(), chances.size() - 1)];
        data_->causes.push_back({FleeState(Cell(state).integer()), Cell(chance).number()});
    }
}

void Flight::resetBattle() {
    if (data_) data_->fleeCD = data_->fleeMark = 0;
}

// Ends the flight but keeps `fleeCD`, so the pause still holds back the next one.
void Flight::clearMark() {
    if (data_) data_->fleeMark = 0;
}

bool Flight::inFlee() const {
    return data_ && WarMachine::getFrame() <= data_->fleeMark;
}

void Flight::addState(FleeState state) {
    if (data_) data_->states.insert(state);
}

void Flight::clearStates() {
    if (data_) data_->states.clear();
}

bool Flight::isFlee() {
    if (!data_ || owner_.getState(UnitState::kLockHate) || owner_.inCastingStep()) return false;
    // The checks up to here come before the draws, so a unit that is locked, casting or in its
    // pause spends none.
    if (WarMachine::getFrame() < data_->fleeCD) return false;
    // A single cause takes its draw whether or not it was seen.
    const bool alwaysDraws = data_->causes.size() == 1;
    return std::ranges::any_of(data_->causes, [&](const Cause& cause) {
        const bool wasSeen = data_->states.contains(cause.state);
        // The draw stands before the last `wasSeen`, so that a lone unseen cause still uses one
        // up. Among several causes the unseen are skipped without a draw, and the first success
        // ends the search.
        return (wasSeen || alwaysDraws) && owner_.warRandom->next() < cause.prob && wasSeen;
    });
}

bool Flight::update() {
    if (!data_) return false;
    const double now = WarMachine::getFrame();
    const double perTile = owner_.map->ptPerTile;
    if (const double left = data_->fleeMark - now; left >= 0) {
        // The tiles that the time left still allows: at speed 5 with 30 frames left and 60 points
        // to a tile, 2.5 rounds up to 3. The new path does not lengthen the flight.
        const double length = std::ceil(owner_.speed * left / perTile);
        if (owner_.moving || length <= 1) return false;
        walkPath(static_cast<int>(length));
        return true;
    }

    if (!isFlee()) return false;
    const int length = SheetUtil::getInteger(data_->step, *owner_.warRandom) + 1;
    if (!walkPath(length)) return false;
    // Set once the walk has begun, so a failed one starts neither flight nor pause. Four tiles of
    // 60 points at speed 5 last 48 frames.
    data_->fleeMark = now + length * perTile / owner_.speed;
    // The pause counts from the start of the flight, not from its end.
    if (data_->cd.isSet()) data_->fleeCD = now + SheetUtil::getNumber(data_->cd, *owner_.warRandom).value_or(0);
    return true;
}

bool Flight::walkPath(int length) {
    const TileSet* area = WarMachine::getAreaTileMap();
    if (!owner_.tile || !area) return false;
    Path tiles =
        owner_.map->digPath(owner_.tile, {.walkLevel = owner_.walkLevel,
                                          .size = owner_.size,
                                          .maxStep = length,
                                          .area = area,
                                          .occupiedCheckUnit = &owner_,
                                          .bestFunc = [this](const TileList& open) { return chooseStep(open); },
                                          .random = owner_.warRandom.get()});
    // A path of a single tile leads nowhere and counts as no flight.
    return tiles.size() > 1 && owner_.goPath(std::move(tiles));
}

Ref<Tile> Flight::chooseStep(const TileList& neighbours) {
    if (neighbours.empty()) return {};
    Random& random = *owner_.warRandom;
    // One draw for each step decides whether this step is a clever one, so a single path may mix
    // both kinds.
    if (random.next() < data_->fleeSmart) {
        return farthestFromUnits(neighbours, WarMachine::getUnitsByCamp(owner_.enemyCamp()));
    }
    if (const auto center = WarMachine::getCenterTile()) return nearestToTile(neighbours, *center, random);
    // `getInt` is asked for a place counted from 1, hence the 1 taken off for the index.
    return neighbours[random.getInt(1, static_cast<int>(neighbours.size())) - 1];
}

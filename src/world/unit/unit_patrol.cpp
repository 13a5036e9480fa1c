// A unit's wandering inside an area, and its flight from heroes.
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/unit.h"

namespace {

struct Stroll {
    std::string action; ///< in place of "walk"
    double speed = 0;
    Cell legs;
};

/// Lays the filled fields of "action,speed,legs" over a patrol's own values.
void takeFlight(Stroll& stroll, const std::string& flee) {
    auto fields = StringUtil::split(flee, ",");
    fields.resize(3);
    if (!fields[0].empty()) stroll.action = SheetUtil::getString(fields[0]).value_or("");
    if (!fields[1].empty()) stroll.speed = SheetUtil::getNumber(Cell::parse(fields[1])).value_or(stroll.speed);
    if (!fields[2].empty()) stroll.legs = Cell::parse(fields[2]);
}

Ref<Tile> farthestFrom(const std::vector<Ref<Unit>>& pursuers, const TileList& candidates) {
    const auto distanceOf = [&](const Ref<Tile>& candidate) {
        int sum = 0;
        for (const auto& pursuer : pursuers) {
            if (const auto& at = pursuer->tile) sum += std::abs(candidate->x - at->x) + std::abs(candidate->y - at->y);
        }
        return sum;
    };
    return candidates.empty() ? nullptr : std::ranges::max(candidates, {}, distanceOf);
}

double roll(const Cell& value) {
    return SheetUtil::getNumber(value).value_or(0);
}

}

void Unit::setPatrolData(const Cell& step, const Cell& wait, const Cell& way) {
    const CornerCutting diagonals =
        way.isAbsent() ? CornerCutting::AroundCorners : static_cast<CornerCutting>(way.integer());
    patrolData = PatrolData{.step = step, .wait = wait, .waitCount = roll(wait), .way = diagonals};
}

void Unit::setPatrolArea(TileSet area) {
    if (patrolData) patrolData->area = std::move(area);
}

void Unit::patrol(const std::string& flee, const std::vector<Ref<Unit>>& fleeFrom) {
    if (!patrolData || !patrolData->area || !tile) return;
    const double usualSpeed = data.number("speed");
    Stroll stroll{.speed = usualSpeed, .legs = patrolData->step};
    if (!flee.empty()) takeFlight(stroll, flee);

    DigOptions dig{.walkLevel = walkLevel,
                   .size = size,
                   .maxStep = SheetUtil::getInteger(stroll.legs) + 1,
                   .area = &*patrolData->area,
                   .occupiedCheckUnit = this,
                   .clippingMode = patrolData->way};
    if (!flee.empty() && !fleeFrom.empty()) {
        dig.bestFunc = [&](const TileList& candidates) { return farthestFrom(fleeFrom, candidates); };
    }
    Path route = map->digPath(tile, dig);

    const auto calmDown = [this, usualSpeed, isRunning = !stroll.action.empty()] {
        speed = usualSpeed;
        if (!isRunning) return;
        removeMappedAction("walk");
        setAction("idle");
    };
    if (stroll.speed != usualSpeed) speed = stroll.speed;
    if (!goPath(std::move(route))) {
        calmDown();
        waitForPatrol();
        return;
    }
    if (!stroll.action.empty()) {
        setMappedAction("walk", stroll.action);
        setAction("walk");
    }
    if (!stroll.action.empty() || stroll.speed != usualSpeed) setPathFinishedCallback(calmDown);
}

void Unit::waitForPatrol(bool isFirst) {
    if (!patrolData || !patrolData->area || speed <= 0 || !map || map->isBattle()) return;
    if (isFirst) {
        const double patrolTime = roll(patrolData->step) * map->ptPerTile / speed;
        const double waitTime = roll(patrolData->wait);
        if (Unseeded::next() * (patrolTime + waitTime) < patrolTime) return patrol();
    }
    patrolData->waitCount = roll(patrolData->wait);
    if (waking) MapFrameManager::startLoop(this, &Unit::patrolWaitLoop);
}

void Unit::patrolWaitLoop(const Tick& tick) {
    if (tick.sharp == 0) return;
    if (!waking || !patrolData) return stopPatrolWaiting();
    // A wait begun before a battle holds through it, as no patrol starts during one: else a fighter would walk off on
    // an unseeded path, and the fight and all after it would not come out as the battle's seed gives them.
    if (map && map->isBattle()) return;
    if (--patrolData->waitCount > 0) return;
    stopPatrolWaiting();
    patrol();
}

void Unit::stopPatrolWaiting() {
    MapFrameManager::stopLoop(this, &Unit::patrolWaitLoop);
}

void Unit::stopPatrol() {
    stop();
    stopPatrolWaiting();
    patrolData.reset();
}

void Unit::onTileUnitChanged(const Ref<Unit>& unit, bool added) {
    if (!patrolData || (map && map->isBattle()) || unit->type != "hero") return;
    patrolData->target = added ? unit : nullptr;
}

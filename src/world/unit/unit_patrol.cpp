// A unit's wandering inside an area, and its flight from heroes.
#include "runtime/ports/hud.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"
#include "world/story/pop_hint.h"
#include "world/unit/figure_veil.h"
#include "world/unit/npc.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <iterator>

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

/// What a character who strolls keeps out from under on the screen: the open ring's buttons and bubbles, given, the
/// parts of the HUD, as the heroes' heads and the tutorial's goal below them, and the tutorial's words.
std::vector<engine::Rect> boxesStrollersKeepOutFrom(std::vector<engine::Rect> boxes) {
    std::ranges::copy(ports::hudArea().parts, std::back_inserter(boxes));
    if (const std::optional<engine::Rect> words = POP_hint::shownBox()) boxes.push_back(*words);
    return boxes;
}

/// The unit's picture on the screen, and a character's with the marks of its tasks over its head: the mark that the
/// player looks for keeps out from under what covers it as the figure does.
std::optional<engine::Rect> strollerOnScreen(const Unit& unit) {
    const std::optional<engine::Rect> figure = unit.figureWherever(0);
    const auto* character = dynamic_cast<const Npc*>(&unit);
    const std::optional<engine::Rect> marked = character ? character->figureWithMarks(0) : std::nullopt;
    if (!figure || !marked) return figure;
    const double left = std::min(figure->x, marked->x);
    const double bottom = std::min(figure->y, marked->y);
    return engine::Rect{left, bottom, std::max(figure->right(), marked->right()) - left,
                        std::max(figure->top(), marked->top()) - bottom};
}

/// Where the unit's drawn point would stand were it on `at` rather than on its own tile, and how far its picture on
/// the screen would move with it.
struct MovedTo {
    MapPoint drawn;
    engine::Vec2 by;
};
MovedTo movedTo(const Unit& unit, const Map& map, const Tile& at) {
    const MapPoint from = map.tileToMap(*unit.tile);
    const MapPoint to = map.tileToMap(at);
    const MapPoint now = map.mapToDraw(unit.x, unit.y);
    const MapPoint then = map.mapToDraw(unit.x + to.x - from.x, unit.y + to.y - from.y);
    return {then, unit.getParent()->toScreen({then.x, -then.y}) - unit.getParent()->toScreen({now.x, -now.y})};
}

/// How much of the unit's picture, were it standing on `at` rather than on its own tile, these boxes would cover on
/// the screen.
double coveredOn(const Unit& unit, const Map& map, const Tile& at, const std::vector<engine::Rect>& boxes) {
    const std::optional<engine::Rect> figure = strollerOnScreen(unit);
    if (!figure || !unit.tile || !unit.getParent()) return 0;
    const engine::Vec2 by = movedTo(unit, map, at).by;
    const engine::Rect moved{figure->x + by.x, figure->y + by.y, figure->width, figure->height};
    double covered = 0;
    for (const engine::Rect& box : boxes) {
        const engine::Rect common = box.intersection(moved);
        if (common.width > 0 && common.height > 0) covered += common.width * common.height;
    }
    return covered;
}

/// Whether a figure that keeps its place, drawn in front of the unit were it standing on `at`, would hide much of it
/// there: Lily, out from under an open ring, stood straight behind the camp's bonfire, which hid her up to the eyes.
bool isHiddenOn(const Unit& unit, const Map& map, const Tile& at) {
    const std::optional<engine::Rect> figure = unit.figureWherever(0);
    if (!figure || !unit.tile || !unit.getParent() || figure->width <= 0 || figure->height <= 0) return false;
    const auto [then, by] = movedTo(unit, map, at);
    const engine::Rect moved{figure->x + by.x, figure->y + by.y, figure->width, figure->height};
    const int depth = depthAt(then.y + unit.zorderOffset);
    for (const Ref<engine::Node>& node : map.baseLayer->getChildren()) {
        const Ref<Npc> other = node.as<Npc>();
        if (!other || other.get() == &unit || other->data.isSet("patrol_step") || !other->isShown()) continue;
        if (other->getDepth() < depth) continue;
        const std::optional<engine::Rect> drawn = FigureVeil::drawnOnScreen(*other);
        const engine::Rect common = drawn ? drawn->intersection(moved) : engine::Rect{};
        if (common.width > 0 && common.height > 0 &&
            common.width * common.height >= FigureVeil::kHidingShareOfAFigure * moved.width * moved.height) {
            return true;
        }
    }
    return false;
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
    if (keepOutFromUnderTheHud(dig)) return;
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

/// A character of the map who strolls keeps out from under the open ring's buttons, where the player looks and taps,
/// and from under the HUD and the tutorial's words, which would hide it: one that stands under them walks out to the
/// nearest place clear of them, off its ground if its ground lies under them, and its strolls step only where they
/// leave it clear. Off its ground, it strolls back onto the nearest part of it that none of them covers, by a way
/// that no open ring covers. Monsters walk as they did. True where it has set off.
bool Unit::keepOutFromUnderTheHud(DigOptions& dig) {
    const Ref<Map> onMap = map.lock();
    if (type != "npc" || !onMap) return false;
    const std::vector<engine::Rect> ring = ports::openRingBoxes();
    const std::vector<engine::Rect> over = boxesStrollersKeepOutFrom(ring);
    const auto covered = [this, onMap, over](const Tile& at) {
        return over.empty() ? 0 : coveredOn(*this, *onMap, at, over);
    };
    const bool isUnder = covered(*tile) > 0;
    if (isUnder && stepOutFrom(over)) return true;
    if (!patrolData->area->contains(tile)) {
        const auto isBack = [&](const Tile& at) {
            return patrolData->area->contains(at) && covered(at) <= 0 && !isHiddenOn(*this, *onMap, at);
        };
        Path back = onMap->findPath(
            tile, tile, {.walkLevel = walkLevel, .size = size, .endTileMap = isBack, .occupiedCheckUnit = this});
        // It may pass under the HUD on its way, as where its ground lies beyond the buttons along the foot.
        const bool clearWay = std::ranges::all_of(
            back, [&](const Ref<Tile>& at) { return ring.empty() || coveredOn(*this, *onMap, *at, ring) <= 0; });
        if (back.size() > 1 && clearWay && goPath(std::move(back))) return true;
    }
    if (over.empty()) return false;
    // Out from under them, as far as it takes, where no way leads out.
    constexpr int kMostStepsOut = 12;
    if (isUnder) dig.maxStep = kMostStepsOut;
    dig.bestFunc = [this, onMap, covered, isUnder,
                    choose = std::move(dig.bestFunc)](const TileList& candidates) -> Ref<Tile> {
        const auto coveredAt = [&](const Ref<Tile>& at) { return covered(*at); };
        TileList clear;
        std::ranges::copy_if(candidates, std::back_inserter(clear), [&](const Ref<Tile>& at) {
            return coveredAt(at) <= 0 && !isHiddenOn(*this, *onMap, *at);
        });
        if (clear.empty()) return isUnder ? std::ranges::min(candidates, {}, coveredAt) : nullptr;
        return choose ? choose(clear) : clear[Unseeded::nextInt(1, static_cast<int>(clear.size())) - 1];
    };
    return false;
}

/// A character who waits for its next stroll under the HUD, the tutorial's words or the open ring's buttons, where the
/// view has come to rest since it stopped, as at a login or once the camp's tour of its building sites ends, walks out
/// at once rather than wait there: Lily and her "!" stood under the goal's chip and the heroes' plates for seconds. One
/// who is speaking finishes her line first, as the party came near, and walks out once it is said. It looks four times
/// a second, and not again from a tile from which no way led out.
bool Unit::stepsOutWhileWaiting() {
    constexpr int kFramesBetweenLooks = 15;
    const Ref<Map> onMap = map.lock();
    if (type != "npc" || !onMap || !tile || isSaying() || --patrolData->framesToLook > 0) return false;
    patrolData->framesToLook = kFramesBetweenLooks;
    if (patrolData->stuckOn == tile.get()) return false;
    const std::vector<engine::Rect> over = boxesStrollersKeepOutFrom(ports::openRingBoxes());
    if (coveredOn(*this, *onMap, *tile, over) <= 0) return false;
    if (stepOutFrom(over)) return true;
    patrolData->stuckOn = tile.get();
    return false;
}

bool Unit::stepOutFrom(const std::vector<engine::Rect>& boxes) {
    const Ref<Map> onMap = map.lock();
    if (!onMap || !tile || !patrolData) return false;
    const auto isClear = [&](const Tile& at) {
        return coveredOn(*this, *onMap, at, boxes) <= 0 && !isHiddenOn(*this, *onMap, at);
    };
    if (isClear(*tile)) return false;
    // Searched towards its own tile, the nearest clear tile comes first.
    Path way = onMap->findPath(
        tile, tile, {.walkLevel = walkLevel, .size = size, .endTileMap = isClear, .occupiedCheckUnit = this});
    if (way.size() < 2) return false;
    stopPatrolWaiting();
    return goPath(std::move(way));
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
    if (stepsOutWhileWaiting()) return;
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

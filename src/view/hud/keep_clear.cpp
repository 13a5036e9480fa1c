#include "view/hud/keep_clear.h"

#include "engine/director.h"
#include "world/battle/war_machine.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"

#include <algorithm>
#include <cmath>

namespace KeepClear {

namespace {

/// How far a notice looks for its place, in steps of the view, and how wide a fighter's body is at the least.
constexpr double kPlaceStep = 8;
constexpr double kHalfFigure = 22;

void addFigure(std::vector<engine::Rect>& figures, const ClipOnMap& unit) {
    if (!unit.getParent() || !unit.isShown()) return;
    const engine::Node& ground = *unit.getParent();
    const double half = std::max(kHalfFigure, unit.getFootWidth() / 2);
    const engine::Vec2 left = ground.toScreen(unit.getPosition() - engine::Vec2{half, 0});
    const engine::Vec2 right = ground.toScreen(unit.getPosition() + engine::Vec2{half, 0});
    const engine::Vec2 head = ground.toScreen(unit.getPosition() + engine::Vec2{0, unit.getTotalHeight()});
    const double bottom = std::min(left.y, head.y);
    figures.push_back(
        {std::min(left.x, right.x), bottom, std::abs(right.x - left.x), std::max(left.y, head.y) - bottom});
}

double coveredArea(const engine::Rect& box, const std::vector<engine::Rect>& obstacles) {
    double area = 0;
    for (const engine::Rect& obstacle : obstacles) {
        const engine::Rect common = box.intersection(obstacle);
        if (common.width > 0 && common.height > 0) area += common.width * common.height;
    }
    return area;
}

}

std::vector<engine::Rect> party() {
    std::vector<engine::Rect> figures;
    for (const Ref<Hero>& hero : TeamManager::getUnits()) {
        if (hero) addFigure(figures, *hero);
    }
    return figures;
}

std::vector<engine::Rect> fighters() {
    std::vector<engine::Rect> figures = party();
    for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
        if (unit) addFigure(figures, *unit);
    }
    return figures;
}

double verticalShift(const engine::Rect& box, const Room& room) {
    double best = 0;
    double bestArea = coveredArea(box, room.obstacles);
    if (bestArea == 0) return 0;
    const double highest =
        std::min(room.highest.value_or(engine::Director::viewSize().height), engine::Director::viewSize().height);
    for (double shift = room.lowest - box.y; box.top() + shift <= highest; shift += kPlaceStep) {
        const double area = coveredArea({box.x, box.y + shift, box.width, box.height}, room.obstacles);
        if (area < bestArea || (area == bestArea && std::abs(shift) < std::abs(best))) {
            best = shift;
            bestArea = area;
        }
    }
    return best;
}

}

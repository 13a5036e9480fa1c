/*
 * Finds where a notice can lie so that it hides as little as possible of what the player needs to
 * see. One part gathers obstacles as screen boxes: heroes, other fighters, the bars over their
 * heads and the shown buttons. The other part tries moves of the notice's boxes on a grid and
 * scores each by the area it covers, controls before obstacles. The caller puts the gathered boxes
 * into a Room and passes that to the search. Nothing is kept between calls, so the result holds
 * only for the positions at that moment.
 */
#include "view/hud/keep_clear.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "ui/tappable.h"
#include "world/battle/war_machine.h"
#include "world/unit/hero.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit_bars.h"

#include <algorithm>
#include <cmath>

namespace KeepClear {

namespace {

/// How far a notice looks for its place, in steps of the view, and how wide a fighter's body is at the least.
constexpr double kPlaceStep = 8;
constexpr double kLeastFigureWidth = 44;
/// The tap group of what `UILayout::button` makes.
constexpr const char* kButtonGroup = "button_click";

// A unit that yields no figure on the screen adds nothing.
void addFigure(std::vector<engine::Rect>& figures, const ClipOnMap& unit) {
    if (const auto figure = unit.figureOnScreen(kLeastFigureWidth)) figures.push_back(*figure);
}

void addBars(std::vector<engine::Rect>& figures, const UnitBars& bars) {
    if (const auto box = bars.screenBox()) figures.push_back(*box);
}

// Obstacles that overlap each other count once each, so a spot where two of them lie weighs
// double.
double coveredArea(const engine::Rect& box, const std::vector<engine::Rect>& obstacles) {
    double area = 0;
    for (const engine::Rect& obstacle : obstacles) {
        const engine::Rect common = box.intersection(obstacle);
        // Both sides are tested, since two negative ones would multiply to a positive area.
        if (common.width > 0 && common.height > 0) area += common.width * common.height;
    }
    return area;
}

/// How much the boxes, moved by `shift`, cover of the controls and of the obstacles: the controls first.
std::pair<double, double> covered(const std::vector<engine::Rect>& boxes, engine::Vec2 shift, const Room& room) {
    std::pair<double, double> area;
    for (const engine::Rect& box : boxes) {
        const engine::Rect moved{box.x + shift.x, box.y + shift.y, box.width, box.height};
        area.first += coveredArea(moved, room.controls);
        area.second += coveredArea(moved, room.obstacles);
    }
    return area;
}

// The list must not be empty, which the search makes sure of before it calls this.
engine::Rect boundsOf(const std::vector<engine::Rect>& boxes) {
    double left = boxes.front().x;
    double bottom = boxes.front().y;
    double right = boxes.front().right();
    double top = boxes.front().top();
    for (const engine::Rect& box : boxes) {
        left = std::min(left, box.x);
        bottom = std::min(bottom, box.y);
        right = std::max(right, box.right());
        top = std::max(top, box.top());
    }
    return {left, bottom, right - left, top - bottom};
}

// Walks the tree below `node`. A hidden child, or `except`, drops out with its whole subtree,
// while a button's own children are still searched.
void addButtons(std::vector<engine::Rect>& boxes, const engine::Node& node, const engine::Node& except) {
    for (const Ref<engine::Node>& child : node.getChildren()) {
        if (child.get() == &except || !child->isVisible()) continue;
        const auto* tappable = dynamic_cast<const Tappable*>(child.get());
        if (tappable && tappable->tapGroupName == kButtonGroup && child->isShown()) {
            boxes.push_back(child->getScreenBox());
        }
        addButtons(boxes, *child, except);
    }
}

/// The range of moves along one axis that keep a stretch from `low` to `high` inside `from` to `to`; none if it is too
/// long.
std::pair<double, double> movesWithin(double low, double high, double from, double to) {
    // A stretch from 100 to 300 within 0 to 640 may move by -100 to 340. One from 0 to 700 does
    // not fit, and gets the single move 0.
    return from - low <= to - high ? std::pair{from - low, to - high} : std::pair{0.0, 0.0};
}

// Staying put is the first candidate, and wins at once if it covers nothing. It also remains the
// answer when the room is too low for the boxes, as the loop then never runs.
engine::Vec2 search(const std::vector<engine::Rect>& boxes, const Room& room, bool isAcross) {
    if (boxes.empty()) return {};
    engine::Vec2 best;
    std::pair<double, double> bestArea = covered(boxes, best, room);
    if (bestArea == std::pair{0.0, 0.0}) return best;
    const engine::Rect bounds = boundsOf(boxes);
    const engine::Size view = engine::Director::viewSize();
    const auto [left, right] = isAcross ? movesWithin(bounds.x, bounds.right(), 0, view.width) : std::pair{0.0, 0.0};
    const double highest = std::min(room.highest.value_or(view.height), view.height);
    // Steps count from the lowest place, not from the present one: with the bottom at 100 and
    // `lowest` 0, dy runs -100, -92 and on through -4 and 4.
    for (double dy = room.lowest - bounds.y; bounds.top() + dy <= highest; dy += kPlaceStep) {
        for (double dx = left; dx <= right; dx += kPlaceStep) {
            const engine::Vec2 shift{dx, dy};
            const std::pair<double, double> area = covered(boxes, shift, room);
            const bool isNearer = std::hypot(dx, dy) < std::hypot(best.x, best.y);
            // Pairs compare by their first part first, so (0, 500) beats (1, 0): any cover of a
            // control outweighs all cover of obstacles. Equal areas go to the shorter move.
            if (area < bestArea || (area == bestArea && isNearer)) {
                best = shift;
                bestArea = area;
            }
        }
    }
    return best;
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
    // And the bars over their heads, which tell how each fares.
    for (const Ref<Hero>& hero : TeamManager::getUnits()) {
        if (hero && hero->hud()) addBars(figures, *hero->hud());
    }
    for (const Ref<CombatUnit>& unit : WarMachine::getUnits()) {
        if (unit && unit->hud()) addBars(figures, *unit->hud());
    }
    return figures;
}

std::vector<engine::Rect> buttons(const engine::Node& except) {
    std::vector<engine::Rect> boxes;
    if (const Ref<engine::Scene> scene = engine::Director::runningScene()) addButtons(boxes, *scene, except);
    return boxes;
}

// Without moves across, the search tries one column only, and x stays 0.
double verticalShift(const engine::Rect& box, const Room& room) {
    return search({box}, room, false).y;
}

engine::Vec2 shift(const std::vector<engine::Rect>& boxes, const Room& room) {
    return search(boxes, room, true);
}

bool covers(const std::vector<engine::Rect>& boxes, engine::Vec2 shift, const Room& room) {
    // The exact comparison works because the sums start at 0 and only positive areas are added.
    return covered(boxes, shift, room) != std::pair{0.0, 0.0};
}

}

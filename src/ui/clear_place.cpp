#include "ui/clear_place.h"

#include <algorithm>
#include <cmath>

namespace ClearPlace {

using engine::Rect;
using engine::Vec2;

bool overlaps(const Rect& one, const Rect& other) {
    const Rect common = one.intersection(other);
    return common.width > 0 && common.height > 0;
}

double liftAbove(Vec2 place, engine::Size size, const std::vector<Shown>& shown, double most) {
    double lift = 0;
    for (bool isCovering = true; isCovering && lift <= most;) {
        isCovering = false;
        for (const Shown& other : shown) {
            const double apartAcross = (size.width + other.size.width) / 2;
            const double apartUp = (size.height + other.size.height) / 2;
            if (std::abs(other.center.x - place.x) >= apartAcross) continue;
            if (std::abs(other.center.y - (place.y + lift)) >= apartUp) continue;
            // Rounding can leave a box that already stands on another a hair's breadth into it: only a move that
            // raises the box counts, so that the climb ends.
            const double above = other.center.y - place.y + apartUp;
            if (above <= lift) continue;
            lift = above;
            isCovering = true;
        }
    }
    return lift;
}

namespace {

/// As `moveClear`, with the box standing at least `around` from every obstacle. A move is tried only where it would be
/// shorter than the best found so far, so that most of the candidates cost a sum, not a walk over the obstacles.
std::optional<Vec2> moveClearBy(const Rect& box, const std::vector<Rect>& obstacles, engine::Size view, double margin,
                                double around) {
    std::vector<Rect> grown;
    grown.reserve(obstacles.size());
    for (const Rect& one : obstacles)
        grown.push_back({one.x - around, one.y - around, one.width + 2 * around, one.height + 2 * around});
    const auto isNearAny = [&](const Rect& moved) {
        return std::ranges::any_of(grown, [&](const Rect& one) { return overlaps(moved, one); });
    };
    const auto fits = [&](Vec2 move) {
        const Rect moved{box.x + move.x, box.y + move.y, box.width, box.height};
        if (moved.x < margin || moved.right() > view.width - margin) return false;
        if (moved.y < margin || (move.y > 0 && moved.top() > view.height - margin)) return false;
        return !isNearAny(moved);
    };
    std::vector<Vec2> steps;
    const auto stepsFrom = [&](Vec2 move, std::vector<Vec2>& into) {
        const Rect moved{box.x + move.x, box.y + move.y, box.width, box.height};
        into.clear();
        for (std::size_t index = 0; index < obstacles.size(); ++index) {
            if (!overlaps(moved, grown[index])) continue;
            const Rect& one = obstacles[index];
            into.push_back({move.x + one.x - margin - moved.right(), move.y});
            into.push_back({move.x + one.right() + margin - moved.x, move.y});
            into.push_back({move.x, move.y + one.y - margin - moved.top()});
            into.push_back({move.x, move.y + one.top() + margin - moved.y});
        }
    };
    if (!isNearAny(box)) return Vec2{};
    std::optional<Vec2> best;
    const auto consider = [&](Vec2 move) {
        const auto length = [](Vec2 one) { return std::abs(one.x) + std::abs(one.y); };
        if ((!best || length(move) < length(*best)) && fits(move)) best = move;
    };
    std::vector<Vec2> firsts;
    stepsFrom({}, firsts);
    for (const Vec2 first : firsts) {
        consider(first);
        stepsFrom(first, steps);
        for (const Vec2 second : steps) consider(second);
    }
    if (best) return best;
    std::vector<double> across{0}, upOrDown{0};
    for (const Rect& one : obstacles) {
        across.push_back(one.x - margin - box.right());
        across.push_back(one.right() + margin - box.x);
        upOrDown.push_back(one.y - margin - box.top());
        upOrDown.push_back(one.top() + margin - box.y);
    }
    for (const double x : across) {
        for (const double y : upOrDown) consider({x, y});
    }
    return best;
}

}

std::optional<Vec2> moveClear(const Rect& box, const std::vector<Rect>& obstacles, engine::Size view, double margin) {
    // The margin, less a hair's breadth, so that a box moved to stand the margin beside an obstacle is not taken to
    // reach into it by a rounding of their edges. Where the view leaves no room for it, the box may stand right
    // beside what it keeps clear of.
    constexpr double kRounding = 1e-6;
    const double around = margin - kRounding;
    if (around <= 0) return moveClearBy(box, obstacles, view, margin, 0);
    if (const std::optional<Vec2> move = moveClearBy(box, obstacles, view, margin, around)) return move;
    return moveClearBy(box, obstacles, view, margin, 0);
}

namespace {

/// Whether a box of that height stands somewhere between the bottom and the top of the view in the column, clear of
/// the obstacles that reach into it.
bool hasRoomInColumn(double left, double right, const std::vector<Rect>& obstacles, engine::Size view, double height,
                     double margin) {
    std::vector<std::pair<double, double>> taken;
    for (const Rect& one : obstacles) {
        if (one.right() + margin > left && one.x - margin < right) taken.emplace_back(one.y, one.top());
    }
    std::ranges::sort(taken);
    double floor = margin;
    for (const auto& [bottom, top] : taken) {
        if (bottom - margin - floor >= height) return true;
        floor = std::max(floor, top + margin);
    }
    return view.height - margin - floor >= height;
}

}

std::optional<std::pair<double, double>> widestColumn(const std::vector<Rect>& obstacles, engine::Size view,
                                                      double height, double margin) {
    std::vector<double> lefts{margin}, rights{view.width - margin};
    for (const Rect& one : obstacles) {
        lefts.push_back(one.right() + margin);
        rights.push_back(one.x - margin);
    }
    std::optional<std::pair<double, double>> widest;
    for (const double left : lefts) {
        for (const double right : rights) {
            if (left < margin || right > view.width - margin || right <= left) continue;
            if (widest && right - left <= widest->second - widest->first) continue;
            if (hasRoomInColumn(left, right, obstacles, view, height, margin)) widest = std::pair{left, right};
        }
    }
    return widest;
}

Rect raisedClearOf(Rect box, const std::vector<Rect>& parts) {
    std::vector<bool> passed(parts.size(), false);
    for (bool isClear = false; !isClear;) {
        isClear = true;
        for (std::size_t index = 0; index < parts.size(); ++index) {
            if (passed[index] || !overlaps(box, parts[index])) continue;
            box.y = parts[index].top();
            passed[index] = true;
            isClear = false;
        }
    }
    return box;
}

Rect broughtDownClearOf(Rect box, const std::vector<Rect>& strips, const std::vector<Rect>& inFront,
                        double belowStrip) {
    const double risen = box.y;
    std::vector<bool> underStrip(strips.size(), false), underPlate(inFront.size(), false);
    for (bool isClear = false; !isClear;) {
        isClear = true;
        for (std::size_t index = 0; index < strips.size(); ++index) {
            if (underStrip[index] || !overlaps(box, strips[index])) continue;
            box.y = strips[index].y - box.height - belowStrip;
            underStrip[index] = true;
            isClear = false;
        }
        if (!isClear || box.y >= risen) continue;
        for (std::size_t index = 0; index < inFront.size(); ++index) {
            if (underPlate[index] || !overlaps(box, inFront[index])) continue;
            box.y = inFront[index].y - box.height;
            underPlate[index] = true;
            isClear = false;
        }
    }
    return box;
}

}

/*
 * Keeps a touch from landing on a button that has just appeared under the finger. A hold names an
 * area and a deadline; until then hitTest claims the points that qualify, and the handler set in
 * the constructor swallows them.
 */
#include "view/hud/button_hold.h"

#include "engine/clock.h"
#include "engine/input.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The ancestor itself does not count as within.
bool isWithin(const engine::Node& node, const engine::Node& ancestor) {
    for (Ref<engine::Node> above = node.getParent(); above; above = above->getParent())
        if (above.get() == &ancestor) return true;
    return false;
}

}

bool ButtonHold::hasButtonAt(const engine::Node& hud, engine::Vec2 screen) {
    for (const Ref<engine::Node>& part : hud.getChildren()) {
        if (!part->isVisible()) continue;
        // A part that covers the screen is no button, but its children are still searched.
        if (part->hasTouchHandler() && part->hitTest(screen) && !engine::Input::coversScreen(*part)) return true;
        if (hasButtonAt(*part, screen)) return true;
    }
    return false;
}

ButtonHold::ButtonHold() {
    // The greatest depth puts it in front of its siblings.
    setDepth(std::numeric_limits<int>::max());
    setTouchHandler([](const engine::Touch&) { return true; });
}

void ButtonHold::hold(const Ref<engine::Node>& gone, double seconds) {
    gone_ = gone;
    spots_.clear();
    until_ = engine::clock::monotonic() + seconds;
}

void ButtonHold::hold(std::vector<engine::Rect> spots, double seconds) {
    // Each kind of hold clears the other, so only the latest counts.
    gone_ = {};
    spots_ = std::move(spots);
    until_ = engine::clock::monotonic() + seconds;
}

bool ButtonHold::hitTest(engine::Vec2 screen) const {
    const Ref<engine::Node> hud = getParent();
    const Ref<engine::Node> gone = gone_.lock();
    const auto isHeld = [&] {
        // Once the node is destroyed, the empty spots decide and nothing is held.
        if (gone) return hasButtonAt(*gone, screen);
        return std::ranges::any_of(spots_, [&](const engine::Rect& spot) { return spot.contains(screen); });
    };
    if (asking_ || !hud || engine::clock::monotonic() >= until_ || !isHeld()) return false;
    // The query below can come back to this method; the flag makes it answer false, which avoids
    // endless recursion and reveals what lies beneath.
    asking_ = true;
    const Ref<engine::Node> taker = engine::Input::topTouchable(screen);
    asking_ = false;
    return taker && isWithin(*taker, *hud) && !engine::Input::coversScreen(*taker);
}

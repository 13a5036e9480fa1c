/*
 * Lets a finger turn pages sideways while the current page's list still gets its touches. With
 * dragging on, a touch stays undecided until `decide` gives it to the page or the list by distance
 * and angle; one that ends undecided is a tap. A page drag moves the frame and ends in `flip`,
 * which picks a page and leaves the rest to `setPage`. The frame's x is the scroll position, and
 * `pageIndex_` is the page it settles on.
 */
#include "ui/scroll_page.h"

#include "engine/action.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cmath>

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr int kListDepth = 1000;
/// How much of a page a drag must cover to turn it.
constexpr double kFlipShare = 1.0 / 3;

}

ScrollPage::ScrollPage(const engine::Rect& rect, std::string frameName, int pageTotal, std::optional<double> pageWidth)
    : RectClip(rect), rect(rect), pageCount(std::max(1, pageTotal)),
      pageWidth(pageWidth.value_or(engine::Director::viewSize().width)), frameName_(std::move(frameName)) {}

void ScrollPage::setUp() {
    RectClip::setUp();
    frame = UIManager::getUI(frameName_);
    frame->setPosition(rect.origin());
    addChild(frame);
    setTouchHandler([this](const engine::Touch& touch) { return onTouch(touch); });
}

void ScrollPage::onExit() {
    setTouchHandler({});
    removeAllEventListeners();
    stopMove();
}

void ScrollPage::adoptList(int page, const std::string& flagName, const Ref<List>& list) {
    list->setTouchDelegate();
    frame->addChild(list, kListDepth);
    frame->expose(flagName, list);
    if (pageCount == 1) list->setActive(true);
    pageListMap_[page] = list;
}

double ScrollPage::getLegalX(double x) const {
    // Later pages lie further left, so the last page gives the lowest x, and a drag stops at
    // either end.
    return std::clamp(x, xOfPage(pageCount), xOfPage(1));
}

void ScrollPage::setOffset(double x, bool animated, double seconds, engine::Ease easing) {
    const Vec2 place{getLegalX(x), frame->getPosition().y};
    // A running slide would go on overwriting the new position.
    stopMove();
    if (!animated) return frame->setPosition(place);
    frame->runAction(engine::action::moveTo(seconds, place, easing));
}

void ScrollPage::setPage(int index, bool animated) {
    setOffset(xOfPage(index), animated);
    // The event goes out only for a real change, after the lists are switched, but the shown list
    // is reset even when a drag falls back to its page.
    const bool changed = std::exchange(pageIndex_, index) != index;
    for (const auto& [page, list] : pageListMap_) {
        list->setActive(page == index);
        if (page == index) list->resetHolder();
    }
    if (changed) dispatchEvent({std::string(kSetPage.name.text()), Payload(PageChange{index, pageCount})});
}

void ScrollPage::flip(double x, double speed) {
    // The speed adds its own reach and keeps its sign. With pages 900 wide, a drag of -200 at
    // speed -20 counts as -200 - 200 = -400, past the limit of 300, so the next page comes. One
    // touch turns at most one page.
    const double beyond = x + speed * std::abs(speed) / 2 - xOfPage(pageIndex_);
    int page = pageIndex_;
    if (beyond < -pageWidth * kFlipShare && page < pageCount) ++page;
    if (beyond > pageWidth * kFlipShare && page > 1) --page;
    setPage(page);
}

bool ScrollPage::onTouch(const engine::Touch& touch) {
    if (UIManager::isLocked()) return false;
    const Vec2 point = touch.position;
    if (touch.phase == TouchPhase::Began) {
        drag_ = {draggable_ ? Mode::Undecided : Mode::List,
                 frame->getPosition().x,
                 point,
                 {point.x, engine::clock::processor()}};
        stopMove();
        forward(TouchPhase::Began, point);
        return true;
    }

    if (drag_.mode == Mode::Undecided) decide(point);
    // A cancelled touch settles the page like an ended one.
    const bool ended = touch.phase != TouchPhase::Moved;
    const double x = drag_.frameX + point.x - drag_.start.x;
    if (drag_.mode == Mode::Page && ended) {
        flip(x, drag_.speed.value);
    } else if (drag_.mode == Mode::Page) {
        setOffset(x);
        drag_.speed.follow(point.x, engine::clock::processor(), stdDragTime);
    } else {
        if (ended) setOffset(xOfPage(pageIndex_), true); // the touch may have stopped it between two pages
        if (drag_.mode == Mode::List) forward(ended ? TouchPhase::Ended : TouchPhase::Moved, point);
        if (drag_.mode == Mode::Undecided && ended) tapPage();
    }
    return true;
}

void ScrollPage::decide(Vec2 point) {
    const Vec2 moved = point - drag_.start;
    if (moved.length() <= flipThreshold) return;
    drag_.mode = std::atan2(std::abs(moved.y), std::abs(moved.x)) < angleRange ? Mode::Page : Mode::List;
    // The list has already heard the start of the touch, so a page drag has to cancel it there.
    forward(drag_.mode == Mode::Page ? TouchPhase::Cancelled : TouchPhase::Began, drag_.start);
}

void ScrollPage::tapPage() {
    // On a page without a list, the tap becomes an event instead.
    if (forward(TouchPhase::Began, drag_.start)) {
        forward(TouchPhase::Ended, drag_.start);
    } else {
        dispatchEvent({std::string(kTap.name.text()), Payload(drag_.start)});
    }
}

bool ScrollPage::forward(TouchPhase phase, Vec2 point) {
    const auto found = pageListMap_.find(pageIndex_);
    if (found == pageListMap_.end()) return false;
    found->second->onTouch(phase, point);
    return true;
}

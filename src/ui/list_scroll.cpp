/*
 * Turns a requested offset into a position of `view_`, and makes the scroll thumbs follow it.
 * `setContentOffset` is where the scrolling calls meet: it limits or dampens what lies past the
 * ends and then jumps or animates. The jumps to an index call `stopMove` first, as a fling or
 * animation still running would move the content again. For the thumbs, `onMoveStart` adds a frame
 * task that calls `moveHolder`, and `onMoveStop` merely clears `moving_`: the next `moveHolder`
 * removes the task.
 */
#include "engine/action.h"
#include "ui/list.h"
#include "ui/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace action = engine::action;

namespace {

constexpr double kUsualHolderSpace = 5;
constexpr double kHolderFadeSeconds = 0.2;

}

// ---- Offsets

List::Range List::getMinMax() const {
    // Content 1000, window 400, top space 10 and bottom space 20 give an overhang of 620: the
    // range is -10 to 620 when vertical and -620 to 10 when horizontal. Content that fits gives a
    // range of a single value.
    const double overhang = totalHeight() - windowLength() + bottomSpace;
    if (isVertical()) return {-topSpace, std::max(-topSpace, overhang)};
    return {std::min(topSpace, -overhang), topSpace};
}

std::optional<double> List::getOverRange(std::optional<double> offset) const {
    const auto [min, max] = getMinMax();
    // Judges the offset last asked for, not the dampened one on show. The result is the end that
    // was passed, or nothing if the offset is in range.
    const double asked = offset.value_or(requestedOffset_);
    if (asked >= min && asked <= max) return std::nullopt;
    return asked < min ? min : max;
}

void List::setContentOffset(double offset, bool animated, std::optional<double> seconds,
                            std::optional<engine::Ease> easing) {
    requestedOffset_ = offset;
    const std::optional<double> end = getOverRange();
    double shown = end.value_or(offset);
    if (end && isBounc) {
        bouncValue = offset - *end;
        // The power is taken of the magnitude and the sign put back, since a negative base with a
        // fractional exponent gives NaN. With an end of 620, a request for 720 and a decay of 0.5,
        // the overshoot of 100 shows as 10, so the content stands at 630.
        shown += std::copysign(std::pow(std::abs(bouncValue), bouncDecay), bouncValue);
    }
    // For an animated move this is already the destination, while `view_` is still on its way.
    scrollOffset = shown;

    const engine::Vec2 place = isVertical() ? engine::Vec2(0, shown) : engine::Vec2(shown, 0);
    if (!animated) {
        view_->setPosition(place);
        return updateVisibleRange();
    }
    const auto arrive = [this, place] {
        view_->setPosition(place);
        removeEnterFrame(kAnimationTask);
        updateVisibleRange();
        onMoveStop();
    };
    view_->stopAllActions();
    // Cells have to be brought in for the rows passed on the way, not just at the destination.
    addEnterFrame(kAnimationTask, [this] { updateVisibleRange(); });
    view_->runAction(action::sequence(
        {action::moveTo(seconds.value_or(defaultAnimateTime), place, easing.value_or(defaultAnimateEasing)),
         action::call(arrive)}));
}

void List::stopMove() {
    removeEnterFrame(kFlingTask);
    removeEnterFrame(kAnimationTask);
    view_->stopAllActions();
}

void List::scrollToIndex(int index, bool animated, double offset) {
    const int asked = cols > 1 ? rowOf(index) : index;
    int row = asked;
    // With rows 3 to 9 visible this adds 5: asking for row 10 puts the end of row 14 at the far
    // edge, which leaves row 10 near the middle.
    if (visibleRange_) row += static_cast<int>(std::floor((visibleRange_->second - visibleRange_->first) / 2.0 + 2));
    // The content pixel at the window's near edge: the end of the row before `row` meets the far edge.
    double start = getCellPxByIndex(std::clamp(row, 1, getRowCount() + 1)) - windowLength() + bottomSpace;
    if (asked >= 1 && asked <= getRowCount()) {
        // Half the shown rows plus two is more than the window holds when only one or two rows fit in it, and would
        // scroll the asked row out of sight: then its middle goes to the middle of the window.
        const double middle = (getCellPxByIndex(asked) + getCellPxByIndex(asked + 1)) / 2;
        if (middle < start || middle > start + windowLength()) {
            const auto [min, max] = getMinMax();
            start = middle - windowLength() / 2;
            // Horizontal offsets run opposite to content pixels, so the limits are negated and
            // swapped.
            start = isVertical() ? std::clamp(start, min, max) : std::clamp(start, -max, -min);
        }
    }
    const auto [min, max] = getMinMax();
    stopMove();
    // The extra offset is added after the limit and may therefore lead past an end.
    setContentOffset((isVertical() ? std::max(min, start) : std::min(max, -start)) + offset, animated);
    moveHolder();
}

void List::toIndex(int row, bool animated) {
    stopMove();
    setContentOffset(getCellPxByIndex(std::clamp(row, 1, getRowCount() + 1)), animated);
    moveHolder();
}

// ---- Thumbs

void List::setHolders(std::vector<Ref<UIComponent>> holders, bool alwaysVisible, double holderSpace) {
    // The loops over the thumbs use them without a null check.
    std::erase(holders, nullptr);
    holders_ = {std::move(holders), alwaysVisible, holderSpace, holders_.length};
    if (alwaysVisible) return;
    for (const Ref<UIComponent>& thumb : holders_.thumbs) {
        thumb->setVisible(false);
        thumb->setOpacity(0);
    }
}

void List::useHolder(const std::string& tag) {
    setHolders({uiParent_->component(tag)}, false, kUsualHolderSpace);
}

void List::resetHolder() {
    moving_ = false;
    const double window = windowLength();
    const double content = totalHeight() + topSpace + bottomSpace;
    const bool scrolls = window < content;
    // A window of 400 over content of 1000 gives a thumb of 160.
    if (scrolls) holders_.length = std::floor(window * window / content);
    for (const Ref<UIComponent>& thumb : holders_.thumbs) {
        thumb->stopAllActions();
        thumb->setVisible(scrolls);
        if (!scrolls) continue;
        isVertical() ? thumb->setSize({}, holders_.length) : thumb->setSize(holders_.length, {});
        if (!holders_.alwaysVisible) thumb->setOpacity(0);
    }
    moveHolder();
}

void List::moveHolder() {
    if (!moving_) removeEnterFrame(kHolderTask);
    const double window = windowLength();
    const double content = totalHeight() + topSpace + bottomSpace;
    if (content <= window) return;

    const double offset = along(view_->getPosition());
    // A vertical thumb is placed from the bottom, so this is the content still below the window.
    // Content 1000, window 400, offset 0 and no margins give 600, which maps to 600 * 240 / 600 =
    // 240; with a space of 5 the next line lowers that to 235.
    const double passed = isVertical() ? totalHeight() - window - offset + bottomSpace : -offset;
    const double exact = passed * (window - std::floor(window * window / content)) / (content - window);
    const double place = std::max(holders_.space, std::min(exact, window - holders_.length - holders_.space));
    for (const Ref<UIComponent>& thumb : holders_.thumbs) {
        isVertical() ? thumb->setPos({}, place + rect.y) : thumb->setPos(place + rect.x, {});
    }
}

void List::onMoveStart() {
    // Further calls during one movement must not restart the fade.
    if (std::exchange(moving_, true)) return;
    addEnterFrame(kHolderTask, [this] { moveHolder(); });
    if (holders_.alwaysVisible) return;
    for (const Ref<UIComponent>& thumb : holders_.thumbs) {
        thumb->stopAllActions();
        thumb->runAction(action::fadeIn(kHolderFadeSeconds, engine::Ease::OutSine));
    }
}

void List::onMoveStop() {
    // The flag is cleared even for thumbs that stay visible, or their frame task would never end.
    if (!std::exchange(moving_, false) || holders_.alwaysVisible) return;
    for (const Ref<UIComponent>& thumb : holders_.thumbs) {
        thumb->stopAllActions();
        thumb->runAction(action::sequence(
            {action::delay(kHolderFadeSeconds), action::fadeOut(kHolderFadeSeconds, engine::Ease::OutSine)}));
    }
}

/*
 * Turns a layout's plain components and flags into controls: progress bars, draggable sliders,
 * arcs, masks and edit boxes. Bars, sliders, arcs and edit boxes are entered by tag in the maps of
 * `extras()`, where later calls look them up through `entryOf`, so a setter or getter given an
 * unknown tag changes nothing or returns null. Bars and masks both go through `clipTo`, which
 * moves the component into a clipping node; a bar then shows its progress by resizing that clip,
 * not the component.
 */
#include "engine/clip_node.h"
#include "engine/edit_box.h"
#include "engine/shape_node.h"
#include "ui/ui_layout_extras.h"

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr int kCircleSteps = 64;

/// Puts a clipping node in the component's place, with the component inside.
Ref<engine::RectClip> clipTo(UILayout& layout, UIComponent& component, const Rect& area) {
    const auto clip = make<engine::RectClip>(area);
    clip->setCascade(true);
    layout.addChild(clip, component.getDepth());
    component.moveToParent(*clip);
    return clip;
}

}

// A second call for the same tag returns the first bar and ignores the new colour and direction.
// The reference points into a std::map, so it outlasts later insertions but not `removeBarByTag`.
const UILayout::Bar& UILayout::createBarByTag(const std::string& bar_tag, std::optional<engine::Color> color,
                                              bool isVertical) {
    auto& bars = extras().tagmap_Progress;
    if (const auto made = bars.find(bar_tag); made != bars.end()) return made->second;
    const auto fill = component(bar_tag);
    if (color) fill->setColor(*color);
    // The clip starts at the component's exact size, while `fill` is one unit larger each way. A
    // component 200 wide is kept as 201, so progress 0.5 shows 100.5 of it.
    return bars[bar_tag] = {.clip = clipTo(*this, *fill, fill->rect()),
                            .fill = {fill->x, fill->y, fill->width + 1, fill->height + 1},
                            .component = fill,
                            .isVertical = isVertical};
}

void UILayout::setBarProgressByTag(const std::string& bar_tag, double percent) {
    const Bar bar = entryOf(extras().tagmap_Progress, bar_tag);
    if (!bar.clip) return;
    // One side shrinks while the origin stays, so a bar fills from the left, or from the bottom if
    // vertical.
    Rect shown = bar.fill;
    // Nothing out of nothing is an empty bar.
    (bar.isVertical ? shown.height : shown.width) *= std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 1.0);
    bar.clip->setClipRect(shown);
}

void UILayout::setBarColorByTag(const std::string& bar_tag, engine::Color color) {
    if (const auto fill = getBarByTag(bar_tag)) fill->setColor(color);
}

Ref<UIComponent> UILayout::getBarByTag(const std::string& bar_tag) const {
    return entryOf(extras().tagmap_Progress, bar_tag).component;
}

void UILayout::removeBarByTag(const std::string& bar_tag) {
    const auto clip = entryOf(extras().tagmap_Progress, bar_tag).clip;
    if (!clip) return;
    removeComponentByTag(bar_tag);
    clip->removeFromParent();
    extras().tagmap_Progress.erase(bar_tag);
}

// A second call for the same flag returns early: the first slider and its callback stay in force.
void UILayout::createScrollerByTag(const std::string& blockName, const std::string& rectFlag,
                                   Callback<void(double, bool)> callback) {
    auto& sliders = extras().tagmap_Scroller;
    if (sliders.contains(rectFlag)) return;
    flag(rectFlag);
    const auto block = blockTouches(blockName);
    // The touch handler keeps this pointer. Entries of a std::map stay where they are when others
    // are added, but erasing this one while the block still takes touches would leave the pointer
    // dangling.
    const Extras::Slider* slider = &(sliders[rectFlag] = {block, getFlagByTag(rectFlag)});
    block->addTouch([=, this, grip = 0.0](engine::TouchPhase phase, Vec2 point) mutable {
        const double touchX = toLocal(point).x;
        // `grip` is the distance from the finger to the block's centre, kept between touches by
        // the mutable lambda so that the block does not jump to the finger. Nothing is reported
        // yet.
        if (phase == engine::TouchPhase::Began) {
            grip = slider->block->getPosition().x - touchX;
            return;
        }
        const double way = std::max(0.0, slider->maximum() - slider->minimum());
        // With a track from 100 to 500 and a block 40 wide, the centre runs from 120 to 480, a way
        // of 360. Grabbed at 130 while standing at 120, the block has a grip of -10; dragged to
        // 310, it has moved 180, stands at 300 and reports 0.5.
        const double moved = std::clamp(touchX + grip - slider->minimum(), 0.0, way);
        slider->block->setPositionX(slider->minimum() + moved);
        callback(way > 0 ? moved / way : 0, phase == engine::TouchPhase::Ended);
    });
}

// Moves the block without calling the slider's callback. The fraction is not clamped, so callers
// keep it within 0 to 1.
void UILayout::setScollerProgressByTag(const std::string& rectFlag, double percent) {
    const auto slider = entryOf(extras().tagmap_Scroller, rectFlag);
    if (slider.block) slider.block->setPositionX(slider.minimum() + (slider.maximum() - slider.minimum()) * percent);
}

Ref<engine::ShapeNode> UILayout::drawCircleByTag(const std::string& flag_tag, double percent, double thickness,
                                                 engine::Color color, bool isClockwise) {
    clearDrawByTag(flag_tag);
    const Rect box = flag(flag_tag);
    // Steps count from the top of the circle, anticlockwise. For 0.25, 48 of the 64 steps are
    // missing: clockwise draws steps 48 to 64, from the right up to the top, and anticlockwise
    // draws 0 to 16, from the top to the left.
    const double missing = kCircleSteps * std::clamp(1 - percent, 0.0, 1.0);
    const double start = isClockwise ? missing : 0;
    const double end = isClockwise ? kCircleSteps : kCircleSteps - missing;
    const auto pointAt = [&](double step) {
        const double angle = engine::toRadians(std::clamp(step, start, end) * 360 / kCircleSteps + 90);
        return box.center() + Vec2{std::cos(angle), std::sin(angle)} * (box.width / 2);
    };

    const auto arc = make<engine::ShapeNode>();
    // Starts on a whole step, and `pointAt` clamps to the true ends, so a start of 19.2 gives a
    // short first segment from 19.2 to 20.
    for (double step = std::floor(start); step < end; ++step) {
        arc->strokeSegment(pointAt(step), pointAt(step + 1), thickness, color);
    }
    addChild(arc, kLabelDepth);
    return extras().tagmap_Draw[flag_tag] = arc;
}

void UILayout::clearDrawByTag(const std::string& flag_tag) {
    if (const auto arc = entryOf(extras().tagmap_Draw, flag_tag)) arc->removeFromParent();
    extras().tagmap_Draw.erase(flag_tag);
}

Ref<engine::RectClip> UILayout::createMaskByFlag(const std::string& tag, const std::string& flagTag) {
    return clipTo(*this, *component(tag), flag(flagTag));
}

Ref<engine::EditBox> UILayout::createEditBoxOnComponent(const std::string& tag, EditHandler handler) {
    const auto field = component(tag);
    const TTFStyle style = Style::getTTFStyle(field->labelStyle.value_or(LabelStyle{}));
    const auto editBox = make<engine::EditBox>(field->rect().size(), field->texture,
                                               engine::TextStyle{.font = style.font.value_or(""),
                                                                 .size = style.size.value_or(field->height),
                                                                 .color = style.color});
    editBox->setPosition(field->getPosition());
    editBox->setHandler(std::move(handler));
    addChild(editBox, kLabelDepth);
    // The component is only hidden: the edit box has taken over its size, texture and position.
    field->setVisible(false);
    return extras().tagmap_Editbox[tag] = editBox;
}

Ref<engine::EditBox> UILayout::getEditBoxByTag(const std::string& tag) const {
    return entryOf(extras().tagmap_Editbox, tag);
}

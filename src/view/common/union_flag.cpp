/*
 * Draws a banner as pictures stacked by depth on named flags of the layout, tinted by the colours
 * of the chosen look. The geometry is settled in initUI, which stretches the two cloth flags and
 * scales the emblem and frame after them. setFlag works apart from that: it wipes the four layers
 * and draws them again.
 */
#include "view/common/union_flag.h"

#include "view/common/widget_size.h"

#include <cmath>

namespace {

// The sizes for which the pictures are drawn.
constexpr engine::Size kCloth{85, 116};
constexpr engine::Size kEmblem{71, 85};
constexpr engine::Size kFrame{115, 145};
constexpr double kEmblemLift = 3;

enum Depth { kBaseDepth = 100, kPatternDepth = 110, kEmblemDepth = 120, kFrameDepth = 130 };

// The even roundings keep half a size whole for centreOn: a width of 71 becomes 70 here, and 72
// with evenAbove.
double evenBelow(double length) {
    return std::floor(length / 2) * 2;
}

double evenAbove(double length) {
    return std::ceil(length / 2) * 2;
}

void centreOn(const Ref<UIFlag>& place, engine::Vec2 centre, engine::Size size) {
    if (!place) return;
    // Only the rectangle part of the flag is assigned; the rest of the flag keeps its state.
    static_cast<engine::Rect&>(*place) = {centre.x - size.width / 2, centre.y - size.height / 2, size.width,
                                          size.height};
}

}

UnionFlag::UnionFlag(const engine::Rect& rect, std::string uiName) : UI_base(std::move(uiName)), size(rect) {}

void UnionFlag::initUI() {
    const engine::Size extra = placeWidget(*this, size);
    // At its drawn size the layout is kept as it is, with no rounding.
    if (extra == engine::Size{}) return;
    for (const char* tag : {"flag_bg0", "flag_bg"}) {
        if (const auto layer = getFlagByTag(tag)) {
            layer->width += extra.width;
            layer->height += extra.height;
        }
    }

    const auto cloth = getFlagByTag("flag_bg");
    if (!cloth) return;
    // Lengths scale with the stretched cloth: at a width of 170, twice the drawn 85, the frame's
    // 115 becomes 230.
    const auto across = [&](double design) { return cloth->width * design / kCloth.width; };
    const auto up = [&](double design) { return evenAbove(cloth->height * design / kCloth.height); };
    centreOn(getFlagByTag("flag_icon"), cloth->center() + engine::Vec2{0, up(kEmblemLift)},
             {evenBelow(across(kEmblem.width)), up(kEmblem.height)});
    centreOn(getFlagByTag("flag_frame"), cloth->center(), {evenAbove(across(kFrame.width)), up(kFrame.height)});
}

void UnionFlag::setFlag(const IconManager::FlagChoice& choice) {
    // The pattern and the frame are optional, so without this an earlier flag's picture would stay
    // under the new one.
    clear();
    const IconManager::UnionFlag look = IconManager::getUnionFlag(choice);
    showLayer("flag_bg0", IconManager::getUnionFlagRaw("bg"), kBaseDepth, look.backgroundColor1);
    if (look.background) showLayer("flag_bg", *look.background, kPatternDepth, look.backgroundColor2);
    showLayer("flag_icon", look.emblem, kEmblemDepth, look.emblemColor);
    if (!noFrame_) showLayer("flag_frame", IconManager::getUnionFlagRaw("frame_000"), kFrameDepth);
}

void UnionFlag::clear() {
    for (const char* tag : {"flag_bg0", "flag_bg", "flag_icon", "flag_frame"}) removeIconOnFlag(tag);
}

void UnionFlag::showLayer(const std::string& flagTag, const std::string& picture, int depth,
                          std::optional<engine::Color> tint) {
    const auto layer = createIconOnFlag(flagTag, picture, {.fit = SCALE_TYPE::SMALL, .depth = depth});
    if (layer && tint) layer->setColor(*tint);
}

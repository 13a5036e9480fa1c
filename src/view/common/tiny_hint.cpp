/*
 * Opens a tooltip in steps that build on each other: the text is laid out and measured, the box is
 * sized around it, and the hint is then placed by that size. Placing it earlier would use a stale
 * width and height.
 */
#include "view/common/tiny_hint.h"

#include "engine/director.h"
#include "runtime/csv_parser.h"
#include "view/common/floating_pop_up.h"

#include <algorithm>

namespace {

constexpr double kPadding = 30;
/// The box's top lies this far above its lower edge in the layout.
constexpr double kLayoutHeight = 60;
constexpr double kGapAbove = 30;
constexpr double kGapBelow = 20;
constexpr double kTinyHintMaskOpacity = 200;

}

Ref<TinyHint> TinyHint::open(engine::Vec2 pos, const std::string& msg, bool upOrDown, bool isWrap) {
    const auto hint = make<TinyHint>();
    hint->blockTouches("bg");
    hint->fitAround(hint->showText(msg, isWrap));
    hint->placeAt(pos, upOrDown);
    openFloating(hint, {.maskOpacity = kTinyHintMaskOpacity});
    return hint;
}

Ref<TinyHint> TinyHint::openWrap(engine::Vec2 pos, const std::string& msg, bool upOrDown) {
    return open(pos, msg, upOrDown, true);
}

Ref<TinyHint> TinyHint::openHeroAffix(engine::Vec2 pos, int affixID, bool upOrDown) {
    return open(pos, CsvParser::getCsvData("hero_affix", affixID).text("desc"), upOrDown);
}

bool TinyHint::autoUpOrDown(double y) {
    // Heights count upwards, so a point at 200 of 640 lies in the lower half and gets its hint
    // above.
    return y < engine::Director::viewSize().height / 2;
}

engine::Size TinyHint::showText(const std::string& msg, bool isWrap) {
    if (!isWrap) {
        const RichText text = createUbbOnFlag("flag_desc", msg, {.align = Style::left, .wrap = false}, true);
        return {text.width, text.height};
    }
    auto label = createLabelOnFlag("flag_desc", msg, {.align = Style::left});
    // The text is first measured on one line and wrapped only if that is too wide, so a short one
    // keeps a narrow box.
    if (label->width > flag("flag_desc").originalWidth) {
        label = createLabelOnFlag("flag_desc", msg, {.align = Style::left, .wrap = true});
    }
    return {label->width, label->height};
}

void TinyHint::fitAround(engine::Size text) {
    const auto box = component("bg");
    // Keeps the layout's side margins: a box of 200 around a flag of 160 leaves 40, so a text 100
    // wide gets a box of 140.
    width = box->originalWidth + text.width - flag("flag_desc").originalWidth;
    height = text.height + kPadding;
    box->setSize(width, height);
    // A text 50 high makes the box 80 high and moves it down by 20, which leaves its top where the
    // layout has it.
    box->setPos({}, box->originalY - (height - kLayoutHeight));
    setContentSize({width, height});

    // However the text was aligned on its flag, it goes to the middle of the box.
    const auto labels = getLabelsOnFlag("flag_desc");
    if (labels.empty()) return;
    // Taken from the top of the first label to the bottom of the last, so that several lines move
    // as one block.
    const double middle = (labels.front()->getBoundingBox().top() + labels.back()->getBoundingBox().y) / 2;
    for (const auto& label : labels) label->setPositionY(label->getPosition().y + box->rect().center().y - middle);
}

void TinyHint::placeAt(engine::Vec2 pos, bool isAbove) {
    const double scale = UIManager::getBigScale();
    // Keeps the hint within the view: at scale 1, a hint 200 wide at x 900 of 960 starts at 760
    // and not 800. If it is wider than the view, it starts at 0.
    const double x = std::max(0.0, std::min(pos.x - width / 2 * scale, engine::Director::viewSize().width - width));
    setPosition(x, isAbove ? pos.y + (height + kGapAbove) * scale : pos.y - kGapBelow * scale);
}

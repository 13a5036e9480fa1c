/*
 * Turns a style into an engine text, shrinks it to its box where the style asks for that, and
 * works out its centre. The order in `createLabel` matters: the font size must be final before the
 * label is measured, and the measured size decides the place. A group makes one such label for
 * each piece and leaves the placing to `LabelLines`, while `UILabel` puts a label inside a node
 * that takes touches.
 */
#include "ui/labels.h"

#include "runtime/global.h"
#include "runtime/string_util.h"
#include "ui/label_lines.h"
#include "ui/ui_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::TextStyle;

namespace {

constexpr const char* kPlainFont = "Arial";
constexpr double kDefaultSize = 24;
constexpr double kLargestSize = 100;
constexpr double kLeading = 8;
/// Lifts a label by as much as the leading lowers its letters.
constexpr double kLineOffset = 3;

/// A line height that the style gives is the one for `givenSize`, and shrinks with the size; without one the font
/// decides it.
void setFontSize(TextStyle& style, double size, const TTFStyle& given, double givenSize) {
    style.size = size;
    if (given.lineHeight) {
        // A line height of 30 given for size 24 becomes 15 at size 12.
        style.lineHeight = *given.lineHeight * size / givenSize;
    } else {
        // Fonts other than the plain one get a fixed leading, such as 32 for size 24.
        style.lineHeight = style.font == kPlainFont ? 0 : size + kLeading;
    }
}

TextStyle textStyleOf(const TTFStyle& style, double boxWidth) {
    TextStyle text{.font = style.font.value_or(kPlainFont), .color = style.color};
    // The cap comes before the line height is scaled, so a given line height counts as the one for
    // the capped size: 120 with a line height of 130 becomes 100 with 130.
    const double size = std::min(kLargestSize, style.size.value_or(kDefaultSize));
    setFontSize(text, size, style, size);
    if (style.align != Style::left) {
        text.align = style.align == Style::right ? engine::TextAlign::Right : engine::TextAlign::Center;
    }
    if (style.wrap) text.wrapWidth = boxWidth;
    // A shadow rules out the outline: a style with both distances shows the shadow alone.
    if (style.shadowDistance != 0) {
        text.shadow = {style.shadowDistance, -style.shadowDistance};
        text.shadowColor = style.shadowColor.value_or(engine::kBlack);
    } else {
        text.outline = style.outlineDistance;
        text.outlineColor = style.outlineColor.value_or(engine::kBlack);
    }
    return text;
}

// Lowers the font size by one until the text fits, but never below half the size it began with: 24
// may go down to 12, and 25 stops at 13, because 12 is under 12.5. A text that still overflows
// then stays as it is.
void shrinkToFit(engine::Label& label, const Rect& box, const TTFStyle& style) {
    const auto overflows = [&] {
        const engine::Size size = label.getContentSize();
        if (style.wrap) {
            const double height = box.height - 2 * style.margin;
            // A wrapped text has its width settled by the wrapping, so its height counts, and a
            // word too long for a line. The word is tested even where the box has no height.
            return style.fit == Style::Fit::Box && ((box.height > 0 && size.height > height) || label.cutsAWord());
        }
        return style.fit != Style::Fit::None && box.width > 0 && size.width > box.width - 2 * style.margin;
    };
    TextStyle text = label.getStyle();
    // Kept from before the loop, since every step scales the line height from the first size and
    // not from the last one.
    const double givenSize = text.size;
    const double smallest = text.size * LabelLines::kSmallestScale;
    while (overflows() && text.size - 1 >= smallest) {
        setFontSize(text, text.size - 1, style, givenSize);
        label.setStyle(text);
    }
}

// In a box from 100 to 300, a label 50 wide gets its centre at 125, 200 or 275.
double centerX(const Rect& box, Style::Align align, double labelWidth) {
    if (align == Style::left) return box.x + labelWidth / 2;
    return align == Style::right ? box.right() - labelWidth / 2 : box.center().x;
}

/// A text that does not wrap hangs on the box's lower edge, above it for `vtop` and below it for `vbottom`.
double centerY(const Rect& box, const TTFStyle& style, const engine::Label& label) {
    const Style::VAlign valign = style.valign.value_or(Style::vcenter);
    if (valign == Style::vcenter) return box.center().y;
    // Uses half the font size, after any shrinking, and not the measured height: size 24 puts the
    // centre 12 above or below the edge.
    if (!style.wrap) return box.y + label.getStyle().size / (valign == Style::vtop ? 2 : -2);
    const double half = label.getContentSize().height / 2;
    return valign == Style::vtop ? box.top() - half : box.y + half;
}

}

// Fourteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3" and 3.0 reads "3";
// from 1e14 on an exponent appears.
LabelText::LabelText(double number) : text(fmt::format("{:.14g}", number)) {}

UILabel::UILabel(std::string text, LabelStyle style)
    : Tappable(static_cast<Node&>(*this)), text(std::move(text)), style_(std::move(style)) {}

void UILabel::setUp() {
    Node::setUp();
    setAnchor({0.5, 0.5});
    setCascade(true);
    // The label is made in an empty box at 0, where any other alignment would put it partly or
    // wholly left of the node's own area.
    style_.align = Style::left;
    addLabel(text, style_);
    width = label->width;
    height = label->height;
    setContentSize({width, height});
}

Ref<PlacedLabel> UILabel::addLabel(const std::string& newText, const LabelStyle& style) {
    removeLabel();
    text = newText;
    label = UIManager::createLabel({}, text, style);
    // Replaces the height from `createLabel`, line offsets included, so that the label stands on
    // the node's lower edge.
    label->setPositionY(label->height / 2);
    addChild(label);
    return label;
}

void UILabel::removeLabel() {
    if (label) label->removeFromParent();
    label.reset();
}

void UILabel::dispatchTouch(engine::TouchPhase phase, engine::Vec2 point) {
    // A touch that ends off the label is no tap, though `touchHandler` below still gets that phase
    // like any other.
    if (phase == engine::TouchPhase::Ended && tapHandler && getTouchOver(point)) {
        UIManager::callTapCallback(tapGroupName, feedbackTarget());
        tapHandler(point);
    }
    touchHandler(phase, point);
}

void UILabel::onExit() {
    clearTouch();
    removeTouchable();
}

void UILabel::onCleanup() {
    clearTouch();
}

namespace UIManager {

Ref<PlacedLabel> createLabel(const Rect& box, const std::string& text, const LabelStyle& style) {
    return createLabel(box, text, Style::getTTFStyle(style));
}

Ref<PlacedLabel> createLabel(const Rect& box, const std::string& text, const TTFStyle& style) {
    // The margin is kept clear at the sides, so a wrapped text breaks its lines within it (and, fitted to its box,
    // shrinks to keep it clear above and below as well).
    const double lineWidth = box.width > 2 * style.margin ? box.width - 2 * style.margin : box.width;
    const auto label = make<PlacedLabel>(StringUtil::expandLineBreaks(text), textStyleOf(style, lineWidth));
    shrinkToFit(*label, box, style);
    label->setOpacity(style.opacity);

    const engine::Size size = label->getContentSize();
    label->originalWidth = label->width = size.width;
    // A lone line break is a piece of one line, not two.
    const bool isLineBreak = label->getText() == "\n" || label->getText() == "\r\n";
    // `LabelLines` takes the tallest piece as the height of every line, so a break measured as two
    // lines would spread the whole group.
    label->originalHeight = label->height =
        isLineBreak ? engine::Label::measure(" ", label->getStyle()).height : size.height;
    label->originalX = label->x = centerX(box, style.align, size.width) + style.offsetX;
    // Heights grow upwards, so a positive `offsetY` lowers the label.
    label->originalY = label->y = centerY(box, style, *label) + kLineOffset + global.LINE_OFFSET - style.offsetY;
    label->setPosition(label->x, label->y);
    return label;
}

LabelGroup createLabelGroup(const Rect& box, const std::vector<GroupPiece>& texts, const GroupParams& param,
                            std::optional<double> opacity) {
    std::vector<LabelLines::Item> items;
    for (const GroupPiece& piece : texts) {
        const auto label = LabelLines::makePiece(box, piece.text, param.style.with(piece.style));
        if (opacity) label->setOpacity(*opacity);
        // The label's own text has its line breaks expanded, and `LabelLines` looks for a real
        // "\n"; the piece's raw text could still hold a backslash and "n".
        items.push_back({label, label->getText(), label->width, label->width, label->height});
    }
    // No fit is passed, so the group keeps its scale of 1 however far it overflows. The layout
    // overwrites each label's `x` and `y`, while `originalX` and `originalY` keep the values from
    // before it.
    return LabelLines::layOut(items, box,
                              {.align = param.align.value_or(Style::left),
                               .valign = param.valign.value_or(Style::vtop),
                               .wrap = param.wrap.value_or(false),
                               .yspace = param.yspace,
                               .breakClosesLine = true});
}

Ref<UILabel> getLabel(const std::string& text, const LabelStyle& style) {
    return make<UILabel>(text, style);
}

}

/*
 * Turns a parsed layout into plain records, then works out where each record's box goes in the
 * current view. Reading goes entry by entry through small helpers that turn separated text into
 * number lists and leave absent settings empty. Fitting has two steps: the view's figures are
 * gathered once for a build, then applied to a copy of each box, so the records keep their design
 * positions and can be fitted again.
 */
#include "ui/layout_record.h"

#include "base/value.h"
#include "engine/director.h"
#include "runtime/string_util.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kAnchorRight = 2;
constexpr double kAnchorLeft = 4;
constexpr double kMostPopShift = 64;

std::vector<double> readNumbers(const Value& text, std::string_view separator) {
    std::vector<double> numbers;
    for (const std::string& part : StringUtil::split(text.text(), separator)) {
        // Empty parts are dropped and later ones move up, so "3^^5" gives 3 and 5. A part that is
        // not numeric reads as 0.
        if (!part.empty()) numbers.push_back(std::atof(part.c_str()));
    }
    return numbers;
}

std::optional<double> readNumber(const Value& value) {
    return value.isNumber() ? std::optional(value.number()) : std::nullopt;
}

/// The file counts choices from 1.
template <class Choice>
std::optional<Choice> readChoice(const Value& value, Choice last) {
    // `last` must be the highest enumerator of a gapless enum that starts at 0. A 1 in the file
    // gives the first choice; 0, or a number past `last`, gives none.
    const auto index = value.integer() - 1;
    return index >= 0 && index <= static_cast<int>(last) ? std::optional(static_cast<Choice>(index)) : std::nullopt;
}

engine::Color readColor(const Value& channels) {
    const auto channel = [&](std::size_t index) { return channels[index].number(); };
    return {channel(0), channel(1), channel(2)};
}

LabelStyle readLabelStyle(const Value& label) {
    return {
        .size = readNumber(label["size"]),
        .color = readColor(label["color"]),
        .align = readChoice(label["align"], Style::right),
        .valign = readChoice(label["valign"], Style::vbottom),
        .wrap = label["wrap"].isSet() ? std::optional(true) : std::nullopt,
        .outline = readNumber(label["outlineSize"]),
        .outlineColor = readColor(label["outlineColor"]),
        .offsetX = readNumber(label["offsetX"]),
        .offsetY = readNumber(label["offsetY"]),
        .opacity = readNumber(label["opacity"]),
        .fit = readChoice(label["fit"], Style::Fit::Box),
        .margin = readNumber(label["margin"]),
        .lineHeight = readNumber(label["lineHeight"]),
    };
}

PictureOrigin readOrigin(const Value& origin) {
    PictureOrigin read{.pic = origin["pic"].text(), .params = readNumbers(origin["params"], "^")};
    // Here the number is the enumerator itself, with 0 for none, so nothing is subtracted as in
    // `readChoice`.
    read.scaleType = static_cast<PictureOrigin::ScaleType>(origin["scale"].integer());
    const auto multi = readNumbers(origin["multi"], "^");
    if (!multi.empty()) read.multiType = static_cast<PictureOrigin::MultiType>(multi[0]);
    // "1^3" gives `MULTI_V` with a count of 3; a count below 1 becomes 1.
    if (multi.size() > 1) read.multiNum = std::max(1, static_cast<int>(multi[1]));
    return read;
}

LayoutRecord readRecord(const Value& source) {
    // The braces fill the `Rect` base, which designated initializers cannot name, so the other
    // fields are assigned one by one.
    LayoutRecord record{
        {source["x"].number(), source["y"].number(), source["width"].number(), source["height"].number()}};
    record.tag = source["tag"].text();
    record.flag = source["flag"].isSet();
    record.opacity = readNumber(source["opacity"]);
    if (const Value& label = source["label"]; label.isObject()) {
        record.labelText = label["text"].text();
        record.labelStyle = readLabelStyle(label);
    }
    const auto anchors = readNumbers(source["widget"]["widget"], ",");
    // Comparing doubles exactly works because small whole numbers parse without rounding. "4,2"
    // anchors both sides.
    record.anchoredLeft = std::ranges::count(anchors, kAnchorLeft) > 0;
    record.anchoredRight = std::ranges::count(anchors, kAnchorRight) > 0;
    record.origin = readOrigin(source["origin"]);
    record.shader = source["shader"]["shader"].text();
    return record;
}

}

LayoutData LayoutData::read(const Value& layout) {
    LayoutData data{.isFrame = layout["isFrame"].integer() == 1};
    for (const Value& record : layout["coms"].items()) data.coms.push_back(readRecord(record));
    return data;
}

ScreenFit ScreenFit::of(std::optional<BIG_TYPE> kind) {
    const engine::Size view = engine::Director::viewSize();
    ScreenFit fit{.kind = kind, .width = view.width};
    if (!kind) return fit;
    fit.scale = UIManager::getBigScale();
    fit.width = UIManager::getBigWidth();
    // At scale 0.8 a view 1000 high gains 250 units. `CENTER` then shifts by 125, `POP` by its cap
    // of 64, and the other kinds keep a shift of 0.
    fit.gainedHeight = view.height * (1 / fit.scale - 1);
    if (kind == BIG_TYPE::POP) fit.shift = std::min(kMostPopShift, fit.gainedHeight / 2);
    if (kind == BIG_TYPE::CENTER) fit.shift = fit.gainedHeight / 2;
    return fit;
}

engine::Rect ScreenFit::apply(const LayoutRecord& record) const {
    engine::Rect box = record;
    // With scale 0.8, y 100 and height 50, the centre 125 goes to 156.25 and y becomes 156.25 - 20
    // = 136.25. The height stays as it is.
    if (kind == BIG_TYPE::FULL && scale != 1) box.y = (box.y + box.height / 2) / scale - box.height / 2 * scale;
    box.y += kind == BIG_TYPE::TOP ? gainedHeight : shift;

    const auto notchAt = [this](std::string_view side) {
        return kind == BIG_TYPE::POP && UIManager::getLiuhai() == side ? UIManager::LIUHAI_WIDTH : 0;
    };
    const double gainedWidth = width - UIManager::getDesign().width;
    const double leftEdge = notchAt("left");
    const double rightEdge = gainedWidth - notchAt("right");
    // With 100 gained and a notch of 30 on the left, a left-anchored box moves by 30, and one
    // anchored on both sides also widens by 70. A right-anchored box moves by 100, an unanchored
    // one by 50, whatever the notch.
    if (record.anchoredLeft) {
        box.x += leftEdge;
        if (record.anchoredRight) box.width += rightEdge - leftEdge;
    } else {
        box.x += record.anchoredRight ? rightEdge : gainedWidth / 2;
    }
    return box;
}

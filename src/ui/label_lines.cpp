#include "ui/label_lines.h"

#include "base/utf8.h"
#include "engine/text/whole_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string_view>

namespace LabelLines {
namespace {

constexpr double kShrinkStep = 0.05;

/// The items from `first` up to, but without, `end`.
struct Line {
    size_t first = 0;
    size_t end = 0;
    double width = 0;
};

struct Block {
    std::vector<Line> lines;
    double lineHeight = 0;
    double width = 0;
    double height = 0;
};

bool isLatinLetter(const Item& item) {
    return item.text.size() == 1 && std::isgraph(static_cast<unsigned char>(item.text[0])) != 0;
}

bool isClosingMark(const Item& item) {
    constexpr std::string_view kClosingMarks = "，。、！？：；）」』”…";
    return item.text.size() > 1 && kClosingMarks.find(item.text) != std::string_view::npos;
}

bool belongTogether(const Item& first, const Item& second) {
    return isClosingMark(second) || (isLatinLetter(first) && isLatinLetter(second));
}

/// The piece's letter, or a mark that belongs to no word where it is no single letter.
char32_t letterOf(const Item& item) {
    const std::u32string letters = Utf8::decode(item.text);
    return letters.size() == 1 ? letters.front() : U'\ufffc';
}

/// Where a name, or another word kept whole, that the break before `at` would cut begins; else `at`.
size_t wholeWordStart(const std::vector<Item>& items, size_t lineStart, size_t at) {
    const size_t from = at > engine::WholeWords::kLongest ? at - engine::WholeWords::kLongest : lineStart;
    const size_t first = std::max(lineStart, from);
    std::u32string letters;
    for (size_t i = first; i < std::min(items.size(), at + engine::WholeWords::kLongest); ++i) {
        letters += letterOf(items[i]);
    }
    return first + engine::WholeWords::startAcross(letters, at - first);
}

/// Rich text has a piece for each letter. A word that does not fit goes to the next line whole, unless it is all
/// that its line holds, and so does a name; and no line begins with a comma.
size_t wordStart(const std::vector<Item>& items, size_t lineStart, size_t overflowing) {
    size_t start = overflowing;
    while (start > lineStart && belongTogether(items[start - 1], items[start])) --start;
    if (start > lineStart) start = wholeWordStart(items, lineStart, start);
    const bool fillsLine = start == lineStart || (start == lineStart + 1 && items[lineStart].text == "\n");
    return fillsLine ? overflowing : start;
}

/// A letter of a script that is written without spaces, not a mark.
bool isSpacelessLetter(const Item& item) {
    constexpr char32_t kFirstSpaceless = 0x2e80;
    return letterOf(item) >= kFirstSpaceless && letterOf(item) != U'\ufffc' && !isClosingMark(item);
}

/// The last line of a paragraph that holds a single letter, and the marks after it, reads badly in Chinese: the line
/// before hands it one more letter, where that cuts no name and the line still fits.
void avoidLoneLetters(const std::vector<Item>& items, std::vector<size_t>& ends, double room, const Rules& rules) {
    const auto isBreak = [&](size_t i) { return i < items.size() && items[i].text == "\n"; };
    const auto closesParagraph = [&](size_t end) {
        return end == items.size() || (rules.breakClosesLine ? isBreak(end - 1) : isBreak(end));
    };
    for (size_t k = 1; k < ends.size(); ++k) {
        const size_t lineFirst = k >= 2 ? ends[k - 2] : 0;
        const size_t first = ends[k - 1];
        if (!closesParagraph(ends[k]) || closesParagraph(first) || isBreak(first) || first - lineFirst < 3) continue;
        std::vector<size_t> letters;
        for (size_t i = first; i < ends[k]; ++i) {
            if (!isClosingMark(items[i]) && !isBreak(i)) letters.push_back(i);
        }
        if (letters.size() != 1 || !isSpacelessLetter(items[letters[0]]) || !isSpacelessLetter(items[first - 1]))
            continue;
        double width = 0;
        for (size_t i = first - 1; i < ends[k]; ++i) width += items[i].advance;
        if (width <= room && wholeWordStart(items, lineFirst, first - 1) == first - 1) --ends[k - 1];
    }
}

/// Where the line that begins with the item `first` ends.
size_t lineEnd(const std::vector<Item>& items, size_t first, double room, const Rules& rules) {
    double width = items[first].advance;
    for (size_t i = first + 1; i < items.size(); ++i) {
        if (items[rules.breakClosesLine ? i - 1 : i].text == "\n") return i;
        width += items[i].advance;
        if (rules.wrap && width > room && items[i].text != " ") return wordStart(items, first, i);
    }
    return items.size();
}

/// A line that would end with the first few letters of a clause ends at the mark that ends the clause before, where
/// that costs the paragraph no line and leaves the line two thirds of its length, as a plain label's lines do.
void breakAfterClauses(const std::vector<Item>& items, std::vector<size_t>& ends, double room, const Rules& rules) {
    constexpr std::array<std::string_view, 7> kClauseEnds{"，", "、", "；", "：", "。", "！", "？"};
    constexpr size_t kMostMoved = 4;
    const auto isBreak = [&](size_t i) { return i < items.size() && items[i].text == "\n"; };
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        const size_t first = k == 0 ? 0 : ends[k - 1];
        const size_t end = ends[k];
        if (rules.breakClosesLine ? isBreak(end - 1) : isBreak(end)) continue;
        size_t mark = end;
        while (mark > first && isSpacelessLetter(items[mark - 1])) --mark;
        const size_t moved = end - mark;
        if (mark == first || moved == 0 || moved > kMostMoved || 3 * moved > end - first ||
            std::ranges::find(kClauseEnds, items[mark - 1].text) == kClauseEnds.end()) {
            continue;
        }
        std::vector<size_t> rest;
        for (size_t from = mark; from < items.size(); from = rest.back())
            rest.push_back(lineEnd(items, from, room, rules));
        if (k + 1 + rest.size() > ends.size()) continue;
        ends.resize(k);
        ends.push_back(mark);
        std::ranges::copy(rest, std::back_inserter(ends));
    }
}

Block breakLines(const std::vector<Item>& items, double room, const Rules& rules) {
    std::vector<size_t> ends;
    for (size_t first = 0; first < items.size(); first = ends.back())
        ends.push_back(lineEnd(items, first, room, rules));
    if (rules.wrap) {
        breakAfterClauses(items, ends, room, rules);
        avoidLoneLetters(items, ends, room, rules);
    }
    Block block;
    for (size_t k = 0; k < ends.size(); ++k) {
        Line line{k == 0 ? 0 : ends[k - 1], ends[k]};
        for (size_t i = line.first; i < line.end; ++i) {
            line.width += items[i].advance;
            block.lineHeight = std::max(block.lineHeight, items[i].height);
        }
        block.width = std::max(block.width, line.width);
        block.lines.push_back(line);
    }
    const auto count = static_cast<double>(block.lines.size());
    if (count > 0) block.height = block.lineHeight * count + rules.yspace * (count - 1);
    return block;
}

bool overflows(const Block& block, double scale, const engine::Rect& box, const Rules& rules) {
    if (rules.wrap) return rules.fit == Style::Fit::Box && box.height > 0 && block.height * scale > box.height;
    return rules.fit != Style::Fit::None && box.width > 0 && block.width * scale > box.width;
}

double blockTop(const engine::Rect& box, Style::VAlign valign, double height) {
    if (valign == Style::vtop) return box.top();
    return valign == Style::vbottom ? box.y + height : box.center().y + height / 2;
}

double lineStart(const engine::Rect& box, Style::Align align, double lineWidth, double blockWidth) {
    switch (align) {
    case Style::left: return box.x;
    case Style::right: return box.right() - lineWidth;
    case Style::left_in_center: return box.center().x - blockWidth / 2;
    case Style::right_in_center: return box.center().x + blockWidth / 2 - lineWidth;
    case Style::center: break;
    }
    return box.center().x - lineWidth / 2;
}

void place(const Item& item, engine::Vec2 center, double scale) {
    const engine::Vec2 anchor = item.node->getAnchor();
    item.node->setPosition(center +
                           engine::Vec2{(anchor.x - 0.5) * item.drawn, (anchor.y - 0.5) * item.height} * scale);
    if (scale != 1) item.node->setScale(item.node->getScale() * scale);
    if (const auto label = item.node.as<PlacedLabel>()) {
        label->x = center.x;
        label->y = center.y;
        label->width *= scale;
        label->height *= scale;
    }
}

}

Ref<PlacedLabel> makePiece(const engine::Rect& box, const std::string& text, LabelStyle style) {
    style.size = style.size.value_or(box.height);
    style.wrap = false;
    style.fit = Style::Fit::None;
    return UIManager::createLabel(box, text, style);
}

LabelGroup layOut(const std::vector<Item>& items, const engine::Rect& box, const Rules& rules) {
    double scale = 1;
    Block block = breakLines(items, box.width, rules);
    while (overflows(block, scale, box, rules) && scale > kSmallestScale + kShrinkStep / 2) {
        scale -= kShrinkStep;
        block = breakLines(items, box.width / scale, rules);
    }

    LabelGroup group{.width = block.width * scale, .height = block.height * scale};
    double top = blockTop(box, rules.valign, group.height);
    for (const Line& line : block.lines) {
        double x = lineStart(box, rules.align, line.width * scale, group.width);
        auto& labelsOfLine = group.lines.emplace_back();
        for (size_t i = line.first; i < line.end; ++i) {
            const Item& item = items[i];
            place(item, {x + item.drawn * scale / 2, top + rules.yspace - block.lineHeight * scale / 2}, scale);
            x += item.advance * scale;
            labelsOfLine.push_back(item.node);
            group.labels.push_back(item.node);
            group.widths.push_back(item.advance * scale);
            group.heights.push_back(item.height * scale);
        }
        top -= (block.lineHeight + rules.yspace) * scale;
    }
    return group;
}

}

#include "engine/text/text_layout.h"

#include "engine/text/font.h"
#include "engine/text/whole_words.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace engine {
namespace {

using Cell = TextLayout::Cell;

constexpr double kNaturalLineHeight = 1.25;
constexpr double kFooting = 1;
constexpr double kLargestSize = 1000;
constexpr double kTolerance = 1e-6; // a text fits the width that it was measured at
constexpr char32_t kShowAsEmoji = 0xfe0f;
constexpr char32_t kMissing = U'□';
constexpr std::u32string_view kNeverFirst = U"，。、；：？！）》」』】〉”’…—·％,.;:?!)]}%";
constexpr std::u32string_view kNeverLast = U"（《「『【〈“‘([{";

bool isBlank(char32_t character) {
    return character == U' ' || character == U'\t' || character == U'\n' || character == U'\r';
}

/// Control characters, joiners, direction marks, variation selectors and skin tones.
bool takesNoRoom(char32_t character) {
    const auto within = [=](char32_t first, char32_t last) { return character >= first && character <= last; };
    return character < U' ' || within(0x7f, 0x9f) || within(0x200b, 0x200f) || within(0xfe00, 0xfe0f) ||
           character == 0xfeff || within(0x1f3fb, 0x1f3ff);
}

/// Scripts that are written without spaces, and emoji.
bool standsAlone(char32_t character) {
    return character >= 0x2e80;
}

bool mayBreakBetween(char32_t before, char32_t after) {
    if (isBlank(after) || takesNoRoom(after)) return false;
    if (isBlank(before)) return true;
    if (kNeverFirst.find(after) != kNeverFirst.npos || kNeverLast.find(before) != kNeverLast.npos) return false;
    return standsAlone(before) || standsAlone(after) || (before == U'-' && after > U'9');
}

Font* fontWith(char32_t character, Font& preferred, bool asEmoji) {
    const auto offering = [=](Font* font) { return font && font->advance(character) ? font : nullptr; };
    if (asEmoji && character > U'9' && offering(Font::emoji())) return Font::emoji();
    if (offering(&preferred)) return &preferred;
    if (offering(&Font::builtIn())) return &Font::builtIn();
    return offering(Font::emoji());
}

Cell cellFor(char32_t character, char32_t next, Font& preferred, double size) {
    if (character == U'\t') character = U' ';
    if (takesNoRoom(character)) return {.character = character};
    Font* font = fontWith(character, preferred, next == kShowAsEmoji);
    if (!font) {
        character = kMissing;
        font = &Font::builtIn();
    }
    return {.character = character, .font = font, .width = font->advance(character).value_or(0) * size};
}

/// How wide the word that begins at `from` is, up to the next blank.
double wordWidth(std::span<const Cell> cells, std::size_t from) {
    double width = 0;
    for (std::size_t i = from; i < cells.size() && !isBlank(cells[i].character) && cells[i].font; ++i)
        width += cells[i].width;
    return width;
}

/// The break before `at`, or before a word that it would cut where a break is allowed there.
std::size_t keepingWordsWhole(std::span<const Cell> cells, std::size_t at) {
    std::u32string text;
    for (const Cell& cell : cells.first(std::min(cells.size(), at + WholeWords::kLongest))) text += cell.character;
    const std::size_t start = WholeWords::startAcross(text, at);
    return start < at && mayBreakBetween(text[start - 1], text[start]) ? start : at;
}

/// How many of `cells` make the first line. A word that is wider than a whole line is cut, which `cuts` tells. A word
/// joined by a hyphen is broken at it only where the whole word would not fit the next line either.
std::size_t firstLineLength(std::span<const Cell> cells, double wrapWidth, bool& cuts) {
    double width = 0;
    std::size_t lastBreak = 0;
    std::size_t lastBlankBreak = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        if (cell.character == U'\n') return i + 1;
        if (i > 0 && mayBreakBetween(cells[i - 1].character, cell.character)) {
            lastBreak = i;
            if (isBlank(cells[i - 1].character)) lastBlankBreak = i;
        }
        width += cell.width;
        const bool overflows = wrapWidth > 0 && width > wrapWidth + kTolerance && cell.width > 0;
        if (!overflows || i == 0 || isBlank(cell.character)) continue;
        const bool atHyphen = lastBreak > 0 && cells[lastBreak - 1].character == U'-';
        if (atHyphen && lastBlankBreak > 0 && wordWidth(cells, lastBlankBreak) <= wrapWidth + kTolerance)
            return lastBlankBreak;
        if (lastBreak > 0) return keepingWordsWhole(cells, lastBreak);
        cuts = true;
        return i;
    }
    return cells.size();
}

bool isSpacelessLetter(char32_t character) {
    return standsAlone(character) && kNeverFirst.find(character) == kNeverFirst.npos &&
           kNeverLast.find(character) == kNeverLast.npos;
}

/// The last line of a paragraph that holds a single letter, and the marks after it, reads badly in Chinese: the line
/// before hands it one more letter, where that cuts no word kept whole and the line still fits.
void avoidLoneLetters(std::span<const Cell> cells, std::vector<std::size_t>& lengths, double wrapWidth) {
    const auto endsParagraph = [](std::span<const Cell> line) {
        return line.back().character == U'\n' || line.back().character == 0;
    };
    for (std::size_t k = 1, start = lengths[0]; k < lengths.size(); start += lengths[k++]) {
        const std::span<const Cell> before = cells.subspan(start - lengths[k - 1], lengths[k - 1]);
        const std::span<const Cell> line = cells.subspan(start, lengths[k]);
        if (!endsParagraph(line) || endsParagraph(before) || before.size() < 3) continue;
        const auto letters = std::ranges::count_if(line, [](const Cell& cell) {
            return cell.width > 0 && !isBlank(cell.character) && kNeverFirst.find(cell.character) == kNeverFirst.npos;
        });
        const char32_t lone = line.front().character;
        const char32_t handed = before.back().character;
        if (letters != 1 || !isSpacelessLetter(lone) || !isSpacelessLetter(handed)) continue;
        double width = before.back().width;
        for (const Cell& cell : line) width += cell.width;
        const std::size_t kept = before.size() - 1;
        if (width > wrapWidth + kTolerance || !mayBreakBetween(before[kept - 1].character, handed) ||
            keepingWordsWhole(cells.subspan(start - before.size()), kept) != kept) {
            continue;
        }
        --lengths[k - 1];
        ++lengths[k];
        --start;
    }
}

/// A line of a script written without spaces that would end with the first letters of a clause, a few after the mark
/// that ends the clause before, ends at that mark instead, where that costs the paragraph no line: "他可不 / 好对付"
/// split a phrase that reads whole after the comma. It stays at least two thirds as long.
void breakAfterClauses(std::span<const Cell> cells, std::vector<std::size_t>& lengths, double wrapWidth) {
    constexpr std::u32string_view kClauseEnds = U"，、；：。！？";
    constexpr std::size_t kMostMoved = 4;
    const auto linesFrom = [&](std::size_t start) {
        std::vector<std::size_t> rest;
        bool cuts = false;
        for (std::span<const Cell> left = cells.subspan(start); !left.empty(); left = left.subspan(rest.back()))
            rest.push_back(firstLineLength(left, wrapWidth, cuts));
        return rest;
    };
    for (std::size_t k = 0, start = 0; k + 1 < lengths.size(); start += lengths[k++]) {
        const std::span<const Cell> line = cells.subspan(start, lengths[k]);
        if (line.back().character == U'\n') continue;
        std::size_t mark = line.size();
        while (mark > 0 && isSpacelessLetter(line[mark - 1].character)) --mark;
        const std::size_t moved = line.size() - mark;
        if (mark == 0 || moved == 0 || moved > kMostMoved || 3 * moved > line.size() ||
            kClauseEnds.find(line[mark - 1].character) == kClauseEnds.npos ||
            !mayBreakBetween(line[mark - 1].character, line[mark].character)) {
            continue;
        }
        std::vector<std::size_t> rest = linesFrom(start + mark);
        if (k + 1 + rest.size() > lengths.size()) continue;
        lengths.resize(k);
        lengths.push_back(mark);
        std::ranges::copy(rest, std::back_inserter(lengths));
    }
}

/// Sets the cells side by side and returns their width. Blanks at which a line was wrapped do not count.
double placeLine(std::span<Cell> line, int number, bool wrapped) {
    double x = 0;
    double inked = 0;
    for (Cell& cell : line) {
        cell.x = x;
        cell.line = number;
        x += cell.width;
        if (!isBlank(cell.character)) inked = x;
    }
    return wrapped ? inked : x;
}

double shareOfSpareRoom(TextAlign align) {
    if (align == TextAlign::Left) return 0;
    return align == TextAlign::Center ? 0.5 : 1;
}

}

TextLayout::TextLayout(std::u32string_view text, const TextStyle& style)
    : fontSize(style.size > 1 ? std::min(style.size, kLargestSize) : 1),
      lineHeight(style.lineHeight > 0 ? style.lineHeight : fontSize * kNaturalLineHeight) {
    Font& font = Font::named(style.font);
    cells.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        cells.push_back(cellFor(text[i], i + 1 < text.size() ? text[i + 1] : 0, font, fontSize));
    }
    cells.emplace_back();

    std::vector<std::size_t> lengths;
    for (std::span<const Cell> rest = cells; !rest.empty(); rest = rest.subspan(lengths.back())) {
        lengths.push_back(firstLineLength(rest, style.wrapWidth, cutsWord));
    }
    if (style.wrapWidth > 0) {
        breakAfterClauses(cells, lengths, style.wrapWidth);
        avoidLoneLetters(cells, lengths, style.wrapWidth);
    }
    std::vector<double> widths;
    for (std::span<Cell> rest = cells; const std::size_t length : lengths) {
        const std::span<Cell> line = rest.first(length);
        rest = rest.subspan(line.size());
        const bool wrapped = !rest.empty() && line.back().character != U'\n';
        widths.push_back(placeLine(line, static_cast<int>(widths.size()), wrapped));
    }

    if (!text.empty()) {
        lineCount = cells[text.size() - 1].line + 1;
        size = {style.wrapWidth > 0 ? style.wrapWidth : std::ranges::max(widths), lineCount * lineHeight};
    }
    for (Cell& cell : cells) cell.x += (size.width - widths[cell.line]) * shareOfSpareRoom(style.align);
    firstMiddle = size.height - lineHeight + (style.lineHeight > 0 ? kFooting + fontSize / 2 : lineHeight / 2);
}

}

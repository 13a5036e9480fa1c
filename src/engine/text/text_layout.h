#pragma once

#include "engine/text_style.h"

#include <string_view>
#include <vector>

namespace engine {

class Font;

/// Where each character of a text goes, in a box whose origin is its lower-left corner.
struct TextLayout {
    struct Cell {
        char32_t character = 0;
        /// Null for a character that shows nothing.
        Font* font = nullptr;
        double x = 0;
        double width = 0;
        int line = 0;
    };

    TextLayout(std::u32string_view text, const TextStyle& style);

    /// The left edge of a cell, at the middle of its letters' height.
    Vec2 middleOf(const Cell& cell) const { return {cell.x, firstMiddle - cell.line * lineHeight}; }

    /// One for each character, and an empty one for the end of the text.
    std::vector<Cell> cells;
    /// A line break at the very end begins no line that counts here or in `size`.
    int lineCount = 0;
    /// Whether a word wider than the wrap width was cut across lines.
    bool cutsWord = false;
    double fontSize;
    double lineHeight;
    double firstMiddle = 0;
    Size size;
};

}

#pragma once

#include "engine/color.h"
#include "engine/geometry.h"

#include <cstdint>
#include <string>

namespace engine {

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextStyle {
    /// A font file. The built-in font stands in for any other name, and for the characters that a font lacks.
    std::string font;
    double size = 24;
    Color color;
    /// Of the lines against each other, or inside `wrapWidth`.
    TextAlign align = TextAlign::Left;
    /// Above 0, the text is this wide and its lines break between words or Chinese characters.
    double wrapWidth = 0;
    /// With 0 a line is a quarter higher than `size`, and has its text in the middle. Otherwise the room to spare lies
    /// above the text, but for one unit: in a line of `size` + 8 the text is 3 units below the middle.
    double lineHeight = 0;

    // Neither outline nor shadow adds to the measured size.
    double outline = 0;
    Color outlineColor = kBlack;
    Vec2 shadow;
    Color shadowColor = kBlack;
};

}

#pragma once

#include "engine/image.h"

#include <optional>
#include <string>
#include <unordered_map>

struct _TTF_Font;

namespace engine {

/// A character's pixels: white with the coverage as alpha, or an emoji's own colours.
struct GlyphImage {
    Image image;
    /// Where the picture's upper-left corner lies from the pen: to the right, and above the baseline.
    int left = 0;
    int top = 0;
};

/// One font file, at every size. Fonts are opened on first use and last for the whole run.
class Font {
public:
    /// How far the middle of a Chinese character lies above the baseline, as a fraction of the size.
    static constexpr double kMiddle = 0.35;

    /// The font of that file; the built-in one if there is no such file or it is not a font.
    static Font& named(const std::string& path);

    /// An `Error` if its package is not installed.
    static Font& builtIn();
    /// Null if its package is not installed.
    static Font* emoji();

    bool isColored() const { return colored_; }

    /// How far the character moves the pen, as a fraction of the size. Absent if the font lacks it.
    std::optional<double> advance(char32_t character);
    GlyphImage render(char32_t character, int pixelSize);

private:
    Font(_TTF_Font* measuring, _TTF_Font* drawing, bool colored);
    static Font* open(const std::string& path, bool colored);

    GlyphImage renderEmoji(char32_t character, int pixelSize);

    /// Kept at one large size, so that measures do not depend on how pixels round.
    _TTF_Font* measuring_;
    _TTF_Font* drawing_;
    int drawingSize_ = 0;
    bool colored_;
    std::unordered_map<char32_t, std::optional<double>> advances_;
};

}

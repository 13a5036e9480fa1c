/*
 * Opens font files through SDL_ttf, measures characters and turns them into pixels. Each font
 * holds two handles on its file: one stays at the measuring size, while the other takes the size
 * of the glyph being drawn, or stays as opened for a coloured font. Measures are remembered for
 * each character, but pictures are rendered anew at each call. Opened fonts are kept in
 * function-level statics.
 */
#include "engine/text/font.h"

#include "base/error.h"
#include "engine/files.h"
#include "engine/text/font_files.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

constexpr int kMeasuringSize = 1024;
constexpr double kEmojiWidth = 1.2;
constexpr SDL_Color kInk{255, 255, 255, 255};

/// Drops the transparent border.
GlyphImage trimmed(const GlyphImage& glyph) {
    // `top` counts upwards while the box counts downwards, so three blank rows lower `top` by 3.
    const PixelBox box = glyph.image.visibleBox();
    return {glyph.image.cropped(box.x, box.y, box.width, box.height), glyph.left + box.x, glyph.top - box.y};
}

}

Font::Font(TTF_Font* measuring, TTF_Font* drawing, bool colored)
    : measuring_(measuring), drawing_(drawing), colored_(colored) {
    TTF_SetFontHinting(measuring_, TTF_HINTING_NONE);
    TTF_SetFontHinting(drawing_, TTF_HINTING_LIGHT);
}

Font* Font::open(const std::string& path, bool colored) {
    if (!TTF_WasInit() && TTF_Init() != 0) fail("cannot start the font library: {}", TTF_GetError());
    TTF_Font* measuring = TTF_OpenFont(path.c_str(), kMeasuringSize);
    TTF_Font* drawing = measuring ? TTF_OpenFont(path.c_str(), kMeasuringSize) : nullptr;
    if (drawing) return new Font(measuring, drawing, colored);
    TTF_CloseFont(measuring);
    return nullptr;
}

Font& Font::named(const std::string& path) {
    static std::map<std::string, Font*> fonts;
    // The fallback is stored under the name too, so a file that was missing at the first request
    // is not looked for again.
    Font*& font = fonts[path];
    if (!font && files::exists(path)) font = open(files::fullPath(path), false);
    if (!font) font = &builtIn();
    return *font;
}

Font& Font::builtIn() {
    static Font* const font = open(font_files::kText, false);
    if (!font) fail("cannot open {}: is fonts-wqy-microhei installed?", font_files::kText);
    return *font;
}

Font* Font::emoji() {
    static Font* const font = open(font_files::kEmoji, true);
    return font;
}

std::optional<double> Font::advance(char32_t character) {
    // A missing character leaves an empty entry, so the font is asked once. At the measuring size,
    // 512 pixels of advance give 0.5, or 12 at size 24.
    const auto [entry, isNew] = advances_.try_emplace(character);
    int pixels = 0;
    if (isNew && TTF_GlyphIsProvided32(measuring_, character) &&
        TTF_GlyphMetrics32(measuring_, character, nullptr, nullptr, nullptr, nullptr, &pixels) == 0) {
        entry->second = colored_ ? kEmojiWidth : static_cast<double>(pixels) / kMeasuringSize;
    }
    return entry->second;
}

GlyphImage Font::render(char32_t character, int pixelSize) {
    if (colored_) return renderEmoji(character, pixelSize);
    if (std::exchange(drawingSize_, pixelSize) != pixelSize) TTF_SetFontSize(drawing_, pixelSize);

    int left = 0;
    int top = 0;
    TTF_GlyphMetrics32(drawing_, character, &left, nullptr, nullptr, &top, nullptr);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(drawing_, character, kInk);
    if (!surface) return {};
    // The surface is a line of text, made larger for a glyph that starts left of the pen or above the line.
    return trimmed({Image::take(surface, "glyph"), std::min(left, 0), std::max(top, TTF_FontAscent(drawing_))});
}

/// The emoji font holds pictures of one size only.
GlyphImage Font::renderEmoji(char32_t character, int pixelSize) {
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(drawing_, character, kInk);
    if (!surface) return {};
    const Image large = Image::take(surface, "emoji");
    // The picture fills the advance that was measured: at size 20 a 128 by 128 picture becomes 24
    // by 24, and its top lies at 7 + 12 = 19, which puts its middle 7 above the baseline.
    const double scale = pixelSize * kEmojiWidth / large.width();
    const auto whole = [](double pixels) { return static_cast<int>(std::lround(pixels)); };
    const int height = whole(large.height() * scale);
    return trimmed({large.resized(whole(large.width() * scale), height), 0, whole(pixelSize * kMiddle + height / 2.0)});
}

}

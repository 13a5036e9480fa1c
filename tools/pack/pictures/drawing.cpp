/*
 * Turns emoji, text and pixel maps into `Drawing`s: a natural size, a recipe and a function that
 * paints later at the size asked for. Glyphs are rendered inside that function, so a font that
 * cannot be opened or a missing glyph shows up only when it runs. Pixel maps are parsed when
 * `PixelMaps` is constructed and coloured in `drawing`, so their function only has to scale a
 * finished image. `fitted` settles the size for both kinds.
 */
#include "tools/pack/pictures/drawing.h"

#include "base/utf8.h"
#include "engine/text/font_files.h"
#include "tools/pack/pictures/effects.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace pack {
namespace {

using engine::Image;

constexpr int kGlyphSize = 109; // the one size that the emoji font has
constexpr Size kEmojiSize{96, 96};
constexpr int kTextHeight = 32;

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

/// The text, cropped to what is visible.
Image glyphs(const char* fontPath, const std::string& text) {
    // Held to the end of the function, since rendering uses the shared font as much as opening it
    // does.
    static std::mutex lock; // the font library serves one thread at a time
    // The keys only view the path, so its characters must live as long as the program. A font that
    // failed to open stays null here and is tried again at the next call.
    static std::map<std::string_view, std::unique_ptr<TTF_Font, CloseFont>> fonts;
    const std::scoped_lock locked(lock);

    auto& opened = fonts[fontPath];
    if (!opened && TTF_Init() == 0) opened.reset(TTF_OpenFont(fontPath, kGlyphSize));
    TTF_Font* font = opened.get();
    if (!font) fail("cannot open the font {}: {}", fontPath, TTF_GetError());
    // Only the first character is looked up in the font. The test for empty text must come first,
    // as there would be no first character to take.
    if (text.empty() || !TTF_GlyphIsProvided32(font, Utf8::decode(text).front())) fail("the font has no \"{}\"", text);

    const Image line = Image::take(TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255}), text);
    const Box box = line.visibleBox();
    // A space, for example, can be in the font and still leave no visible pixel to crop to.
    if (box.width == 0) fail("\"{}\" shows nothing", text);
    return line.cropped(box.x, box.y, box.width, box.height);
}

Drawing glyphDrawing(const char* fontPath, const std::string& text, Size natural) {
    return {natural, fontPath + text, [=](Size box, Fit fit) {
                // The fit uses the proportions of the cropped glyphs; `natural` is just the
                // nominal size and does not shape the result.
                const Image image = glyphs(fontPath, text);
                return effects::scaled(image, fitted(image.size(), box, fit));
            }};
}

/// Enlarges by a whole factor where it can, so that all pixels stay the same size.
Image enlarged(const Image& image, Size box, Fit fit) {
    // A 16x16 map in a 40x40 box fits at 40x40, so the factor is 2 and the result 32x32. Cover and
    // Stretch take the exact size instead, since a whole factor rounded down could leave part of
    // the box empty.
    const Size size = fitted(image.size(), box, fit);
    if (size.width < image.width()) return effects::scaled(image, size);
    const int factor = size.width / image.width();
    return effects::scaledCrisply(image,
                                  fit == Fit::Inside ? Size{image.width() * factor, image.height() * factor} : size);
}

}

// For 32x16 in a 64x64 box the scales are 2 and 4: Inside takes the smaller and gives 64x32, Cover
// the larger and gives 128x64. Neither natural side may be 0. A side that would round to 0 becomes
// 1.
Size fitted(Size natural, Size box, Fit fit) {
    if (fit == Fit::Stretch) return box;
    const double across = static_cast<double>(box.width) / natural.width;
    const double down = static_cast<double>(box.height) / natural.height;
    const double scale = fit == Fit::Inside ? std::min(across, down) : std::max(across, down);
    const auto side = [&](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return {side(natural.width), side(natural.height)};
}

Drawing emojiDrawing(const std::string& emoji) {
    return glyphDrawing(engine::font_files::kEmoji, emoji, kEmojiSize);
}

Drawing textDrawing(const std::string& text) {
    // Each character counts as a square, so a length of 4 gives 128x32. Empty text still gets a
    // size here and fails when it is drawn.
    const int length = std::max(1, static_cast<int>(Utf8::length(text)));
    return glyphDrawing(engine::font_files::kText, text, {length * kTextHeight, kTextHeight});
}

PixelMaps::PixelMaps(const SourceFile& file) : file_(file.place().file) {
    // A map copies these settings when it begins, so a legend or colour line applies to the maps
    // that start after it.
    Map settings;
    Map* current = nullptr;
    for (const Line& line : file.lines()) {
        const std::vector<std::string> parts = words(line.text);
        if (parts.front() == "@legend" || parts.front() == "@colors") {
            for (const std::string& word : std::span(parts).subspan(1)) {
                const Entry entry{parseOption(word), line.place};
                if (parts.front() == "@colors") {
                    settings.colors.insert(settings.colors.begin(), entry);
                } else if (entry.option.name.size() == 1) {
                    settings.legend[word.front()] = entry;
                } else {
                    failAt(line.place, "\"{}\" is not one character and its colour", word);
                }
            }
        } else if (line.text.starts_with('[') && line.text.ends_with(']')) {
            const auto [map, isNew] = maps_.emplace(line.text.substr(1, line.text.size() - 2), settings);
            if (!isNew) failAt(line.place, "there is already a map {}", line.text);
            // Entries of a std::map stay where they are when others are added, so this pointer
            // remains valid.
            current = &map->second;
        } else {
            // Rows before any header go into a map with an empty name.
            if (!current) current = &maps_.emplace("", settings).first->second;
            current->rows.push_back(line);
            // `drawing` sizes its image by the first row and fills it without a break, so all rows
            // must be equally long.
            const std::size_t width = current->rows.front().text.size();
            if (line.text.size() != width)
                failAt(line.place, "this row has {} pixels, not {}", line.text.size(), width);
        }
    }
}

Drawing PixelMaps::drawing(const std::string& name, Palette palette, const Place& user) const {
    const auto found = name.empty() && maps_.size() == 1 ? maps_.begin() : maps_.find(name);
    if (found == maps_.end() || found->second.rows.empty()) failAt(user, "{} has no map [{}]", file_, name);
    const Map& map = found->second;

    for (const auto& [option, place] : map.colors) palette.bind(option.name, option.value, place);
    // A dot is transparent unless the legend gives it a colour of its own.
    std::map<char, engine::Pixel> legend{{'.', {}}};
    // Colours are resolved here and not when drawing, so the recipe below changes whenever a
    // colour that shows in the map does.
    for (const auto& [key, entry] : map.legend) legend[key] = palette.color(entry.option.value, entry.place).pixel();

    Image image(static_cast<int>(map.rows.front().text.size()), static_cast<int>(map.rows.size()));
    engine::Pixel* pixel = image.pixels().data();
    for (const Line& row : map.rows) {
        for (const char key : row.text) {
            const auto color = legend.find(key);
            if (color == legend.end()) failAt(row.place, "the legend has no '{}'", key);
            *pixel++ = color->second;
        }
    }
    // The width is part of the recipe because the same bytes could also be 2x8 or 4x4 pixels.
    const std::string_view bytes(reinterpret_cast<const char*>(image.pixels().data()), image.pixels().size_bytes());
    return {image.size(), fmt::format("{} {}", image.width(), bytes),
            [image](Size box, Fit fit) { return enlarged(image, box, fit); }};
}

}

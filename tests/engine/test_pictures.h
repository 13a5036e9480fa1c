/*
 * Makes solid and four-coloured images in memory, and describes sprite frames as plist text. The
 * text helpers nest: a frame is an entry inside a dict entry, a sheet puts such frames under one
 * key, and the XML shell goes round them last.
 */
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/image.h"

/// Small pictures and descriptions for the engine's tests.
namespace testPictures {

inline constexpr engine::Color kRed{220, 60, 50};
inline constexpr engine::Color kGreen{70, 180, 90};
inline constexpr engine::Color kBlue{60, 110, 220};
inline constexpr engine::Color kYellow{240, 200, 60};

inline engine::Image plain(int width, int height, engine::Color color) {
    return {width, height, {color.r, color.g, color.b, color.a}};
}

/// Red and green above, blue and yellow below.
inline engine::Image quarters(int side) {
    // An odd side rounds down: side 5 gives half 2, so the pasted squares end at 3, and row 4 and
    // column 4 stay red.
    const int half = side / 2;
    engine::Image image = plain(side, side, kRed);
    image.paste(plain(half, half, kGreen), half, 0);
    image.paste(plain(half, half, kBlue), 0, half);
    image.paste(plain(half, half, kYellow), half, half);
    return image;
}

inline std::string plist(std::string_view entries) {
    return fmt::format(R"(<?xml version="1.0"?><plist version="1.0"><dict>{}</dict></plist>)", entries);
}

inline std::string entry(std::string_view key, std::string_view value, std::string_view kind = "string") {
    // Nothing is escaped: nested elements pass through as markup, but a bare & or < in a name
    // would break the XML.
    return fmt::format("<key>{0}</key><{2}>{1}</{2}>", key, value, kind);
}

inline std::string sheet(std::string_view frames) {
    return plist(entry("frames", frames, "dict"));
}

inline std::string frame(std::string_view name, std::string_view rect, const std::string& more = "") {
    return entry(name, entry("frame", rect) + more, "dict");
}

}

#pragma once

/// Where the font packages of packages.txt put their files.
namespace engine::font_files {

inline constexpr const char* kText = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline constexpr const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

}

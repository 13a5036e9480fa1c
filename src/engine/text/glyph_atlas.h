#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

namespace engine {

class Font;
class Texture;

/// A character on the shared texture. All numbers are pixels.
struct Glyph {
    /// Absent for a character that shows nothing.
    Ref<Texture> texture;
    Rect source;
    /// Where the lower-left corner lies from the pen, y upwards.
    Vec2 offset;
};

/// One texture for the glyphs of all fonts, sizes and outlines. When it is full a new one is begun and the old glyphs
/// are forgotten, so memory stays bounded and a screen's text never alternates between two textures.
namespace GlyphAtlas {

/// Larger text is drawn by stretching glyphs of this size.
inline constexpr int kMaxPixelSize = 160;

/// With an `outline` above 0, the glyph's white silhouette grown by that many pixels. Valid until the next call.
const Glyph& find(Font& font, char32_t character, int pixelSize, double outline);

}

}

#pragma once

#include <string>

#include "base/ref.h"
#include "engine/geometry.h"

namespace engine {

class Texture;

/// A picture that is a part of a texture. A sheet may have trimmed its transparent border, and laid it on its side.
struct SpriteFrame {
    /// All of the texture.
    explicit SpriteFrame(Ref<Texture> texture);
    SpriteFrame(Ref<Texture> texture, const Rect& rect);

    /// Where in the texture, from 0 to 1, the picture's `point` is. `point` counts from its lower-left corner.
    Vec2 textureCoordinate(Vec2 point) const;

    /// The part of the picture that has pixels.
    Rect trimmedBox() const { return {offset, rect.size()}; }

    Ref<Texture> texture;
    /// In pixels from the texture's upper-left corner. Width and height are those of the upright picture.
    Rect rect;
    /// Stored a quarter turn clockwise.
    bool rotated = false;
    /// The size before trimming, and where the lower-left corner of what was kept lies in it.
    Size size;
    Vec2 offset;
};

/// The frames of the loaded sheets, by name.
namespace FrameCache {

/// Registers the frames of a property-list sheet; harmless for a sheet that is loaded. Without `texturePath` the sheet
/// names its picture, or has it beside itself as ".png". A missing or malformed sheet is an `Error` and adds nothing.
void addSheet(const std::string& plistPath, const std::string& texturePath = "");
bool hasSheet(const std::string& plistPath);
void removeSheet(const std::string& plistPath);

/// Absent if there is none.
Ref<const SpriteFrame> find(const std::string& name);
void add(const std::string& name, Ref<const SpriteFrame> frame);
void clear();
/// Rises with each `clear`, so that what holds on to frames knows when to let them go.
unsigned generation();

}

/// The picture that "#frame", a file's path or a texture's key stands for. A missing one is reported to the error hook
/// and gives one transparent pixel.
Ref<const SpriteFrame> loadPicture(const std::string& picture);
bool pictureExists(const std::string& picture);

}

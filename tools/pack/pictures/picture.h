#pragma once

#include "engine/image.h"
#include "tools/pack/source.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pack {

class Pack;

using Size = engine::ImageSize;

using Box = engine::PixelBox;

/// A picture that has been described but not drawn: cheap to make and to copy, and drawn only if it has changed.
/// Most come from `Studio`; a step that paints its own fills this in.
struct Picture {
    Size size;
    /// Everything that the pixels depend on.
    std::string recipe;
    /// May run on any thread.
    std::function<engine::Image()> draw;
};

/// Puts the picture into the pack as a PNG file.
void writePicture(Pack& pack, const std::string& path, const Picture& picture, const Place& place);

struct SpriteFrame {
    std::string name;
    Picture picture;
    Place place;
    /// If given, only this part of the picture is stored; the frame keeps the picture's size, and is drawn only there.
    std::optional<Box> part;
};

/// Packs the frames, unturned (and of one with a `part`, only that part), into one PNG file, and returns where each
/// lies. Their edges are repeated outward, so that tiles show no seams.
std::vector<Box> writeAtlas(Pack& pack, const std::string& texturePath, const std::vector<SpriteFrame>& frames,
                            const Place& place);

/// An atlas with the property list that names its frames. Provides "<plistPath>#<frame name>" for each.
void writeSpriteSheet(Pack& pack, const std::string& texturePath, const std::string& plistPath,
                      const std::vector<SpriteFrame>& frames, const Place& place);

}

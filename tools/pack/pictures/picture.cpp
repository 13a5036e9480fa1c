/*
 * Turns described pictures into pack entries: single PNG files, atlases, and atlases with a
 * property list. Each PNG is handed over as a recipe text and a function that draws it, so nothing
 * is painted while the entry is being set up. An atlas is laid out beforehand from the sizes and
 * recipes of its frames alone, which lets the boxes be returned, and the property list be written,
 * without the pixels. Boxes and frames are matched by index throughout.
 */
#include "tools/pack/pictures/picture.h"

#include "tools/pack/pack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace pack {
namespace {

using engine::Image;

constexpr int kBorder = 1;
constexpr int kMaxAtlasSide = 4096;

// The layout and the property list rely on the size that was described, so a drawing of another
// size has to stop the build.
Image drawn(const Picture& picture) {
    Image image = picture.draw();
    if (image.size() != picture.size) fail("a picture came out in another size than it gave");
    return image;
}

std::string recipeOf(const Picture& picture) {
    return fmt::format("{}x{} {}\n", picture.size.width, picture.size.height, picture.recipe);
}

/// What of a frame is stored.
Size storedSize(const SpriteFrame& frame) {
    return frame.part ? Size{frame.part->width, frame.part->height} : frame.picture.size;
}

// The part belongs to the recipe because two frames may cut different parts from the same picture.
// They must then not count as equal in planAtlas.
std::string recipeOf(const SpriteFrame& frame) {
    if (!frame.part) return recipeOf(frame.picture);
    const Box& part = *frame.part;
    return fmt::format("{},{} {}x{} of {}", part.x, part.y, part.width, part.height, recipeOf(frame.picture));
}

Image storedImage(const SpriteFrame& frame) {
    const Image image = drawn(frame.picture);
    if (!frame.part) return image;
    const Box& part = *frame.part;
    Image stored(part.width, part.height);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) stored.at(x, y) = image.at(part.x + x, part.y + y);
    }
    return stored;
}

struct AtlasPlan {
    Size size;
    std::vector<Box> boxes;          ///< for each frame
    std::vector<std::size_t> unique; ///< the frames to draw: equal pictures share a box
};

/// Shelves, filled with the tallest pictures first.
AtlasPlan planAtlas(const std::vector<SpriteFrame>& frames) {
    AtlasPlan plan{.boxes = std::vector<Box>(frames.size())};
    std::map<std::string, std::size_t> firstByRecipe;
    std::vector<std::size_t> twins;
    double area = 0;
    int widest = 1;
    for (const SpriteFrame& frame : frames) {
        // twins.size() is the index of the current frame. Each entry of `twins` is thus the first
        // frame with that recipe, or the frame itself if it is new.
        const auto [first, isNew] = firstByRecipe.emplace(recipeOf(frame), twins.size());
        twins.push_back(first->second);
        if (!isNew) continue;
        plan.unique.push_back(first->second);
        const Size size = storedSize(frame);
        area += (size.width + 2.0 * kBorder) * (size.height + 2.0 * kBorder);
        widest = std::max(widest, size.width + 2 * kBorder);
    }
    // The stable sort keeps frames of equal height in their given order, so the same list gives
    // the same layout.
    std::ranges::stable_sort(plan.unique, std::greater(), [&](std::size_t i) { return storedSize(frames[i]).height; });

    // The width is a power of two near the side of a square with the total area, but no less than
    // the widest frame. Three frames of 30x30 take 32x32 each with their borders: the root of 3072
    // is about 55, which gives 64. Two fill the first shelf and the third starts another at 32.
    // The height starts at 1, so an empty list still has a valid size.
    plan.size = {static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max<double>(widest, std::sqrt(area))))), 1};
    int left = 0;
    int top = 0;
    for (const std::size_t index : plan.unique) {
        const auto [width, height] = storedSize(frames[index]);
        if (left + width + 2 * kBorder > plan.size.width) {
            left = 0;
            // The heights only fall, so the first picture of a shelf sets its height and the atlas
            // height so far is where the next shelf begins.
            top = plan.size.height;
        }
        plan.boxes[index] = {left + kBorder, top + kBorder, width, height};
        left += width + 2 * kBorder;
        plan.size.height = std::max(plan.size.height, top + height + 2 * kBorder);
    }
    // A twin never comes before its first frame, and a first frame copies its own box, so the
    // boxes can be filled in place.
    for (std::size_t index = 0; index < frames.size(); ++index) plan.boxes[index] = plan.boxes[twins[index]];
    return plan;
}

// Coordinates outside the image are clamped to its nearest edge pixel, corners included. The box
// must be at least one pixel a side and lie kBorder inside the atlas, as planAtlas places it.
void pasteWithBorder(Image& atlas, const Image& image, const Box& box) {
    for (int y = -kBorder; y < box.height + kBorder; ++y) {
        for (int x = -kBorder; x < box.width + kBorder; ++x) {
            atlas.at(box.x + x, box.y + y) =
                image.at(std::clamp(x, 0, box.width - 1), std::clamp(y, 0, box.height - 1));
        }
    }
}

/// A stored part is placed by how far its middle lies from the whole picture's, y up.
std::string plistEntry(const SpriteFrame& frame, const Box& box) {
    const Size whole = frame.picture.size;
    const Box part = frame.part.value_or(Box{0, 0, whole.width, whole.height});
    // A part of 20x20 at 10,0 in a picture of 100x40 gives 10 + (20 - 100) / 2 = -30 to the right
    // and (40 - 20) / 2 - 0 = 10 up. Without a part both are 0.
    const double right = part.x + (part.width - whole.width) / 2.0;
    const double up = (whole.height - part.height) / 2.0 - part.y;
    return fmt::format("<key>{0}</key><dict><key>frame</key><string>{{{{{1},{2}}},{{{3},{4}}}}}</string>"
                       "<key>offset</key><string>{{{5},{6}}}</string><key>rotated</key><false/>"
                       "<key>sourceSize</key><string>{{{7},{8}}}</string></dict>\n",
                       replaceAll(replaceAll(frame.name, "&", "&amp;"), "<", "&lt;"), box.x, box.y, box.width,
                       box.height, right, up, whole.width, whole.height);
}

}

void writePicture(Pack& pack, const std::string& path, const Picture& picture, const Place& place) {
    // The path and picture are captured by value, so the function does not depend on the caller's
    // variables still being there.
    const auto run = [path, picture] {
        const Image image = drawn(picture);
        const Box box = image.visibleBox();
        // The note carries the visible box as "x,y,width,height", the form in which
        // writePictureBoxes copies notes into its list.
        const std::string note = fmt::format("{},{},{},{}", box.x, box.y, box.width, box.height);
        return std::vector<Product>{{path, image.encodePng(), note}};
    };
    pack.make({place, {path}, pack.codeDigest("pictures") + recipeOf(picture), run});
}

std::vector<Box> writeAtlas(Pack& pack, const std::string& texturePath, const std::vector<SpriteFrame>& frames,
                            const Place& place) {
    const AtlasPlan plan = planAtlas(frames);
    if (std::max(plan.size.width, plan.size.height) > kMaxAtlasSide) {
        failAt(place, "{} would be more than {} pixels a side", texturePath, kMaxAtlasSide);
    }
    std::string recipe = pack.codeDigest("pictures");
    // The plan needs no mention in the recipe, as it follows from the sizes, parts and recipes of
    // the frames in this order.
    for (const SpriteFrame& frame : frames) recipe += recipeOf(frame);

    const auto run = [texturePath, frames, plan] {
        Image atlas(plan.size.width, plan.size.height);
        for (const std::size_t index : plan.unique) {
            try {
                pasteWithBorder(atlas, storedImage(frames[index]), plan.boxes[index]);
            } catch (const Error& error) {
                // The error is raised again at the frame's own place; otherwise it would not tell
                // which of the frames failed to draw.
                failAt(frames[index].place, "{}", error.what());
            }
        }
        return std::vector<Product>{{texturePath, atlas.encodePng()}};
    };
    pack.make({place, {texturePath}, recipe, run});
    return plan.boxes;
}

void writeSpriteSheet(Pack& pack, const std::string& texturePath, const std::string& plistPath,
                      const std::vector<SpriteFrame>& frames, const Place& place) {
    const std::vector<Box> boxes = writeAtlas(pack, texturePath, frames, place);
    std::string entries;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // The name is joined to the property list's path, so equal frame names in different sheets
        // stay apart.
        pack.provide(plistPath + '#' + frames[index].name, frames[index].place);
        entries += plistEntry(frames[index], boxes[index]);
    }
    const std::string plist = fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                                          "<key>frames</key><dict>\n{}</dict>\n"
                                          "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                          "<key>textureFileName</key><string>{}</string></dict>\n</dict></plist>\n",
                                          entries, texturePath.substr(texturePath.rfind('/') + 1));
    pack.write(plistPath, plist, place);
}

}

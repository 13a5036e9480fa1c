/*
 * Turns sprite sheets and single pictures into frames, and maps points of a picture to its
 * texture. `addSheet` reads a whole sheet, keeps its frames under the sheet's path and then enters
 * each in a table by name, where `loadPicture` finds those asked for with a leading "#". Other
 * pictures go through the texture cache and get a new frame each time. Both tables are shared by
 * the whole process.
 */
#include "engine/sprite_frame.h"

#include "base/error.h"
#include "engine/files.h"
#include "engine/internal/cache.h"
#include "engine/internal/plist.h"
#include "engine/texture.h"

namespace engine {

SpriteFrame::SpriteFrame(Ref<Texture> whole) : SpriteFrame(whole, {{}, whole->size()}) {}

SpriteFrame::SpriteFrame(Ref<Texture> texture, const Rect& rect)
    : texture(std::move(texture)), rect(rect), size(rect.size()) {}

// The point counts upwards from the whole picture's lower-left corner, texture rows downwards.
// With no offset and a rect at (10, 20) sized 30 by 40, point (0, 0) falls on pixel (10, 60);
// rotated, x and y trade places and it falls on (10, 20).
Vec2 SpriteFrame::textureCoordinate(Vec2 point) const {
    const Vec2 kept = point - offset;
    const Vec2 pixel = rect.origin() + (rotated ? Vec2(kept.y, kept.x) : Vec2(kept.x, rect.height - kept.y));
    return {pixel.x / texture->width(), pixel.y / texture->height()};
}

namespace FrameCache {
namespace {

using NamedFrames = std::vector<std::pair<std::string, Ref<const SpriteFrame>>>;

/// What a sheet's format calls the facts of a frame.
struct FrameKeys {
    std::string_view rect;
    std::string_view rotated;
    std::string_view size;
    /// From the middle of the whole picture to the middle of what was kept.
    std::string_view shift;
};

constexpr FrameKeys kFormat2{"frame", "rotated", "sourceSize", "offset"};
constexpr FrameKeys kFormat3{"textureRect", "textureRotated", "spriteSourceSize", "spriteOffset"};

Cache<const SpriteFrame> frames;
std::unordered_map<std::string, NamedFrames> sheets;
unsigned clears = 0;

Vec2 pairOr(const PlistDict& entry, std::string_view key, Vec2 fallback) {
    if (!entry.has(key)) return fallback;
    const auto pair = entry.numbers(key, 2);
    return {pair[0], pair[1]};
}

Ref<const SpriteFrame> readFrame(const std::string& name, const PlistDict& entry, const Ref<Texture>& texture) {
    const FrameKeys& keys = entry.has(kFormat3.rect) ? kFormat3 : kFormat2;
    const auto box = entry.numbers(keys.rect, 4);
    SpriteFrame frame(texture, {box[0], box[1], box[2], box[3]});
    frame.rotated = entry.flag(keys.rotated);

    const Vec2 size = pairOr(entry, keys.size, {frame.rect.width, frame.rect.height});
    frame.size = {size.x, size.y};
    // The format measures between middles, while `offset` runs between lower-left corners. For a
    // picture 100 wide with 60 kept and a shift of 5, it is 5 + 50 - 30 = 25.
    frame.offset = pairOr(entry, keys.shift, {}) + frame.size.center() - frame.rect.size().center();

    // The rect keeps the upright size even when the texture holds the frame turned, so its sides
    // are swapped for the bounds check.
    const Vec2 stored = frame.rotated ? Vec2(box[3], box[2]) : Vec2(box[2], box[3]);
    const Rect whole({}, texture->size());
    if (!whole.contains(frame.rect.origin()) || !whole.contains(frame.rect.origin() + stored)) {
        fail("the frame \"{}\" lies outside the picture", name);
    }
    if (stored.x < 0 || stored.y < 0 || size.x < frame.rect.width || size.y < frame.rect.height) {
        fail("the frame \"{}\" has an impossible size", name);
    }
    return make<const SpriteFrame>(frame);
}

std::string pictureOf(const Plist& sheet, const std::string& plistPath) {
    const std::string named = sheet.root().dict("metadata").text("textureFileName");
    // Without a named texture, "ui/a.plist" leads to "ui/a.png".
    return named.empty() ? plistPath.substr(0, plistPath.rfind('.')) + ".png" : sheet.beside(named);
}

NamedFrames readSheet(const std::string& plistPath, const std::string& texturePath) {
    const Plist sheet(plistPath);
    if (!sheet.root().has("frames")) fail("it lists no frames");
    const std::string picture = texturePath.empty() ? pictureOf(sheet, plistPath) : texturePath;
    if (!pictureExists(picture)) fail("its picture \"{}\" is missing", picture);

    const Ref<Texture> texture = TextureCache::load(picture);
    NamedFrames read;
    for (const auto& [name, entry] : sheet.root().dict("frames").entries()) {
        read.emplace_back(name, readFrame(name, entry, texture));
    }
    return read;
}

}

void addSheet(const std::string& plistPath, const std::string& texturePath) {
    if (hasSheet(plistPath)) return;
    try {
        // The sheet is read completely before either table changes, so one bad frame leaves none
        // of its names behind. A name that is already taken passes to the new sheet.
        const auto added = sheets.emplace(plistPath, readSheet(plistPath, texturePath)).first;
        for (const auto& [name, frame] : added->second) add(name, frame);
    } catch (const Error& error) {
        fail("the sheet \"{}\" cannot be used: {}", plistPath, error.what());
    }
}

bool hasSheet(const std::string& plistPath) {
    return sheets.contains(plistPath);
}

void removeSheet(const std::string& plistPath) {
    // If sheets A and B both hold "x" and B came later, removing A leaves B's "x" in place.
    // Removing B instead erases the name, and A's frame does not return to it.
    const auto sheet = sheets.extract(plistPath);
    if (!sheet) return;
    for (const auto& [name, frame] : sheet.mapped()) {
        if (find(name) == frame) frames.erase(name); // unless a later sheet has taken the name
    }
}

Ref<const SpriteFrame> find(const std::string& name) {
    return findIn(frames, name);
}

void add(const std::string& name, Ref<const SpriteFrame> frame) {
    frames[name] = std::move(frame);
}

void clear() {
    frames.clear();
    sheets.clear();
    // Only a clear is counted: adding or removing sheets changes the frames but not the
    // generation.
    ++clears;
}

unsigned generation() {
    return clears;
}

}

Ref<const SpriteFrame> loadPicture(const std::string& picture) {
    if (!picture.starts_with('#')) return make<const SpriteFrame>(TextureCache::load(picture));
    if (auto frame = FrameCache::find(picture.substr(1))) return frame;
    // An unknown name is reported, and the caller still gets a frame, on a new texture of one
    // pixel.
    reportError(Error(fmt::format("the picture \"{}\" is in no loaded sheet", picture)));
    return make<const SpriteFrame>(make<Texture>(1, 1));
}

bool pictureExists(const std::string& picture) {
    if (picture.starts_with('#')) return FrameCache::find(picture.substr(1)) != nullptr;
    return TextureCache::find(picture) || files::exists(picture);
}

}

/*
 * Records a texture's size, a function that yields its picture and the patches laid over it, in
 * storage whose name the destructor hands to `Device`. The cache below maps keys to textures:
 * `load` looks there first, then turns to the file and adds the result.
 */
#include "engine/texture.h"

#include "base/error.h"
#include "engine/files.h"
#include "engine/internal/cache.h"
#include "engine/internal/device.h"
#include "engine/internal/gpu_storage.h"

namespace engine {

Texture::Texture(int width, int height, Callback<Image()> produce)
    : width_(width), height_(height), storage_(std::make_unique<Storage>()) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        fail("a texture cannot be {} by {} pixels", width, height);
    }
    storage_->produce = std::move(produce);
}

Texture::Texture(Image image) : Texture(image.width(), image.height()) {
    // The image is moved out on the first call, so this function yields the picture once.
    storage_->produce = [image = std::move(image)]() mutable { return std::move(image); };
}

Texture::~Texture() {
    Device::releaseTexture(storage_->name);
}

void Texture::update(int x, int y, Image patch) {
    if (x < 0 || y < 0 || patch.width() > width_ - x || patch.height() > height_ - y) {
        fail("{} by {} pixels at ({}, {}) do not fit a texture of {} by {}", patch.width(), patch.height(), x, y,
             width_, height_);
    }
    // A patch as large as the texture covers all earlier ones, so they need not be kept.
    if (patch.width() == width_ && patch.height() == height_) storage_->patches.clear();
    storage_->patches.push_back({x, y, std::move(patch)});
}

namespace TextureCache {
namespace {

Cache<Texture> textures;

Ref<Texture> fromFile(const std::string& path) {
    if (!files::exists(path)) fail("the picture \"{}\" is missing", path);
    const std::string file = files::fullPath(path);
    if (const auto size = Image::pngSizeOfFile(file)) {
        // Only the size is needed now; the pixels are read when the function is called, so the
        // file must still be there then.
        return make<Texture>(size->width, size->height, [file] { return Image::load(file); });
    }
    return make<Texture>(Image::load(file));
}

}

Ref<Texture> load(const std::string& path) {
    Ref<Texture> texture = find(path);
    if (texture) return texture;
    // The one-pixel texture is not added to the cache, so the next `load` of this path tries the
    // file again.
    if (!protect([&] { texture = fromFile(path); })) return make<Texture>(1, 1);
    add(path, texture);
    return texture;
}

std::string summary() {
    // Four bytes to a pixel: 2048 by 2048 counts as 16 MB.
    constexpr double kPixelsPerMegabyte = 1024 * 1024 / 4;
    double pixels = 0;
    for (const auto& [key, texture] : textures) pixels += texture->width() * texture->height();
    return fmt::format("{} textures, {:.2f} MB", textures.size(), pixels / kPixelsPerMegabyte);
}

Ref<Texture> find(const std::string& key) {
    return findIn(textures, key);
}

void add(const std::string& key, Ref<Texture> texture) {
    textures[key] = std::move(texture);
}

void remove(const std::string& key) {
    textures.erase(key);
}

void clear() {
    textures.clear();
}

}

}

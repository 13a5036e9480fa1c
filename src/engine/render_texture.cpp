/*
 * Records what nodes look like in a draw list of its own and hands the result out as a texture or
 * an image. Each texture gets a copy of the list, so later drawing on the canvas does not change
 * it.
 */
#include "engine/render_texture.h"

#include "base/error.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/internal/gpu_storage.h"
#include "engine/renderer.h"

namespace engine {
namespace {

ImageSize pixelsOf(const DrawList& list) {
    return {static_cast<int>(list.size.width), static_cast<int>(list.size.height)};
}

// Window and visible part are both the canvas itself, so one unit gives one pixel.
Image readBack(const DrawList& list) {
    const ImageSize pixels = pixelsOf(list);
    return Device::get().drawToImage(list, {.window = pixels, .screen = {0, 0, pixels.width, pixels.height}});
}

}

RenderTexture::RenderTexture(int width, int height, Color background) : list_(std::make_unique<DrawList>()) {
    // Checked before the list is set up, so no canvas exceeds the largest texture side.
    if (width < 0 || height < 0 || width > Texture::kMaxSide || height > Texture::kMaxSide) {
        fail("a canvas cannot be {} by {} pixels", width, height);
    }
    list_->restart({std::max(width, 1), std::max(height, 1)}, background); // an empty label has no width
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::draw(Node& node) {
    Renderer(*list_).drawNode(node);
    gatherApart(*list_);
}

Ref<Texture> RenderTexture::toTexture() const {
    const auto [width, height] = pixelsOf(*list_);
    const auto texture = make<Texture>(width, height);
    texture->storage_->drawing = make<const DrawList>(*list_);
    return texture;
}

Ref<Texture> RenderTexture::toTexture(int factor, Callback<Image(const Image&)> filter) const {
    const auto [width, height] = pixelsOf(*list_);
    // The size is promised now but the filter runs later: a canvas of 100 by 50 with factor 2 must
    // yield 200 by 100.
    return make<Texture>(width * factor, height * factor, [filter, list = *list_] { return filter(readBack(list)); });
}

Image RenderTexture::toImage() const {
    return readBack(*list_);
}

}

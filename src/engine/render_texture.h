#pragma once

#include <memory>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/color.h"

namespace engine {

struct DrawList;
class Image;
class Node;
class Texture;

/// An off-screen canvas of one pixel per unit. `draw` notes at once what a node looks like, but the graphics card only
/// gets to work when the result is really drawn or read. Every result is upright.
class RenderTexture {
public:
    RenderTexture(int width, int height, Color background = kTransparent);
    ~RenderTexture();

    /// Draws the node and all below it as if the canvas were its parent. It may have a parent, or none.
    void draw(Node& node);

    /// What has been drawn so far.
    Ref<Texture> toTexture() const;

    /// The same, passed through `filter`, which must make it `factor` times as wide and as high.
    Ref<Texture> toTexture(int factor, Callback<Image(const Image&)> filter) const;

    /// Reads the pixels back now, which starts graphics. For a picture that is only shown, prefer `toTexture`.
    Image toImage() const;

private:
    std::unique_ptr<DrawList> list_;
};

}

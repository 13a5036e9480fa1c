#pragma once

#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"

namespace engine {

/// A node that shows one picture, anchored at its middle. A new picture sets the content size to its own; setting the
/// content size afterwards stretches it.
class Sprite : public Node {
public:
    /// Shows nothing yet.
    Sprite();

    /// "#frame", a file's path or a texture's key: see `loadPicture`.
    explicit Sprite(const std::string& picture);
    explicit Sprite(Ref<const SpriteFrame> frame);
    explicit Sprite(Ref<Texture> texture);

    void setPicture(const std::string& picture);
    void setTexture(Ref<Texture> texture);

    /// An absent frame shows nothing.
    void setSpriteFrame(Ref<const SpriteFrame> frame);
    const Ref<const SpriteFrame>& getSpriteFrame() const { return frame_; }
    Ref<Texture> getTexture() const;
    /// Where on the screen its picture has pixels: its box less the transparent border that a sheet trimmed away. Empty
    /// while it shows nothing.
    Rect getPaintedScreenBox() const;

    /// Mirrors the picture inside its box; the children stay as they are.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

    Blend getBlend() const { return blend_; }
    void setBlend(Blend blend) { blend_ = blend; }

protected:
    void draw(Renderer& renderer) override;

private:
    Ref<const SpriteFrame> frame_;
    Blend blend_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

/// A rectangle of the node's colour and opacity, anchored at its lower-left corner.
class ColorLayer : public Node {
public:
    /// The colour's alpha becomes the opacity. Without a size it covers the view.
    explicit ColorLayer(Color color, std::optional<Size> size = {});

protected:
    void draw(Renderer& renderer) override;
};

}

/*
 * Each way of giving a sprite its picture ends in `setSpriteFrame`, which replaces the frame and
 * the content size together. `draw` and `getPaintedScreenBox` read both afresh, so a later stretch
 * or flip needs no further step. The colour layer has no state beyond its node's.
 */
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

Sprite::Sprite() {
    setAnchor({0.5, 0.5});
}

Sprite::Sprite(const std::string& picture) : Sprite(loadPicture(picture)) {}

Sprite::Sprite(Ref<const SpriteFrame> frame) : Sprite() {
    setSpriteFrame(std::move(frame));
}

Sprite::Sprite(Ref<Texture> texture) : Sprite() {
    setTexture(std::move(texture));
}

void Sprite::setPicture(const std::string& picture) {
    setSpriteFrame(loadPicture(picture));
}

void Sprite::setTexture(Ref<Texture> texture) {
    // Making a frame reads the texture's size, so null has to become an absent frame here.
    setSpriteFrame(texture ? make<const SpriteFrame>(std::move(texture)) : nullptr);
}

void Sprite::setSpriteFrame(Ref<const SpriteFrame> frame) {
    frame_ = std::move(frame);
    Node::setContentSize(frame_ ? frame_->size : Size());
}

Ref<Texture> Sprite::getTexture() const {
    return frame_ ? frame_->texture : nullptr;
}

Rect Sprite::getPaintedScreenBox() const {
    if (!frame_ || frame_->size.width <= 0 || frame_->size.height <= 0) return {};
    const Rect kept = frame_->trimmedBox();
    if (kept.width <= 0 || kept.height <= 0) return {};
    const auto [width, height] = getContentSize();
    const Vec2 scale{width / frame_->size.width, height / frame_->size.height};
    // In a frame 100 wide, a kept part from 10 to 40 spans 20 to 80 at a content width of 200;
    // flipped, it starts at 200 - 80 = 120.
    Rect painted{kept.x * scale.x, kept.y * scale.y, kept.width * scale.x, kept.height * scale.y};
    if (flippedX_) painted.x = width - painted.right();
    if (flippedY_) painted.y = height - painted.top();
    return getTransformToScreen().bounds(painted);
}

void Sprite::draw(Renderer& renderer) {
    if (!frame_) return;
    const auto [width, height] = getContentSize();
    // A flip starts at the far edge with a negative extent: for a width of 50, x is 50 and the
    // width -50.
    const Rect box{flippedX_ ? width : 0, flippedY_ ? height : 0, flippedX_ ? -width : width,
                   flippedY_ ? -height : height};
    renderer.drawFrame(*frame_, box, kWhite, blend_);
}

ColorLayer::ColorLayer(Color color, std::optional<Size> size) {
    Node::setColor(color);
    Node::setOpacity(color.a);
    Node::setContentSize(size.value_or(Director::viewSize()));
}

void ColorLayer::draw(Renderer& renderer) {
    renderer.drawRect({}, {{}, getContentSize()}, {});
}

}

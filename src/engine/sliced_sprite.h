#pragma once

#include <string>

#include "engine/node.h"
#include "engine/sprite_frame.h"

namespace engine {

/// The widths of a picture's borders that keep their size. A three-slice has none on two opposite sides.
struct Caps {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

/// A picture that fills its content size by stretching what lies between its caps. In a box too small for them the
/// caps shrink. It is anchored at its middle and starts with the picture's size.
class SlicedSprite : public Node {
public:
    /// Without caps, a third of the picture on each side.
    explicit SlicedSprite(const std::string& picture, std::optional<Caps> caps = {});
    explicit SlicedSprite(Ref<const SpriteFrame> frame, std::optional<Caps> caps = {});

    const Ref<const SpriteFrame>& getSpriteFrame() const { return frame_; }
    void setCaps(Caps caps) { caps_ = caps; }
    void setBlend(Blend blend) { blend_ = blend; }

protected:
    void draw(Renderer& renderer) override;

private:
    Ref<const SpriteFrame> frame_;
    Caps caps_;
    Blend blend_;
};

}

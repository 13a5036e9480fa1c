#pragma once

#include "engine/node.h"

namespace engine {

/// Shows its children, and lets them be touched, only inside a rectangle of its own coordinates.
class RectClip : public Node {
public:
    explicit RectClip(const Rect& clip = {}) : clip_(clip) {}

    const Rect& getClipRect() const { return clip_; }
    void setClipRect(const Rect& clip) { clip_ = clip; }

protected:
    void drawTree(Renderer& renderer) override;
    bool admitsTouch(Vec2 screen) const override;

private:
    Rect clip_;
};

/// Shows its children only where its stencil draws. The stencil is placed like a child, but is not one and is not seen.
class StencilClip : public Node {
public:
    explicit StencilClip(Ref<Node> stencil = {}) : stencil_(std::move(stencil)) {}

    const Ref<Node>& getStencil() const { return stencil_; }
    void setStencil(Ref<Node> stencil) { stencil_ = std::move(stencil); }

    /// Only pixels of the stencil whose alpha (0 to 1) is above this count. At 1, as at first, its whole shapes do.
    void setAlphaThreshold(double threshold) { alphaThreshold_ = threshold; }

    /// Shows the children everywhere else instead.
    void setInverted(bool inverted) { inverted_ = inverted; }

protected:
    void drawTree(Renderer& renderer) override;

private:
    Ref<Node> stencil_;
    double alphaThreshold_ = 1;
    bool inverted_ = false;
};

}

/*
 * Cuts a node's subtree to a shape by running `Node::drawTree` inside a renderer's clip.
 */
#include "engine/clip_node.h"

#include "engine/renderer.h"

namespace engine {

void RectClip::drawTree(Renderer& renderer) {
    renderer.clipToRect(clip_, [&] { Node::drawTree(renderer); });
}

bool RectClip::admitsTouch(Vec2 screen) const {
    return clip_.contains(toLocal(screen));
}

void StencilClip::drawTree(Renderer& renderer) {
    if (stencil_) {
        renderer.clipToStencil(*stencil_, alphaThreshold_, inverted_, [&] { Node::drawTree(renderer); });
    } else if (inverted_) {
        // Without a stencil nothing is cut out, so the inverted clip shows everything and the
        // plain one nothing.
        Node::drawTree(renderer);
    }
}

}

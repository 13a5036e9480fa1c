/*
 * Places the skeletons of an animation set over an icon and hands them back to the caller, who
 * needs them to remove the animation.
 */
#include "view/common/icon_animation.h"

#include "runtime/spine_helper.h"

std::vector<Ref<engine::Node>> addIconAnimation(engine::Node& parent, const std::string& setName,
                                                const engine::Rect& icon, int depth) {
    constexpr double kDesignSide = 90;
    std::vector<Ref<engine::Node>> added;
    for (const SpineHelper::SetPiece& piece : SpineHelper::createUI(setName)) {
        // An icon 45 wide halves the piece's own scale. Width serves for both axes, as the icon is
        // square.
        piece.skeleton->setScale(piece.scale * icon.width / kDesignSide);
        piece.skeleton->setPosition(icon.x + icon.width / 2, icon.y + icon.width / 2);
        parent.addChild(piece.skeleton, depth + piece.layer);
        added.push_back(piece.skeleton);
    }
    return added;
}

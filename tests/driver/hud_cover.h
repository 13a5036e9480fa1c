#pragma once

#include "engine/geometry.h"

#include <functional>

#include <optional>
#include <span>
#include <string>
#include <vector>

/// What the shown HUD of a map draws over it, found on the screen rather than asked of the HUD: the points of the view
/// whose colour changes when the HUD and the chat strip along its foot are hidden. The map is drawn twice, between two
/// frames, so nothing else moves.
namespace engine {
class Node;
}

class HudCover {
public:
    static HudCover ofTheScreen();
    /// The same for another screen over the map than the map's HUD: the points on which the node draws.
    static HudCover ofTheScreen(engine::Node& screen);

    /// The first point of the box, in the view's units, on which the HUD draws; none where it draws on none.
    std::optional<engine::Vec2> drawnIn(const engine::Rect& box) const;
    /// What keeps the box, in the view's units, from being seen whole: where it is drawn, and the first point of it
    /// that the HUD draws on or else the view's edge that cuts it; nothing where it lies whole in the view, clear of
    /// the HUD.
    std::optional<std::string> cutOf(const engine::Rect& box) const;
    /// A move of the view's picture, of a few of the camera's steps, that would show each of the boxes whole in the
    /// view, clear of the HUD; none where there is none.
    std::optional<engine::Vec2> moveShowingWhole(std::span<const engine::Rect> boxes) const;
    /// Whether the HUD draws on the point of the view.
    bool drawsAt(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    static HudCover byHiding(const std::function<void(bool)>& show);

    int width_ = 0;
    int height_ = 0;
    std::vector<bool> drawn_;
};

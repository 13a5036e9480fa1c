/*
 * Finds which points of the view the HUD or a screen draws on, by comparing a capture with it
 * shown to one with it hidden. The result is a grid with one flag for each unit of the view, and
 * the queries about boxes read that grid without capturing again. It describes the moment of the
 * captures, so a cover must be made anew once the layout changes.
 */
#include "driver/hud_cover.h"

#include "engine/director.h"
#include "engine/image.h"
#include "engine/node.h"
#include "runtime/ports/hud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

bool isInTheView(const engine::Rect& box) {
    const engine::Size view = engine::Director::viewSize();
    return box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height;
}

}

HudCover HudCover::ofTheScreen() {
    return byHiding(ports::showMapHud);
}

HudCover HudCover::ofTheScreen(engine::Node& screen) {
    return byHiding([&screen](bool shown) { screen.setVisible(shown); });
}

// `show` must take effect by the next capture. It is called with true at the end, so what was
// hidden is visible again afterwards.
HudCover HudCover::byHiding(const std::function<void(bool)>& show) {
    const engine::Image with = engine::Director::capture();
    show(false);
    const engine::Image without = engine::Director::capture();
    show(true);
    const engine::PixelBox screen = engine::Director::screenArea();
    const engine::Size view = engine::Director::viewSize();
    HudCover cover;
    cover.width_ = static_cast<int>(view.width);
    cover.height_ = static_cast<int>(view.height);
    cover.drawn_.resize(static_cast<std::size_t>(cover.width_) * cover.height_);
    for (int y = 0; y < cover.height_; ++y) {
        // The view counts y upwards and the image counts rows downwards, hence the flip. With a
        // view 640 high on a screen area of 1280 rows from 0, y = 0 reads row 1279 and y = 639
        // reads row 1.
        const int row = screen.y + screen.height - 1 - static_cast<int>(y * screen.height / view.height);
        for (int x = 0; x < cover.width_; ++x) {
            const int column = screen.x + static_cast<int>(x * screen.width / view.width);
            // Any difference in colour counts as drawn, so whatever else changes between the two
            // captures is marked too, and a pixel of the same colour as what lies behind it is
            // not.
            cover.drawn_[static_cast<std::size_t>(y) * cover.width_ + x] =
                with.at(column, row) != without.at(column, row);
        }
    }
    return cover;
}

bool HudCover::drawsAt(int x, int y) const {
    // Points outside the view count as not drawn on, which is why callers check the view's edges
    // separately.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return drawn_[static_cast<std::size_t>(y) * width_ + x];
}

std::optional<engine::Vec2> HudCover::drawnIn(const engine::Rect& box) const {
    // Rounds outwards, so that a partly touched unit counts: a box from 10.4 to 15.6 is searched
    // from column 10 to 15.
    const int left = std::max(0, static_cast<int>(std::floor(box.x)));
    const int low = std::max(0, static_cast<int>(std::floor(box.y)));
    const int right = std::min(width_, static_cast<int>(std::ceil(box.right())));
    const int top = std::min(height_, static_cast<int>(std::ceil(box.top())));
    for (int y = low; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            if (drawsAt(x, y)) return engine::Vec2{static_cast<double>(x), static_cast<double>(y)};
        }
    }
    return std::nullopt;
}

std::optional<std::string> HudCover::cutOf(const engine::Rect& box) const {
    const std::optional<engine::Vec2> under = drawnIn(box);
    // A box that is both covered and past the edge is reported as under the HUD.
    if (isInTheView(box) && !under) return std::nullopt;
    return fmt::format("drawn at {:.0f},{:.0f} {:.0f}x{:.0f} {}", box.x, box.y, box.width, box.height,
                       under ? fmt::format("under the HUD at {:.0f},{:.0f}", under->x, under->y)
                             : std::string("past the view's edge"));
}

// Tries one common move for all the boxes, from -64 to 64 in steps of 8 on both axes. It returns
// the first that fits, counted from the lowest x and then the lowest y, not the shortest; with no
// boxes that is -64, -64.
std::optional<engine::Vec2> HudCover::moveShowingWhole(std::span<const engine::Rect> boxes) const {
    constexpr double kStep = 8;
    constexpr double kMost = 64;
    const auto isClearAt = [&](engine::Vec2 move) {
        return std::ranges::all_of(boxes, [&](const engine::Rect& box) {
            const engine::Rect moved(box.origin() + move, box.size());
            return isInTheView(moved) && !drawnIn(moved);
        });
    };
    for (double x = -kMost; x <= kMost; x += kStep) {
        for (double y = -kMost; y <= kMost; y += kStep) {
            if (isClearAt({x, y})) return engine::Vec2{x, y};
        }
    }
    return std::nullopt;
}

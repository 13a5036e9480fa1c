#include "view/common/route_map_view.h"

#include "engine/director.h"
#include "runtime/looper.h"
#include "ui/pop_mask.h"
#include "ui/scroll_map.h"
#include "ui/ui_manager.h"
#include "view/hud/frame_dungeon.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace RouteMapView {
namespace {

constexpr double kMapShiftY = 20;
constexpr double kPerspective = -15;
constexpr double kStartOffsetY = 50;
constexpr double kZoomFrom = 0.9;
constexpr double kZoomFrames = 30;
constexpr double kExitFadeInFrames = 15;
constexpr double kExitFadeOutFrames = 30;
/// The spot's pop-up opens once this few frames of the glide are left.
constexpr int kOpenBeforeEnd = 3;

}

Sector sectorOf(double degrees) {
    if (degrees > 30 && degrees < 150) return {{0, -80}, {0, -200}};
    if (degrees >= 150 && degrees < 210) return {{-120, 0}, {-240, 0}};
    if (degrees >= 210 && degrees < 330) return {{0, 80}, {0, 200}};
    return {{120, 0}, {240, 0}};
}

Sector sectorOfSpot(const ScrollMap& map, const RouteMap::Icon& spot) {
    const engine::Rect border = map.getBorder();
    const engine::Vec2 centre{border.x + border.width / 2, border.y + border.height / 2};
    const double degrees = (std::atan2(spot.position.y - centre.y, spot.position.x - centre.x) + std::numbers::pi) *
                           180 / std::numbers::pi;
    return sectorOf(degrees);
}

Ref<ScrollMap> create(engine::Node& parent, int depth, const std::string& mapName, const std::string& startTag) {
    const engine::Size view = engine::Director::viewSize();
    const auto map = make<ScrollMap>(engine::Rect({}, view));
    map->setContentSize(view);
    map->setPositionOffset({0, kMapShiftY});
    parent.addChild(map, depth);
    map->setDraggable(true);
    map->load(mapName);
    map->setPerspective(kPerspective);
    map->scrollToTag(startTag, 0, kStartOffsetY);
    const double zoom = std::sqrt(UIManager::getBigScale());
    map->setViewZoom(kZoomFrom * zoom);
    map->tweenViewZoom(zoom, kZoomFrames, "outQuad");
    return map;
}

void glideTo(ScrollMap& map, engine::Vec2 target, Callback<void()> onArrive) {
    const double distance = (target - map.getCenter()).length();
    const int frames = static_cast<int>(std::floor(std::sqrt(distance) * 0.8 + 1));
    const auto steps = std::make_shared<int>(0);
    const auto arrived = std::make_shared<bool>(false);
    const auto arriveOnce = [onArrive = std::move(onArrive), arrived] {
        if (!std::exchange(*arrived, true)) onArrive();
    };
    map.tweenTo(target, frames, "outQuad", arriveOnce, [frames, steps, arriveOnce](bool isOver) {
        if (isOver || frames - ++*steps <= kOpenBeforeEnd) arriveOnce();
    });
}

void fadeOut(const Ref<engine::Node>& screen, Callback<void()> close) {
    POP_mask::open(kExitFadeInFrames, 255);
    // The close waits on the frame loop, not on the fade: another mask opened meanwhile (a flash, a dim) cuts the fade
    // short, and the screen, whose way out is spent, must close all the same. A timeout fires on the pass after the
    // one that used up its frames: this is the pass on which the fade ends.
    Looper::setTimeout(
        [screen, close = std::move(close)] {
            screen->setVisible(false);
            if (const auto hud = FRAME_dungeon::instance.lock()) hud->onWildClose();
            POP_mask::open(kExitFadeOutFrames, 0);
            close();
        },
        kExitFadeInFrames - 1, screen.get());
}

}

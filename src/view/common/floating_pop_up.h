#pragma once

#include "ui/pop_manager.h"
#include "ui/ui_manager.h"

#include "engine/director.h"
#include "engine/node.h"
#include "ui/ui_layout.h"

#include <algorithm>

/// Opens a pop-up that stands at a place of its own, which the stack's animations would otherwise take from it.
inline void openFloating(const Ref<engine::Node>& popUp, PopManager::Options options = {}) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    container->addChild(popUp);
    UIManager::markContainer(container);
    PopManager::open(container, std::move(options));
}

/// Stands a pop-up (whose position is its lower left corner) centred over `pos`, at least 50 inside the screen's
/// sides: above the point, 50 away, when it lies in the lower half of the screen, else below it.
inline void placeNearPoint(UILayout& popUp, engine::Vec2 pos) {
    constexpr double kMargin = 50;
    const engine::Size view = engine::Director::viewSize();
    const double x =
        std::clamp(pos.x - popUp.width / 2, kMargin, std::max(kMargin, view.width - kMargin - popUp.width));
    const double y = pos.y < view.height / 2 ? pos.y + kMargin : pos.y - kMargin - popUp.height;
    popUp.setPosition(x, std::clamp(y, 0.0, std::max(0.0, view.height - popUp.height)));
}

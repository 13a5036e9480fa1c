#pragma once

#include "ui/pop_manager.h"
#include "ui/ui_manager.h"

#include "engine/node.h"

/// Opens a pop-up that stands at a place of its own, which the stack's animations would otherwise take from it.
inline void openFloating(const Ref<engine::Node>& popUp, PopManager::Options options = {}) {
    const auto container = make<engine::Node>();
    container->setCascadeOpacity(true);
    container->addChild(popUp);
    UIManager::markContainer(container);
    PopManager::open(container, std::move(options));
}

/*
 * Keeps at most one overlay in the scene. `instance` is weak, so it does not keep the overlay
 * alive, and `close` does nothing once that is gone.
 */
#include "ui/pop_doing.h"

#include "ui/layer_config.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

namespace POP_doing {
namespace {

Weak<UILayout> instance;

}

void open(const std::string& text) {
    // An overlay that is cleaned up but still referenced does not count as shown.
    if (const auto shown = instance.lock(); shown && !shown->isCleanedUp()) return;
    const auto overlay = UIManager::getUI("pop_doing");
    overlay->blockTouches("mask");
    overlay->createLabelOnFlag("flag_msg", text, {.noLocal = true});
    instance = overlay;
    LayerConfig::addToScene(overlay, LayerConfig::conn_alert);
}

void close() {
    if (const auto overlay = instance.lock()) overlay->removeFromParent();
}

}

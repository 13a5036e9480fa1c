/*
 * Puts the layout straight into the scene and lets a tap on its mask remove it.
 */
#include "ui/pop_about.h"

#include "ui/layer_config.h"

Ref<POP_about> POP_about::open() {
    const auto pop = make<POP_about>();
    LayerConfig::addToScene(pop, LayerConfig::sys);
    return pop;
}

void POP_about::initUI() {
    blockTouches("bg");
    blockTouches("mask")->addTap([this] { removeFromParent(); });
}

/*
 * Slides the two bars of a story in and out, together with the button that skips it. Opening the
 * bars also opens the button, which comes down by the height of the top bar, and closing them
 * closes it. Both layers are held weakly and are forgotten as soon as they begin to leave, so a
 * story that opens meanwhile gets new ones.
 */
#include "world/story/pop_curtain.h"

#include "engine/action.h"
#include "engine/director.h"
#include "runtime/localization.h"
#include "ui/layer_config.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "world/story/drama_manager.h"

namespace action = engine::action;

namespace {

constexpr double kSlideSeconds = 0.2;
constexpr int kUnseenType = 2;
constexpr const char* kAskTag = "POP_drama_ask_skip";

Weak<UILayout> letterbox;
Weak<UILayout> skipLayer;

/// Ends any slide that is under way.
void slide(engine::Node& node, double y, Callback<void()> onArrival = {}) {
    node.stopAllActions();
    node.runAction(action::sequence({action::moveTo(kSlideSeconds, {node.getPosition().x, y}, engine::Ease::OutSine),
                                     action::call(std::move(onArrival))}));
}

void askToSkip() {
    // The story stands still while the question is open. Both answers lift the freeze under the
    // same tag, and a yes does so before it skips.
    DramaManager::setFreeze(true, kAskTag);
    const auto resume = [] { DramaManager::setFreeze(false, kAskTag); };
    const auto skip = [resume] {
        resume();
        DramaManager::skip();
    };
    POP_notice::open(getSrcText("跳过剧情吗？"), {.confirmFunc = skip, .cancelFunc = resume});
}

}

namespace POP_curtain {

void open(int dramaType) {
    constexpr double kSeen = 255;
    const double opacity = dramaType == kUnseenType ? 0 : kSeen;
    if (const auto shown = letterbox.lock()) {
        // A script that takes the place of another keeps its bars, but shows them as its own type says.
        for (const char* tag : {"top", "bottom"}) shown->component(tag)->setOpacity(opacity);
        return;
    }
    const auto ui = UIManager::getUI("pop_curtain");
    letterbox = ui;
    LayerConfig::addToScene(ui, LayerConfig::curtain);
    for (const auto& [tag, direction] : {std::pair{"top", -1}, {"bottom", 1}}) {
        const auto bar = ui->blockTouches(tag);
        bar->setOpacity(opacity);
        // Each bar moves by its own height from its default place, the top one down and the bottom
        // one up: a top bar of height 80 at 680 goes to 600.
        slide(*bar, bar->getDefaultPosition().y + direction * bar->height);
    }
    POP_drama::open(ui->component("top")->height);
}

void close() {
    const auto ui = std::exchange(letterbox, {}).lock();
    if (!ui) return;
    const auto top = ui->component("top");
    const auto bottom = ui->component("bottom");
    // The top bar's arrival removes the whole layer. The bottom bar has the same time for its way,
    // so it is not cut short.
    slide(*top, engine::Director::viewSize().height + top->height / 2, [ui] { ui->removeFromParent(); });
    slide(*bottom, -bottom->height / 2);
    POP_drama::close();
}

void clear() {
    letterbox = {};
}

}

namespace POP_drama {

void open(double topHeight) {
    if (skipLayer.lock()) return;
    const auto ui = UIManager::getUI("pop_drama");
    skipLayer = ui;
    LayerConfig::addToScene(ui, LayerConfig::drama);
    slide(*ui, -topHeight, [ui] { ui->button("bt_skip", askToSkip); });
}

void close() {
    // Forgotten at once, so that a story that follows at once gets a button of its own.
    const auto ui = std::exchange(skipLayer, {}).lock();
    if (!ui) return;
    // A button on its way out must not offer to skip, as another story may already be running.
    ui->component("bt_skip")->removeTap();
    slide(*ui, 0, [ui] { ui->removeFromParent(); });
}

void clear() {
    skipLayer = {};
}

}

#include "view/hud/pop_control_tip.h"

#include "engine/action.h"
#include "engine/director.h"
#include "ui/layer_config.h"

namespace action = engine::action;

namespace {

constexpr double kSlideSeconds = 0.1;

Weak<POP_control_tip> instance;

Ref<POP_control_tip> shownTip() {
    const auto tip = instance.lock();
    return tip && !tip->isCleanedUp() ? tip : nullptr;
}

}

void POP_control_tip::open(const std::string& text) {
    auto tip = shownTip();
    if (tip && !tip->closing_ && tip->text_ == text) return;
    if (!tip) {
        instance = tip = make<POP_control_tip>();
        LayerConfig::addToScene(tip, LayerConfig::pop);
    }
    tip->showText(text);
}

void POP_control_tip::close() {
    const auto tip = shownTip();
    if (!tip || std::exchange(tip->closing_, true)) return;
    tip->stopAllActions();
    tip->runAction(
        action::sequence({action::moveTo(kSlideSeconds, {tip->shiftX_, tip->hiddenY()}), action::removeSelf()}));
}

void POP_control_tip::showText(const std::string& text) {
    text_ = text;
    closing_ = false;
    const auto background = component("bg");
    const UIFlag& place = flag("flag_text");
    const double margin = background->originalWidth - (place.right() - background->x);
    const double textWidth = createLabelOnFlag("flag_text", text, {.noLocal = true})->width;
    const double width = place.x - background->x + textWidth + margin;
    // The plate narrows from its right end; the whole tip moves by half of that, so that a short tip stays as
    // centred as the layout's full plate and keeps clear of the columns beside the top's middle.
    shiftX_ = (background->originalWidth - width) / 2 * getBigScale();
    background->setSize(width, {});

    stopAllActions();
    setPosition(shiftX_, hiddenY());
    runAction(action::moveTo(kSlideSeconds, {shiftX_, 0}));
}

double POP_control_tip::hiddenY() const {
    return engine::Director::viewSize().height - component("bg")->y * getBigScale();
}

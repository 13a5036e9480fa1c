/*
 * Drives one hold bar through static calls that reach it by the weak pointer `current`. `open`
 * sets that pointer before its first `setPercent`, which would otherwise find no bar, and `close`
 * clears it before the fade. The pointer does not keep a removed bar alive, so the calls lock it
 * and test it again.
 */
#include "view/hud/pop_read.h"

#include "engine/action.h"
#include "engine/director.h"
#include "ui/clear_place.h"
#include "ui/layer_config.h"

namespace action = engine::action;

namespace {

constexpr double kReadFadeSeconds = 0.2;
constexpr double kHeadOffset = 28;
constexpr double kClearMargin = 6;

Weak<POP_read> current;

}

Ref<POP_read> POP_read::open(const std::string& title, double percent) {
    const auto bar = make<POP_read>(title);
    current = bar;
    setPercent(percent);
    LayerConfig::addToScene(bar, LayerConfig::read);
    return bar;
}

void POP_read::setPercent(double percent) {
    const auto shown = current.lock();
    if (!shown || shown->isCleanedUp()) return;
    const engine::Rect fill = shown->createBarByTag("bar").fill;
    shown->setBarProgressByTag("bar", percent);
    // The head follows the end of the fill: with a fill at x 40, 200 wide, half done puts it at 40
    // + 100 - 28 = 112.
    shown->component("head")->setPos(fill.x + fill.width * percent - kHeadOffset, {});
}

void POP_read::close() {
    // Letting go of `current` first makes later calls pass over the bar that is still fading.
    const auto shown = std::exchange(current, {}).lock();
    if (!shown || shown->isCleanedUp()) return;
    shown->stopAllActions();
    shown->runAction(action::sequence({action::fadeOut(kReadFadeSeconds), action::removeSelf()}));
}

void POP_read::keepClearOf(const std::vector<engine::Rect>& boxes) {
    const auto shown = current.lock();
    if (!shown || shown->isCleanedUp() || !shown->getParent()) return;
    const engine::Rect band = shown->component("bg")->getScreenBox();
    const std::optional<engine::Vec2> move =
        ClearPlace::moveClear(band, boxes, engine::Director::viewSize(), kClearMargin);
    if (!move) return;
    const engine::Node& parent = *shown->getParent();
    // `move` is measured on the screen, so it is added there and the sum taken back into the
    // parent's coordinates.
    const engine::Vec2 at = parent.toScreen(shown->getPosition());
    shown->setPosition(parent.toLocal(at + *move));
}

std::optional<engine::Rect> POP_read::shownBox() {
    const auto shown = current.lock();
    if (!shown || shown->isCleanedUp() || !shown->isShown() || shown->getOpacity() <= 0) return std::nullopt;
    return shown->component("bg")->getScreenBox();
}

void POP_read::initUI() {
    createLabelOnFlag("flag_title", title_, {.noLocal = true});
    component("right_arrow")->setScaleX(-1);
    component("head")->setDepth(kListDepth);
    setOpacity(0);
    runAction(action::fadeIn(kReadFadeSeconds));
}

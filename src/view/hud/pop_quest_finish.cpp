/*
 * Plays the banner of a finished quest as a chain of timed steps: `initUI` brings it in, `leave`
 * fades the title and the lines, and `pointToExit` swings a pointer and then removes the banner.
 * Each step starts the next, so the node stays until the pointer's last action. `open` stores the
 * banner in `shown_`, through which `titleBox` can tell where the title stands meanwhile.
 */
#include "view/hud/pop_quest_finish.h"

#include "engine/action.h"
#include "runtime/looper.h"
#include "runtime/sound.h"
#include "ui/layer_config.h"

namespace action = engine::action;

namespace {

constexpr const char* kLines[] = {"line_1", "line_2"};
constexpr double kRise = 20;
constexpr engine::Vec2 kStretched{5, 1};
constexpr double kQuestFinishMaskOpacity = 64;
constexpr double kQuestFinishQuickSeconds = 0.2;
constexpr double kSlowSeconds = 0.3;
constexpr double kQuestFinishStayFrames = 60;
constexpr int kSwings = 5;
constexpr engine::Vec2 kSwing{20, 0};

}

void POP_quest_finish::open() {
    Sound::playSound("level_passed");
    const auto banner = make<POP_quest_finish>();
    shown_ = banner;
    LayerConfig::addToScene(banner, LayerConfig::pop);
}

// Empty once the title has faded out, though the banner itself stays on for the pointer.
std::optional<engine::Rect> POP_quest_finish::titleBox() {
    const Ref<POP_quest_finish> banner = shown_.lock();
    const Ref<engine::Node> title = banner && banner->isShown() ? banner->getComponentByTag("flag_name") : nullptr;
    if (!title || !title->isShown() || title->getOpacity() <= 0) return std::nullopt;
    return title->getScreenBox();
}

void POP_quest_finish::initUI() {
    // Starts 20 lower and springs up, a little past its place before it settles.
    setPositionY(-kRise);
    runAction(action::moveTo(kQuestFinishQuickSeconds, {0, 0}, engine::Ease::OutBack));
    for (const char* tag : kLines) {
        const auto line = component(tag);
        // The line draws in from five times its width while it appears; `leave` runs the reverse.
        line->setScaleX(kStretched.x);
        line->setOpacity(0);
        line->runAction(
            action::together({action::scaleTo(kQuestFinishQuickSeconds, 1), action::fadeIn(kQuestFinishQuickSeconds)}));
    }
    component("mask")->setOpacity(0);
    component("mask")->runAction(action::fadeTo(kQuestFinishQuickSeconds, kQuestFinishMaskOpacity));
    // Out of sight until `pointToExit` makes it visible again.
    hide("label_point");
    Looper::setTimeout([this] { leave(); }, kQuestFinishStayFrames, this);
}

void POP_quest_finish::leave() {
    const engine::Action fade = action::fadeOut(kSlowSeconds);
    for (const char* tag : kLines) {
        component(tag)->runAction(action::together({action::scaleTo(kSlowSeconds, kStretched), fade}));
    }
    getComponentByTag("flag_name")->runAction(fade);
    component("mask")->runAction(action::sequence({action::fadeOut(kQuestFinishQuickSeconds), action::hide()}));
    // As long as the fade above, so that the pointer comes in when the title is gone.
    runAfter(kSlowSeconds, [this] { pointToExit(); });
}

void POP_quest_finish::pointToExit() {
    const auto pointer = getComponentByTag("label_point");
    // One swing takes 0.6 seconds with its delay and ends where it began, so five take 3 seconds
    // without drifting, or 3.6 with the pointer's two fades.
    const engine::Action swing =
        action::sequence({action::delay(kQuestFinishQuickSeconds), action::moveBy(kQuestFinishQuickSeconds, kSwing),
                          action::moveBy(kQuestFinishQuickSeconds, -kSwing)});
    pointer->setVisible(true);
    pointer->setOpacity(0);
    pointer->runAction(action::sequence({action::fadeIn(kSlowSeconds), action::repeat(swing, kSwings),
                                         action::fadeOut(kSlowSeconds), action::call([this] { removeFromParent(); })}));
}

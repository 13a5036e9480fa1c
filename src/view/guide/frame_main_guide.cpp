/*
 * Keeps a banner in step with the tutorial: a change of the main guide redraws it at once, a
 * change of the layer's safety after half a second. A test text takes precedence over the goal of
 * the stored step.
 */
#include "view/guide/frame_main_guide.h"

#include "engine/action.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_where.h"
#include "model/guide/info_guide.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

namespace {

constexpr double kBackOpacity = 200;
constexpr double kAfterSafeChange = 0.5;

}

void FRAME_main_guide::initUI() {
    component("bg")->setOpacity(kBackOpacity);
}

void FRAME_main_guide::subscribe() {
    notify::safeRegister(this, InfoDungeon::kLayerSafeChanged, [this] {
        runAction(engine::action::sequence(
            {engine::action::delay(kAfterSafeChange), engine::action::call([this] { refresh(); })}));
    });
    ManagerInfo::onDataChange(this, InfoGuide::kMainTopic, [this] { refresh(); });
}

std::string FRAME_main_guide::goalText() const {
    if (!testText_.empty()) return testText_;
    return InfoGuide::goalText(step_);
}

void FRAME_main_guide::refresh() {
    // When no step is current the last one is kept, so the banner goes on showing its goal.
    if (const Row current = InfoGuide::getCurrent()) step_ = current;
    const std::string text = goalText();
    setVisible(!text.empty());
    // An empty goal hides the banner and also clears its old text.
    if (text.empty()) return removeLabelGroupOnFlag("flag_text");
    createUbbOnFlag("flag_text", text, {.wrap = true, .yspace = 0});
}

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
/// The step ends when this layer of the abyss is reached.
constexpr int kReachLayer = 4;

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
    if (!InfoDungeon::inDungeon()) return step_.text("text_camp");
    const bool isReached =
        step_.integer("fin_type") == kReachLayer && step_.integer("fin_value") <= InfoDungeon::getAbyssMaxLayer();
    return step_.text(isReached ? "text_dungeon_clear" : "text_dungeon");
}

void FRAME_main_guide::refresh() {
    if (const Row current = InfoGuide::getCurrent()) step_ = current;
    const std::string text = goalText();
    setVisible(!text.empty());
    if (text.empty()) return removeLabelGroupOnFlag("flag_text");
    createUbbOnFlag("flag_text", text, {.wrap = true, .yspace = 0});
}

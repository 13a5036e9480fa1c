/*
 * Shows the state of a running trial and the list of boons gained in it. The strip polls the model
 * on each frame and remembers the wave and second it drew last, so labels are rebuilt only when a
 * number changes. The boon list is filled when it opens and filled again after a data change of
 * the core topic. Both read from InfoCore and keep no copy of the run.
 */
#include "view/core/frame_core_battle.h"

#include "model/core/info_core.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/common/drop_slot.h"
#include "view/common/tiny_hint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kUpdateTask = "core_display";
constexpr double kBuffRow = 100;
constexpr double kBuffSpace = 5;
/// The hint of a boon points at this height above its cell's base.
constexpr double kHintLift = 50;

}

void FRAME_core_battle::initUI() {
    button("view_pb", [] {
        // An empty list is never opened from here; the player gets a message instead.
        if (InfoCore::run().buffs.empty()) return Alert::open(getSrcText("尚未获得奖励加成"));
        FRAME_core_buffs::open();
    });
    button("exit_pb",
           [] { POP_notice::open(getSrcText("返回营地？"), {.confirmFunc = [] { InfoDungeon::enterCamp(); }}); });
    addEnterFrame(kUpdateTask, [this](double) { update(); });
    // Draws at once instead of waiting for the first frame. The remembered wave is still absent,
    // so the wave label is sure to be made.
    update();
}

void FRAME_core_battle::update() {
    const InfoCore::Display display = InfoCore::getDisplay();
    // A wave of 0 is shown as 1.
    const int wave = std::max(1, display.wave);
    if (shownWave_ != wave) {
        shownWave_ = wave;
        replaceLabelOnFlag("flag_wave", {wave});
    }
    // Without a time the label is removed once, and the reset makes sure that the next time is
    // drawn even if it falls on the same second as the last.
    if (!display.time) {
        if (shownSecond_) removeLabelOnFlag("flag_time");
        shownSecond_.reset();
        return;
    }
    // Cut to whole seconds: 12.1 and 12.9 both give 12, so the frames between them leave the label
    // alone.
    const int second = static_cast<int>(std::floor(*display.time));
    if (shownSecond_ == second) return;
    shownSecond_ = second;
    createLabelOnFlag("flag_time", Time::showSec(second));
}

/// Three boons a line: each its slot and its name.
class LIST_core_buffs final : public ListOf<Row> {
public:
    explicit LIST_core_buffs(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_core_buffs",
                       .extent = kBuffRow,
                       .cols = 3,
                       .topSpace = kBuffSpace,
                       .bottomSpace = kBuffSpace}) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int) override {
        ui.createLabelOnFlag("flag_name", row.text("name"));
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04")->setDrop({DropType::BUFF, RowId{row.integer("buff_id")}});
    }
};

void FRAME_core_buffs::open() {
    PopManager::open(make<FRAME_core_buffs>());
}

void FRAME_core_buffs::initUI() {
    blockTouches("bg");
    closeButton();
    const auto list = createListOnFlag<LIST_core_buffs>("flag_list");
    list->setTapGroup();
    list->useHolder();
    list->addTap([](const auto& tap) {
        // The hint points at the middle of the tapped cell, in screen coordinates.
        TinyHint::open(tap.ui->toScreen({tap.ui->width / 2, kHintLift}), tap.data.text("desc"), true);
    });
    list->setItems(InfoCore::getBuffs());
}

void FRAME_core_buffs::subscribe() {
    ManagerInfo::onDataChange(this, InfoCore::kTopic, [this] {
        delayCall("refill", [this] {
            // Looked up when the delayed call runs, so a list that is no longer on the flag is
            // passed over.
            if (const auto list = getMember("flag_list").as<LIST_core_buffs>()) list->setItems(InfoCore::getBuffs());
        });
    });
}

#include "view/core/frame_core_reward.h"

#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTickTask = "core_reward_tick";
/// After the countdown's end the choice may still change for this many frames.
constexpr int kEndingFrames = 60;
constexpr double kRewardDescSpacing = 5;
constexpr double kRewardDescSize = 18;

constexpr double kCellHeight = 210;

}

/// The offered boons side by side, each a third of the row; only the chosen one is marked.
class LIST_core_reward final : public ListOf<Row> {
public:
    LIST_core_reward(const engine::Rect& box, const FRAME_core_reward& screen)
        : ListOf(box, {.cell = "cell_core_reward", .extent = kCellHeight, .cols = 3, .isBounc = false}),
          screen_(screen) {}

private:
    void onCellInit(UILayout& ui, const Item& row, int index) override {
        ui.createLabelOnFlag("flag_name", row.text("name"));
        const auto desc = ui.createTextAreaOnFlag("flag_desc");
        desc->setSpace(kRewardDescSpacing, kRewardDescSpacing);
        desc->setTouchDelegate(); // a tap on the text picks the cell
        desc->setText(row.text("desc"), {.size = kRewardDescSize, .color = Style::font3});
        ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04")->setDrop({DropType::BUFF, RowId{row.integer("buff_id")}});
        ui.show("selected", screen_.selected() == index);
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { ui.show("selected", selected); }

    const FRAME_core_reward& screen_;
};

void FRAME_core_reward::open(std::vector<Row> offered, OnPick onPick) {
    const auto screen = make<FRAME_core_reward>(std::move(offered), std::move(onPick));
    // A key that closes pop-ups would leave the run waiting for a pick for ever.
    screen->noCloseByKey = true;
    // The pop-up mask, see-through, swallows the taps behind it.
    PopManager::open(screen, {.maskOpacity = 0});
}

FRAME_core_reward::FRAME_core_reward(std::vector<Row> offered, OnPick onPick)
    : UI_base("frame_core_reward", BIG_TYPE::POP), offered_(std::move(offered)), onPick_(std::move(onPick)) {}

void FRAME_core_reward::initUI() {
    // A tap beside the boons is swallowed: the stack's mask would close the pick and leave the run waiting for it.
    coverScreen();
    blockTouches("bg");
    list_ = createListOnFlag<LIST_core_reward>("flag_list", *this);
    list_->setTapGroup("bg_click");
    list_->setSelectEnabled(true);
    list_->addTap([this](const auto& tap) { select(tap.index); });
    list_->setItems(offered_);
    button("confirm_pb", [this] {
        if (!selected_) return Alert::open(getSrcText("请选择奖励"));
        end();
    });
    openedAt_ = Time::lifeTime();
    addEnterFrame(kTickTask, [this](double) { tick(); });
    tick();
}

void FRAME_core_reward::select(int index) {
    if (phase_ == Phase::Over) return;
    selected_ = index;
    list_->setSelectedIndex(index);
}

void FRAME_core_reward::tick() {
    if (phase_ == Phase::Ending) {
        if (++endingFrames_ >= kEndingFrames) end();
        return;
    }
    const double wait = CsvParser::getConfig("core_reward_wait").number();
    const double left = wait - (Time::lifeTime() - openedAt_);
    replaceLabelOnFlag("flag_time", {static_cast<int>(std::max(0.0, std::floor(left)))});
    if (left > 0 || phase_ != Phase::Choosing) return;
    if (!selected_ && !offered_.empty()) {
        const int chosen = Unseeded::nextInt(1, static_cast<int>(offered_.size()));
        select(chosen);
        if (const Ref<UILayout> cell = list_->getCellUI(chosen)) Style::switchEffect(cell, true);
    }
    phase_ = Phase::Ending;
}

void FRAME_core_reward::end() {
    if (phase_ == Phase::Over) return;
    phase_ = Phase::Over;
    removeEnterFrame(kTickTask);
    if (!selected_) return;
    const Row picked = offered_[static_cast<std::size_t>(*selected_ - 1)];
    PopManager::closeTo(refOf(this));
    onPick_(picked);
}

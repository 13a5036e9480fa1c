/*
 * Lists the pass's tasks and claims the exp of a finished one. Cells only draw: one tap handler on
 * the list works out which button was hit and asks `InfoBpAchieve` for the exp. Each change of the
 * pass or the tasks refills the whole list, so a claim needs no redraw of its own.
 */
#include "view/bp/frame_bp_achieve.h"

#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/style.h"
#include "ui/ui_manager.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 110;
constexpr double kListEnds = 2;
constexpr double kClaimGapSeconds = 1;
/// The claim guard's day starts this much after midnight.
constexpr double kDayStartDelay = 14400;

}

class LIST_bp_achieve final : public ListOf<InfoBpAchieve::Task> {
public:
    explicit LIST_bp_achieve(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_bp_achieve", .extent = kCellHeight, .topSpace = kListEnds, .bottomSpace = kListEnds}) {}

    void setBpData(InfoBp::Pass pass) { pass_ = std::move(pass); }

private:
    // Kept with the cell and not with the task, because a cell is filled many times but needs its
    // bar made once.
    struct Made {
        bool bar = false;
    };

    void onCellInit(UILayout& ui, const Item& task, int) override {
        const Row row = CsvParser::getCsvData("bp_achieve", task->base_id);
        const int type = row.integer("type");
        const std::string prefix = type == InfoBpAchieve::DAY    ? getSrcText("[每日]")
                                   : type == InfoBpAchieve::WEEK ? getSrcText("[每周]")
                                                                 : std::string();
        ui.replaceLabelOnFlag("flag_name", {prefix, row.text("name")});
        const InfoBpAchieve::Exp exp = InfoBpAchieve::checkExp(*task);
        ui.replaceLabelOnFlag("flag_count",
                              {StringUtil::simplifyNumber(static_cast<double>(exp.count)),
                               StringUtil::simplifyNumber(static_cast<double>(exp.countMax))},
                              {.color = Style::font3});
        // `exchange` returns the old value and sets the mark in one go, so the bar is made on the
        // first filling only.
        if (!std::exchange(ui.attachment<Made>().bar, true)) ui.createBarByTag("count_bar");
        // A target of nothing is reached already.
        ui.setBarProgressByTag(
            "count_bar",
            exp.countMax <= 0 ? 1 : std::min(1.0, static_cast<double>(exp.count) / static_cast<double>(exp.countMax)));
        ui.createLabelOnFlag("flag_desc", row.text("desc"));
        // At most one of the three buttons shows: claimed, ready or unfinished. A `rewarded` other
        // than 0 and 1 shows none, and `onCell` ignores such a task too.
        ui.show("bt_exp_already", exp.rewarded == 1);
        ui.show("bt_exp", exp.rewarded == 0 && exp.count >= exp.countMax);
        ui.show("bt_exp_disabled", exp.rewarded == 0 && exp.count < exp.countMax);
    }

    InfoBp::Pass pass_;
};

void FRAME_bp_achieve::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_bp_achieve>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { onCell(*tap.ui, tap.data, tap.point); });
    refresh();
}

void FRAME_bp_achieve::refresh() {
    list_->setBpData(pass_);
    list_->setItems(InfoBpAchieve::getList(), true);
}

void FRAME_bp_achieve::subscribe() {
    for (const DataTopic& topic : {InfoBp::kTopic, InfoBpAchieve::kTopic})
        ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
}

void FRAME_bp_achieve::onCell(const UILayout& cell, const InfoBpAchieve::Task& task, engine::Vec2 point) {
    const InfoBpAchieve::Exp exp = InfoBpAchieve::checkExp(*task);
    if (exp.rewarded != 0) return;
    // The tap arrives in the list's coordinates, while the hit tests of the cell work on the
    // screen's.
    const engine::Vec2 screen = getMember("flag_list")->toScreen(point);
    if (exp.count >= exp.countMax) {
        if (!cell.hitTestByComponent("bt_exp", screen, true)) return;
        UIManager::callTapGroup("button_click", cell.component("bt_exp"));
        const double now = Time::time();
        // One timer serves all tasks, so a quick tap on a second task is dropped as well. A
        // dropped tap does not restart the wait.
        if (lastClaimTap_ && now - *lastClaimTap_ < kClaimGapSeconds) return;
        lastClaimTap_ = now;
        // Shifted back by four hours: a claim at 03:00 still counts for the day before.
        const int today = Time::getDay(Time::now() - kDayStartDelay);
        auto& already = InfoBpAchieve::bpExpAlready();
        const std::int64_t baseID = task->base_id;
        if (const auto found = already.find(baseID); found != already.end() && found->second == today) return;
        // Marked before the answer arrives, so that a further tap the same day sends nothing. A
        // failed request takes the mark away again and the task can be retried; after a success it
        // holds until the day's number changes.
        already[baseID] = today;
        InfoBpAchieve::getExp(
            baseID, [](const proto::bp_achieve_get_exp::Reply&) { Alert::open(getSrcText("奖励已领取")); },
            [baseID](const std::string&) { InfoBpAchieve::bpExpAlready().erase(baseID); });
        return;
    }
    if (!cell.hitTestByComponent("bt_exp_disabled", screen, true)) return;
    UIManager::callTapGroup("button_click", cell.component("bt_exp_disabled"));
    Alert::open(getSrcText("请先完成任务目标"));
}

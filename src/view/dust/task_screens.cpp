/*
 * The daily and weekly task screens share one flow: the base makes the chest and its buttons, and
 * each subclass supplies its task list through createTaskList and fillTasks. initUI only creates
 * the widgets; refresh puts the data in and must come after it. Daily tasks are claimed one by one
 * from their cells, while weekly cells only show progress. The chest for finishing the whole set
 * works alike for both, told apart by type_.
 */
#include "view/dust/task_screens.h"

#include "model/dust/info_dust.h"
#include "model/dust/info_dust_task.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"

#include <algorithm>

using InfoDustAchieve::DAY;
using InfoDustAchieve::WEEK;
using Localization::getSrcText;
using DustTask = proto::dustAchieveTask;

namespace {

constexpr double kDayCellWidth = 230;
constexpr double kWeekCellHeight = 120;

bool seasonEnded() {
    return InfoDust::getState().state == InfoDust::STATE::ENDED;
}

// The server's task carries only progress and an id here; name, target and exp come from the sheet
// row of that id.
Row taskRow(const DustTask& task) {
    return CsvParser::getCsvData("dust_pass_achieve", task.base_id);
}

}

class LIST_dust_achieve_day final : public ListOf<DustTask> {
public:
    explicit LIST_dust_achieve_day(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_achieve_day",
                       .extent = kDayCellWidth,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const DustTask& task, int) override {
        const Row row = taskRow(task);
        const std::int64_t count = InfoDustAchieve::getCount(task);
        const std::int64_t target = row.integer64("num");
        const bool ended = seasonEnded();
        ui.createLabelOnFlag("flag_name", row.text("name"));
        // Progress is capped for display only: 7 of 5 reads 5/5, while the tests below use the
        // real count.
        ui.replaceLabelOnFlag("flag_count", {std::min(count, target), target}, {.color = Style::font3});
        ui.createLabelOnFlag("flag_desc", row.text("desc"));
        ui.replaceLabelOnFlag("flag_exp", {row.integer("exp")});
        ui.show("label_ended", ended);
        // The four marks exclude each other, and the end of the season overrides the rest. With a
        // target of 5, a count of 3 shows the disabled button and 5 the active one, until the task
        // is rewarded. The screen's tap handler reads these visibilities to decide what a tap
        // does.
        ui.show("bt_reward", !ended && task.rewarded == 0 && count >= target);
        ui.show("bt_reward_disabled", !ended && task.rewarded == 0 && count < target);
        ui.show("label_already", !ended && task.rewarded > 0);
    }
};

class LIST_dust_achieve_week final : public ListOf<DustTask> {
public:
    explicit LIST_dust_achieve_week(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_achieve_week", .extent = kWeekCellHeight, .isBounc = false}) {}

private:
    // Kept with the cell's UI to remember that its bar exists, since onCellInit may run on the
    // same UI more than once.
    struct Made {
        bool bar = false;
    };

    void onCellInit(UILayout& ui, const DustTask& task, int) override {
        const Row row = taskRow(task);
        const std::int64_t count = InfoDustAchieve::getCount(task);
        const std::int64_t target = row.integer64("num");
        ui.createLabelOnFlag("flag_name", row.text("name"));
        ui.createIconOnFlag("flag_icon", IconManager::getAchievePic(row.text("pic")));
        ui.replaceLabelOnFlag("flag_count",
                              {StringUtil::simplifyNumber(static_cast<double>(std::min(count, target))),
                               StringUtil::simplifyNumber(static_cast<double>(target))},
                              {.color = Style::font3});
        // The exchange returns false the first time and true from then on, so the bar is created
        // once and later calls only set its progress.
        if (!std::exchange(ui.attachment<Made>().bar, true)) ui.createBarByTag("count_bar");
        // A target of 0 counts as complete and avoids the division; progress past the target stays
        // at 1. For 30 of 40 the bar stands at 0.75.
        ui.setBarProgressByTag("count_bar", target > 0 ? std::min(1.0, static_cast<double>(count) / target) : 1);
        ui.createLabelOnFlag("flag_desc", row.text("desc"));
    }
};

void DustAchieveScreen::initUI() {
    blockTouches("bg");
    // Virtual: the subclass decides the list's cells and taps. fillTasks later fetches the same
    // list as the member "flag_list", so it has to be created on that flag.
    createTaskList();
    chest_ = createListOnFlag<RewardList>("flag_reward");
    chest_->setAlwaysShowNumber(true);
    button("bt_reward", [this](engine::Vec2) { claimChest(); })->setTapGroup("button_click");
    button("bt_reward_disabled", [](engine::Vec2) {
        Alert::open(getSrcText("请先完成所有委托"));
    })->setTapGroup("button_click");
}

void DustAchieveScreen::refresh() {
    fillTasks();
    std::vector<ItemCount> chest;
    for (const Row& entry : InfoDustAchieve::getRewardList(type_))
        chest.push_back({entry.integer("base_id"), entry.integer64("num")});
    chest_->setItems(chest);
    const bool ended = seasonEnded();
    const bool claimed = InfoDustAchieve::isRewarded(type_);
    const bool finished = InfoDustAchieve::isFinished(type_);
    show("label_ended", ended);
    // At most one of these four is shown: ended comes first, then claimed, then whether all tasks
    // are finished.
    show("bt_reward", !ended && !claimed && finished);
    show("bt_reward_disabled", !ended && !claimed && !finished);
    show("label_already", !ended && claimed);
}

void DustAchieveScreen::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kAchieveTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// The reply handler captures nothing of the screen, so it may run after the screen is gone. An
// empty reward list opens no popup.
void DustAchieveScreen::claimChest() {
    InfoDustAchieve::getReward(type_, [](const proto::dust_achieve_get_reward::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("获得奖励"));
    });
}

FRAME_dust_achieve_day::FRAME_dust_achieve_day(int dustID, const std::string& layout)
    : DustAchieveScreen(dustID, DAY, layout) {}

Ref<List> FRAME_dust_achieve_day::createTaskList() {
    const auto list = createListOnFlag<LIST_dust_achieve_day>("flag_list");
    // The cells' buttons have no handlers of their own; one tap on the list serves them all. The
    // tap point is local to the list and is turned into screen coordinates for the hit test.
    list->addTap([this](const auto& tap) {
        const UILayout& cell = *tap.ui;
        // The area of bt_reward is tested for both buttons, even while it is the disabled one that
        // shows. On a claimed task or after the season neither is visible, and the tap does
        // nothing.
        if (!cell.hitTestByComponent("bt_reward", getMember("flag_list")->toScreen(tap.point), true)) return;
        if (cell.component("bt_reward")->isVisible()) {
            InfoDustAchieve::getExp(toInteger(tap.data.base_id),
                                    [](const auto&) { Alert::open(getSrcText("笔记经验已领取")); });
        } else if (cell.component("bt_reward_disabled")->isVisible()) {
            Alert::open(getSrcText("请先完成委托"));
        }
    });
    list->setTapGroup("button_click");
    return list;
}

void FRAME_dust_achieve_day::fillTasks() {
    // The cast must name the type that createTaskList made.
    getMember("flag_list").as<LIST_dust_achieve_day>()->setItems(InfoDustAchieve::getList(DAY), true);
}

FRAME_dust_achieve_week::FRAME_dust_achieve_week(int dustID, const std::string& layout)
    : DustAchieveScreen(dustID, WEEK, layout) {}

// No tap handler: weekly tasks have no reward of their own to claim in the cell.
Ref<List> FRAME_dust_achieve_week::createTaskList() {
    return createListOnFlag<LIST_dust_achieve_week>("flag_list");
}

void FRAME_dust_achieve_week::fillTasks() {
    getMember("flag_list").as<LIST_dust_achieve_week>()->setItems(InfoDustAchieve::getList(WEEK), true);
}

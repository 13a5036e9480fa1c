/*
 * Shows an event in a pop-up with a list of tabs and, beside it, a page for sign-in days, tasks or
 * a stage. FRAME_back builds a page when its tab is first opened, keeps it in pages_ and from then
 * on just switches visibility. The hub and its pages work from the same event. Each page
 * subscribes to its own data topics and redraws through its refresh; a claim's reply opens the
 * reward pop-up and leaves the redrawing to those topics.
 */
#include "view/back/frame_back.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_maps.h"
#include "proto/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/dungeon_scene.h"

#include <algorithm>
#include <cmath>
#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kLabelHeight = 64;
constexpr double kTaskHeight = 110;
constexpr double kListEnds = 5;
constexpr double kDayLabelSize = 20;
constexpr double kSlotGap = 10;
constexpr double kPictureOpacity = 50;
constexpr engine::Color kPictureTint{220, 220, 220};
constexpr int kPageDepth = 1100;

// The row may be empty if the sheet has no such ID; showPicture tests for that before reading it.
Row kindOf(const proto::backInfo& event) {
    return CsvParser::findCsvData("back", *event.base_id);
}

// The column names are parameters because the sheets name them differently. The result serves both
// to fill a slot and to open the item's detail.
rewardInfo itemOf(const Row& row, std::string_view idColumn, std::string_view numColumn) {
    return {DropType::ITEM, ItemCount{row.integer(idColumn), row.integer64(numColumn)}};
}

void openRewards(const std::vector<proto::serverReward>& rewards, const char* title) {
    // An empty reply opens no pop-up, so callers need not check. The title is the source text,
    // translated here.
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText(title));
}

/// The event's picture, filling the flag.
Ref<engine::Node> showPicture(UILayout& ui, const Row& row) {
    // Gives null when the row is empty, names no picture, or the layout has no pic_mask, so a
    // caller that uses the result has to test it.
    if (!row || row.text("pic").empty() || !ui.getFlagByTag("pic_mask")) return nullptr;
    // Behind the texts that the layout sets over it.
    return ui.createPicOnFlag("pic_mask", IconManager::getCampaignPic(row.text("pic")), SCALE_TYPE::FILL, 0);
}

// A type of its own for the set of the day, so that the list's items can be told apart by the
// alternative that the variant holds.
struct DailySet {
    InfoBackAchieve::DayReward reward;
};
using TaskItem = std::variant<DailySet, InfoBackAchieve::Line>;

}

/// The event's tabs, each with its label and red dot.
class LIST_back_label final : public ListOf<InfoBack::Tab> {
public:
    explicit LIST_back_label(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_back_label", .extent = kLabelHeight, .isBounc = false}) {}

    // To be called before setItems, since the cells read the event when they work out their red
    // dots.
    void setEvent(InfoBack::Event event) { event_ = std::move(event); }

private:
    void onCellInit(UILayout& ui, const InfoBack::Tab& tab, int) override {
        ui.createLabelOnFlag("flag_name", tab.label, {.noLocal = true});
        // The dot needs an event, a counting function on the tab and a count above 0; a tab
        // without the function never shows one.
        ui.show("redot", event_ && tab.countRedot && tab.countRedot(*event_) > 0);
    }

    void onCellSelected(UILayout& ui, const InfoBack::Tab&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
    }

    InfoBack::Event event_;
};

/// A day a cell; the position is the day.
class LIST_back_record final : public ListOf<Row> {
public:
    // Seven cells fill the width, rounded down so that together they do not exceed it: a box of
    // 705 gives cells of 100.
    LIST_back_record(const engine::Rect& box, std::int64_t backID)
        : ListOf(box, {.cell = "cell_back_record",
                       .extent = std::floor(box.width / 7),
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}),
          backID_(backID) {}

private:
    // A cell is in one of three states: claimed, with the mark and no day number; ready to claim,
    // with the number and "ok"; or neither, with the number alone.
    void onCellInit(UILayout& ui, const Row& row, int day) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
        slot->setDrop(itemOf(row, "reward_id", "reward_num"));
        slot->setAlwaysShowNumber(true);
        const bool claimed = InfoBackRecord::checkRewarded(backID_, day);
        ui.show("already", claimed);
        ui.component("already")->setDepth(UILayout::kListDepth + 2);
        if (claimed) {
            // A cell that is filled again may still carry the number and the "ok" from before the
            // claim.
            ui.removeLabelOnFlag("flag_day");
            ui.hide("ok");
            return;
        }
        ui.replaceLabelOnFlag("flag_day", {day},
                              {.size = kDayLabelSize, .color = Style::font3, .align = Style::Align::center});
        ui.show("ok", InfoBackRecord::checkSign(backID_, day));
    }

    std::int64_t backID_;
};

/// The daily set first on the daily page, then the task lines.
class LIST_back_achieve final : public ListOf<TaskItem> {
public:
    LIST_back_achieve(const engine::Rect& box, InfoBack::Event event)
        : ListOf(
              box,
              {.cell = "cell_back_achieve_1", .extent = kTaskHeight, .topSpace = kListEnds, .bottomSpace = kListEnds}),
          event_(std::move(event)) {}

private:
    // What a cell keeps from one filling to the next. The bar and the picture are made once, while
    // the reward slots are made anew each time and are listed here so that they can be removed.
    struct Made {
        bool bar = false;
        std::vector<Ref<DropSlot>> rewards;
        Ref<engine::Node> picture;
    };

    std::string getCellName(int index) override {
        const TaskItem& item = getData(index);
        if (std::holds_alternative<DailySet>(item)) return "cell_back_achieve_first";
        // The task's type picks the layout: type 2 uses cell_back_achieve_2.
        return fmt::format("cell_back_achieve_{}", std::get<InfoBackAchieve::Line>(item).row.integer("type"));
    }

    void onCellInit(UILayout& ui, const TaskItem& item, int) override {
        auto& made = ui.attachment<Made>();
        // The exchange empties the list while the old slots are removed, so showSet starts from
        // none and slots do not pile up over refreshes.
        for (const auto& slot : std::exchange(made.rewards, {})) slot->removeFromParent();
        if (const auto* set = std::get_if<DailySet>(&item)) return showSet(ui, made, set->reward);
        const auto& line = std::get<InfoBackAchieve::Line>(item);
        const Row& row = line.row;
        const std::int64_t target = row.integer64("num");
        ui.createIconOnFlag("flag_icon", IconManager::getAchievePic(row.text("pic")));
        ui.createLabelOnFlag("flag_name", row.text("name"));
        ui.createLabelOnFlag("flag_desc", row.text("desc"));
        // The count shown stops at the target: 130 of 100 appears as 100 of 100. The test for
        // claiming below uses the real count.
        ui.replaceLabelOnFlag("flag_count",
                              {StringUtil::simplifyNumber(static_cast<double>(std::min(target, line.count))),
                               StringUtil::simplifyNumber(static_cast<double>(target))},
                              {.color = Style::font3});
        // The exchange returns the former value, so the bar is created on the first filling and
        // merely updated afterwards.
        if (!std::exchange(made.bar, true)) ui.createBarByTag("count_bar");
        ui.setBarProgressByTag("count_bar", line.progress);
        // Just the FULL type shows a reward of its own; other tasks end here, and the tap handler
        // ignores them by the same test.
        if (row.integer("type") != InfoBackAchieve::FULL) return;
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_reward", "slot_01");
        slot->setDrop(itemOf(row, "reward_id", "reward_num"));
        slot->setAlwaysShowNumber(true);
        // Reaching the target exactly is enough: 5 of 5 can be claimed, until the line is marked
        // as claimed.
        const bool claimable = !line.claimed && line.count >= target;
        ui.show("reward_selected", claimable);
        ui.show("already", line.claimed);
        ui.component("already")->setDepth(UILayout::kListDepth + 2);
        ui.component("reward_selected")->setDepth(UILayout::kListDepth + 3);
    }

    void showSet(UILayout& ui, Made& made, const InfoBackAchieve::DayReward& reward) {
        const engine::Rect box = ui.flag("flag_reward").rect();
        // The slots are squares as high as the flag, 10 apart. With the flag at 20 and 80 high
        // they stand at 20, 110 and 200.
        double x = box.x;
        for (const Row& entry : reward.rewards) {
            const auto slot = make<DropSlot>(engine::Rect{x, box.y, box.height, box.height}, "slot_01");
            slot->setDrop({DropType::ITEM, ItemCount{entry.integer("base_id"), entry.integer64("num")}});
            slot->setAlwaysShowNumber(true);
            ui.addChild(slot, UILayout::kListDepth + 1);
            made.rewards.push_back(slot);
            x += box.height + kSlotGap;
        }
        // The tap handler finds the slots under this name, as rewards[1], rewards[2] and so on, so
        // the order has to be that of reward.rewards.
        ui.expose("rewards", made.rewards);
        // Tried again on later fillings as long as no picture came of it; tint and opacity are set
        // once, when it is made.
        if (!made.picture) {
            made.picture = showPicture(ui, kindOf(*event_));
            if (made.picture) {
                made.picture->setColor(kPictureTint);
                made.picture->setOpacity(kPictureOpacity);
            }
        }
        const bool ready = InfoBackAchieve::getAchieveDayReady(*event_);
        // Exactly one of the three shows: already claimed, ready to claim, or goals still open.
        ui.show("label_already", reward.claimed);
        ui.show("bt_get", !reward.claimed && ready);
        ui.show("bt_get_disabled", !reward.claimed && !ready);
    }

    InfoBack::Event event_;
};

// ---- The hub

void FRAME_back::open(InfoBack::Event event) {
    // A null event opens nothing, which lets the hub and its pages dereference event_ without
    // testing it.
    if (event) PopManager::open(make<FRAME_back>(std::move(event)));
}

FRAME_back::FRAME_back(InfoBack::Event event) : UI_base("frame_back", BIG_TYPE::POP), event_(std::move(event)) {}

void FRAME_back::initUI() {
    blockTouches("bg");
    closeButton();
    labels_ = createListOnFlag<LIST_back_label>("flag_list_label");
    labels_->setTapGroup("list_click");
    labels_->setSelectEnabled(true);
    labels_->addTap([this](const auto& tap) {
        if (tap.index != selected_) showPage(tap.index);
    });
    // The tabs come first, because showPage checks its index against them and would do nothing
    // while they are empty.
    fillTabs();
    showPage(1);
}

void FRAME_back::subscribe() {
    // Just the labels and their red dots are renewed here; the pages follow their own topics.
    notify::safeRegister(this, InfoBack::kCampaignChanged, [this] { fillTabs(); });
}

void FRAME_back::fillTabs() {
    tabs_ = InfoBack::getTabList(*event_);
    // The event goes in before the items, whose cells read it, and the selection is set again
    // after them.
    labels_->setEvent(event_);
    labels_->setItems(tabs_, true);
    labels_->setSelectedIndex(selected_);
}

void FRAME_back::showPage(int index) {
    // Positions count from 1. An index outside the tabs is ignored and leaves the page in view as
    // it is.
    if (index < 1 || index > std::ssize(tabs_)) return;
    selected_ = index;
    labels_->setSelectedIndex(selected_);
    // A reference to the entry in pages_, which is empty on the first visit; assigning to it below
    // is what stores the page for later visits.
    Ref<UILayout>& page = pages_[index];
    if (!page) {
        const InfoBack::Tab& tab = tabs_[index - 1];
        switch (tab.page) {
        case InfoBack::Tab::RECORD: page = make<FRAME_back_record>(event_); break;
        case InfoBack::Tab::ACHIEVE: page = make<FRAME_back_achieve>(event_, tab.pageType); break;
        case InfoBack::Tab::STAGE: page = make<FRAME_back_stage>(event_); break;
        }
        const engine::Rect box = flag("flag_iframe").rect();
        page->setPosition(box.x, box.y);
        addChild(page, kPageDepth);
        expose(fmt::format("page_{}", index), page);
    }
    // Goes over the pages built so far, so the one left behind is hidden and keeps its state.
    for (const auto& [shown, built] : pages_) built->setVisible(shown == index);
}

// ---- Sign-in

void FRAME_back_record::initUI() {
    blockTouches("bg");
    showPicture(*this, kindOf(*event_));
    // Two IDs are in play: id names this event in the claim records, base_id its rows in the
    // sheets.
    list_ = createListOnFlag<LIST_back_record>("flag_list", *event_->id);
    list_->setTapGroup("list_click");
    list_->addTap([this](const auto& tap) { onDay(tap.index, tap.data); });
    refresh();
}

void FRAME_back_record::refresh() {
    list_->setItems(InfoBackRecord::getList(*event_->base_id), true);
}

void FRAME_back_record::subscribe() {
    ManagerInfo::onDataChange(this, InfoBackRecord::kTopic, [this] { refresh(); });
}

void FRAME_back_record::onDay(int day, const Row& row) {
    const std::int64_t id = event_->id;
    // A day that is signed but not yet claimed is claimed by the tap; for a claimed day or one not
    // signed the tap shows the item's detail instead.
    if (!InfoBackRecord::checkRewarded(id, day) && InfoBackRecord::checkSign(id, day)) {
        InfoBackRecord::getReward(id, day, safeFunc([](const proto::back_record_get_reward::Reply& reply) {
                                      openRewards(reply.rewards, "签到奖励");
                                  }));
        return;
    }
    DropManager::popDetail(itemOf(row, "reward_id", "reward_num"));
}

// ---- Tasks

void FRAME_back_achieve::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_back_achieve>("flag_list", event_);
    list_->setTapGroup("list_click");
    list_->useHolder();
    // One handler serves the whole cell, so it works out from the tapped point which part was
    // meant. The point is turned into screen coordinates first, as the hit tests compare on the
    // screen.
    list_->addTap([this](const auto& tap) {
        UILayout& cell = *tap.ui;
        const engine::Vec2 screen = getMember("flag_list")->toScreen(tap.point);
        if (std::holds_alternative<DailySet>(tap.data)) {
            const auto& reward = std::get<DailySet>(tap.data).reward;
            if (cell.hitTestByComponent("bt_get", screen, true)) {
                if (reward.claimed) return;
                // The button has two looks in the same place, and the tap feedback goes to the one
                // in view. If goals are still open, an alert follows and no request is sent.
                const char* shown = cell.component("bt_get")->isVisible() ? "bt_get" : "bt_get_disabled";
                UIManager::callTapGroup("button_click", cell.component(shown));
                if (!InfoBackAchieve::getAchieveDayReady(*event_)) return Alert::open(getSrcText("尚未完成所有目标"));
                InfoBackAchieve::getDayReward(*event_,
                                              safeFunc([](const proto::back_achieve_get_day_reward::Reply& reply) {
                                                  openRewards(reply.rewards, "获得奖励");
                                              }));
                return;
            }
            for (std::size_t index = 0; index < reward.rewards.size(); ++index) {
                // The exposed names count from 1 and the rewards from 0: index 0 asks for
                // rewards[1]. A slot that is not there is passed over.
                const auto slot = cell.getMember(fmt::format("rewards[{}]", index + 1));
                if (!slot || !slot->getScreenBox().contains(screen)) continue;
                UIManager::callTapGroup("slot_click", slot);
                const Row& entry = reward.rewards[index];
                DropManager::popDetail({DropType::ITEM, ItemCount{entry.integer("base_id"), entry.integer64("num")}});
                return;
            }
            return;
        }
        const auto& line = std::get<InfoBackAchieve::Line>(tap.data);
        if (line.row.integer("type") != InfoBackAchieve::FULL) return;
        if (!cell.hitTestByFlag("flag_reward", screen, true)) return;
        UIManager::callTapGroup("slot_click", cell.widgetOnFlag<DropSlot>("flag_reward", "slot_01"));
        // recordID may be absent, and it is dereferenced for the request, so it is tested along
        // with the count. A tap that cannot claim falls through to the item's detail.
        if (!line.claimed && line.recordID && line.count >= line.row.integer64("num")) {
            InfoBackAchieve::getReward(*line.recordID, safeFunc([](const proto::back_achieve_get_reward::Reply& reply) {
                openRewards(reply.rewards, "成就奖励");
            }));
            return;
        }
        DropManager::popDetail(itemOf(line.row, "reward_id", "reward_num"));
    });
    refresh();
}

void FRAME_back_achieve::refresh() {
    std::vector<TaskItem> items;
    // The day's set belongs to the daily page alone and goes in before the tasks, which puts it at
    // the top; without a reward for the day the list starts with the tasks.
    if (pageType_ == InfoBackAchieve::DAY) {
        if (const auto reward = InfoBackAchieve::getAchieveDayReward(event_.get()))
            items.emplace_back(DailySet{*reward});
    }
    for (auto& line : InfoBackAchieve::getList(*event_, pageType_)) items.emplace_back(std::move(line));
    list_->setItems(std::move(items), true);
}

void FRAME_back_achieve::subscribe() {
    // The list draws on both the event's data and the task data, so a change in either rebuilds
    // it.
    for (const DataTopic& topic : {InfoBack::kTopic, InfoBackAchieve::kTopic})
        ManagerInfo::onDataChange(this, topic, [this] { refresh(); });
}

// ---- The stage

void FRAME_back_stage::initUI() {
    blockTouches("bg");
    const auto desc = createTextAreaOnFlag("flag_desc");
    desc->setSpace(kListEnds, kListEnds);
    desc->setUbbEnabled(true);
    const auto rewards = createListOnFlag<RewardList>("flag_reward_list");
    rewards->setAlwaysShowNumber(true);
    button("bt_enter", [this](engine::Vec2) {
        InfoBack::enterStage(event_->id, [](const proto::dungeonRun& run) {
            // The run from the reply is handed to InfoDungeon before the scene changes, so it is
            // in place when the dungeon is entered.
            InfoDungeon::enterStage(run);
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        });
    })->setTapGroup("button_click");
    // Comes last, since refresh fetches the text area and the reward list made above by their
    // flags' names.
    refresh();
}

void FRAME_back_stage::refresh() {
    const Row stage = CsvParser::findCsvData("back_stage", kindOf(*event_).integer("stage_id"));
    createLabelOnFlag("flag_name", stage.text("name"));
    // The sheet writes a line break as a backslash followed by n; the text area needs the real
    // character.
    getMember("flag_desc").as<TextArea>()->setText(StringUtil::replaceAll(stage.text("desc"), "\\n", "\n"));
    showPicture(*this, stage);
    std::vector<ItemCount> items;
    for (const Row& entry : SheetUtil::getColumnList(stage, {"reward_item_", "reward_num_"}, {"base_id", "num"}))
        items.push_back({entry.integer("base_id"), entry.integer64("num")});
    getMember("flag_reward_list").as<RewardList>()->setItems(items);
    // A reward taken earlier counts until the BACK_STAGE refresh measured from stage_refresh has
    // passed. After that the stage offers its reward again, even if stage_rewarded is still not 0.
    const bool taken =
        event_->stage_rewarded != 0 && !RefreshManager::checkTimePassed(RefreshManager::TYPE::BACK_STAGE, Time::now(),
                                                                        static_cast<double>(*event_->stage_refresh));
    // The label and the count exclude each other: either the reward is marked as taken and the
    // number goes, or a 1 stands for the one still to be had.
    show("label_reward_already", taken);
    if (taken)
        removeLabelOnFlag("flag_reward_times");
    else
        replaceLabelOnFlag("flag_reward_times", {1}, {.color = Style::font3});
}

void FRAME_back_stage::subscribe() {
    ManagerInfo::onDataChange(this, InfoBack::kTopic, [this] { refresh(); });
}

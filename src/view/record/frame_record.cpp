/*
 * Draws the sign-in calendars, a week and a month, each of which can be a pop-up of its own or a
 * page in the activities window. Both set their whole list anew in refresh(), once on opening and
 * again whenever their model's topic changes. They differ in how a day is claimed: a week cell has
 * its own buttons, while the month takes taps on the list and sorts them out in onDay(). Rewards
 * from either are shown through openRewards().
 */
#include "view/record/frame_record.h"

#include "model/drop/drop_manager.h"
#include "model/record/info_record.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

using Localization::getSrcText;

namespace {

constexpr double kWeekRow = 220;
constexpr int kWeekColumns = 4;
constexpr double kMonthRow = 130;
constexpr int kMonthColumns = 7;
constexpr double kFirstCell = 180;
constexpr double kDayLabelSize = 20;
constexpr engine::Color kBannerTint{200, 200, 200};

// The amount is read as 64 bits, unlike the item id, so that large amounts are not cut.
rewardInfo itemOf(const Row& row) {
    return {DropType::ITEM, ItemCount{row.integer("item"), row.integer64("item_num")}};
}

void openRewards(const std::vector<proto::serverReward>& rewards) {
    // A reply without rewards opens no pop-up.
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("签到奖励"));
}

/// The three-way state of a login sign-in day.
void showDayState(UILayout& ui, int type, int day) {
    const bool claimed = InfoRecordFest::getRecord(type, day) != 0;
    const bool reached = InfoRecordFest::getDays(type) >= day;
    // Exactly one of the three shows. With 3 days signed in, an unclaimed day 2 gets "bt_get" and
    // day 4 gets "bt_get_disabled"; a claimed day gets the label whatever the count.
    ui.show("label_already", claimed);
    ui.show("bt_get", !claimed && reached);
    ui.show("bt_get_disabled", !claimed && !reached);
}

void showSlot(UILayout& ui, const Row& row, bool alwaysNumber) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->setAlwaysShowNumber(alwaysNumber);
    slot->setDrop(itemOf(row));
    ui.createLabelOnFlag("flag_name", row.text("name"));
    return slot->setDetailEnabled(true);
}

}

/// The week's days, four to a row; each cell claims its own day.
class LIST_record_week final : public ListOf<Row> {
public:
    explicit LIST_record_week(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_record_week", .extent = kWeekRow, .cols = kWeekColumns, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override {
        showSlot(ui, row, true);
        const int type = row.integer("type");
        const int day = row.integer("day");
        showDayState(ui, type, day);
        // The handlers capture copies of type and day, because the row is a reference that is only
        // good for this call.
        ui.button("bt_get", [type, day](engine::Vec2) {
              // The reply only opens the rewards; redrawing the cell is left to the screen's
              // subscription to the model's topic.
              InfoRecordFest::getReward(
                  type, day, [](const proto::record_fest_get_reward::Reply& reply) { openRewards(reply.rewards); });
          })->setTapGroup("button_click");
        ui.button("bt_get_disabled", [type, day](engine::Vec2) {
              // Counted at the tap and not when the cell was drawn: day 5 with 3 days signed in
              // gives 2.
              Alert::open(StringUtil::replace(getSrcText("{1}天后可领取"), day - InfoRecordFest::getDays(type)));
          })->setTapGroup("button_click");
    }
};

/// A turn's days, seven to a row.
class LIST_record_month final : public ListOf<Row> {
public:
    explicit LIST_record_month(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_record_month", .extent = kMonthRow, .cols = kMonthColumns, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
        slot->setDrop(itemOf(row));
        ui.component("already")->setDepth(UILayout::kListDepth + 2);
        const int day = row.integer("day");
        // Each branch also undoes what the other one sets, so a cell comes out right whichever
        // state its layout had before.
        if (InfoRecordMonth::getRecord(day) != 0) {
            ui.removeLabelOnFlag("flag_day");
            ui.show("already");
            ui.hide("ok");
            return;
        }
        ui.replaceLabelOnFlag("flag_day", {day},
                              {.size = kDayLabelSize, .color = Style::font3, .align = Style::Align::center});
        ui.hide("already");
        // Marks the days that can be claimed now: with 5 days signed in, an unclaimed day 5 shows
        // it and day 6 does not.
        ui.show("ok", day <= InfoRecordMonth::getDays());
    }
};

/// The login sign-in's days in one row; no screen makes it yet, and its cells take no taps.
class LIST_record_first final : public ListOf<Row> {
public:
    explicit LIST_record_first(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_record_first",
                       .extent = kFirstCell,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& row, int) override {
        showSlot(ui, row, false);
        showDayState(ui, row.integer("type"), row.integer("day"));
    }
};

// ---- The week

void FRAME_record_week::open(Callback<void()> onClose) {
    PopManager::open(make<FRAME_record_week>(std::nullopt), {.onClose = std::move(onClose)});
}

// A given layout name means that the page sits inside another window, so no pop-up type is passed
// on. Without one, the screen uses its own layout and is a pop-up.
FRAME_record_week::FRAME_record_week(const std::optional<std::string>& uiName, const ActvTabData&)
    : ActvPage(uiName.value_or("frame_record_week"), uiName ? std::nullopt : std::optional<BIG_TYPE>(BIG_TYPE::POP)) {}

void FRAME_record_week::initUI() {
    blockTouches("bg");
    // The layout decides whether there is a close button, since one used as a page may have none.
    if (hasComponent("close_pb")) closeButton();
    // The banner fills the shape of "pic_mask", dimmed.
    const auto banner = createPicOnFlag("pic_mask", IconManager::getCampaignPic("record_week_bg"), SCALE_TYPE::FILL);
    if (banner) banner->setColor(kBannerTint);
    list_ = createListOnFlag<LIST_record_week>("flag_list");
    // Comes last because refresh() writes to list_, which must exist by then.
    refresh();
}

void FRAME_record_week::subscribe() {
    ManagerInfo::onDataChange(this, InfoRecordFest::kTopic, [this] { refresh(); });
}

void FRAME_record_week::refresh() {
    list_->setItems(InfoRecordFest::getList(InfoRecordFest::WEEK), true);
}

// ---- The month

void FRAME_record_month::open(Callback<void()> onClose) {
    PopManager::open(make<FRAME_record_month>(std::nullopt), {.onClose = std::move(onClose)});
}

FRAME_record_month::FRAME_record_month(const std::optional<std::string>& uiName, const ActvTabData&)
    : ActvPage(uiName.value_or("frame_record_month"), uiName ? std::nullopt : std::optional<BIG_TYPE>(BIG_TYPE::POP)) {}

void FRAME_record_month::initUI() {
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    list_ = createListOnFlag<LIST_record_month>("flag_list");
    // The list's own tap is put in the mute group, because onDay() decides which taps call
    // "button_click".
    list_->setTapGroup("list_click_mute");
    list_->addTap([this](const auto& tap) { onDay(tap.data.integer("day"), tap.data); });
    refresh();
    // The present turn is already on the list when the model is asked about the next one.
    InfoRecordMonth::checkNextTurn();
}

void FRAME_record_month::subscribe() {
    ManagerInfo::onDataChange(this, InfoRecordMonth::kTopic, [this] { refresh(); });
}

void FRAME_record_month::refresh() {
    list_->setItems(InfoRecordMonth::getList(), true);
}

// Only a day that is reached and unclaimed sends a request; the others show what the day gives.
// With 3 days signed in, a tap on an unclaimed day 2 claims it, and a tap on day 4 opens the
// item's details.
void FRAME_record_month::onDay(int day, const Row& row) {
    // A claimed day returns before "button_click" is called, so that group is not triggered for
    // it.
    if (InfoRecordMonth::getRecord(day) != 0) return DropManager::popDetail(itemOf(row));
    UIManager::callTapGroup("button_click");
    if (day > InfoRecordMonth::getDays()) return DropManager::popDetail(itemOf(row));
    InfoRecordMonth::getReward(day,
                               [](const proto::record_month_get_reward::Reply& reply) { openRewards(reply.rewards); });
}

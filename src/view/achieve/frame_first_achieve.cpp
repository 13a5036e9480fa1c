/*
 * Combines sheet rows with the progress, claims and purchases kept by InfoFirstAchieve and
 * InfoOrder. selectedDay_ is the state that the tabs, the target list and the pack share, and
 * onDay() changes it before asking for a redraw. refresh() redraws the day part first and then the
 * point track, including the paid unlock. Pack slots and track markers are made anew on each
 * redraw, so they are kept in vectors that let the next redraw remove them. Taps ask the models to
 * claim or order, and the topics set in subscribe() bring the new state back to the screen.
 */
#include "view/achieve/frame_first_achieve.h"

#include "model/achieve/info_first_achieve.h"
#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/wild/frame_wild.h"
#include "world/map/camp_utils.h"
#include "world/unit/player.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kFirstCellHeight = 147;
constexpr double kDayWidth = 130;
constexpr double kSlotGap = 5;
constexpr double kMarkerLift = 5;
// The opacities run from 0 to 255, where 255 is fully visible.
constexpr double kCellOpacity = 200;
constexpr double kArrowOpacity = 150;
constexpr double kLockedDayOpacity = 50;
constexpr double kMarkOpacity = 100;
constexpr double kUnselectedDotOpacity = 150;
constexpr double kDotScale = 0.8;
constexpr double kProgressSize = 24;
constexpr double kDayLeftSize = 24;
constexpr double kInfoSize = 20;
constexpr double kWildFadeInFrames = 15;
constexpr double kWildFadeOutFrames = 30;
// What follows the '#' in a location that leads to the wild map; goBuilding() compares against it.
constexpr const char* kWildLocation = "1";

rewardInfo itemOf(const Row& row, std::string_view idColumn, std::string_view numColumn) {
    return {DropType::ITEM, ItemCount{row.integer(idColumn), row.integer64(numColumn)}};
}

std::string itemIcon(const Row& row) {
    return IconManager::getIcon("image/pic/item/icon/" + row.text("pic") + ".png");
}

// A reply without rewards opens no popup.
void showRewards(const std::vector<proto::serverReward>& rewards) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("获得奖励"));
}

/// The day's pack: of several rows for one day, the one with the highest id.
Row packOf(int day) {
    Row found;
    // Each row overwrites the one before, so the last in the list stays. A day without rows gives
    // back an empty Row.
    for (const Row& row : CsvParser::getCsvList("first_achieve_gift", {.filters = {{"day", day}}})) found = row;
    return found;
}

// A snapshot taken by refreshDays(). The current day is repeated in each tab so that a cell can
// tell by itself whether its day is unlocked.
struct DayTab {
    int day = 0;
    int currDay = 0;
    bool open = false;
    bool selected = false;
};

}

/// The selected day's targets, two to a row.
class LIST_first_achieve final : public ListOf<Row> {
public:
    explicit LIST_first_achieve(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_first_achieve", .extent = kFirstCellHeight, .cols = 2, .isBounc = false}) {}

    // The pointer is not owned. Until it is set, the go buttons of the cells do nothing.
    void setParent(FRAME_first_achieve* parent) { parent_ = parent; }

private:
    // Remembers on the cell's layout that the bar was made, so that filling the cell again does
    // not add a second one.
    struct Made {
        bool bar = false;
    };

    void onCellInit(UILayout& ui, const Row& row, int) override {
        const auto [count, num, rewarded] = InfoFirstAchieve::getProgress(row.id());
        const bool complete = count >= num;
        const std::string location = row.text("location");
        ui.component("bg")->setOpacity(kCellOpacity);
        ui.createLabelOnFlag("flag_desc", row.text("desc"),
                             {.align = Style::left, .valign = Style::vtop, .wrap = true});
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
        slot->setDrop(itemOf(row, "reward_id_1", "reward_num_1"));
        slot->setAlwaysShowNumber(true);
        slot->setDetailEnabled(true);
        ui.hide("bt_get_disabled");
        // These three exclude one another: claimed, ready to claim, and unfinished with a place to
        // go. An unfinished target without a location shows none of them, only its progress.
        ui.show("label_already", rewarded);
        ui.show("bt_get", complete && !rewarded);
        ui.show("bt_go", !complete && !rewarded && !location.empty());
        ui.replaceLabelOnFlag("flag_progress", {count, num}, {.size = kProgressSize});
        if (!std::exchange(ui.attachment<Made>().bar, true)) ui.createBarByTag("bar", Style::bar1);
        // A target number of 0 is reached at once, and its bar is full.
        ui.setBarProgressByTag("bar", num > 0 ? static_cast<double>(count) / static_cast<double>(num) : 1.0);
        // Copied out because the button's callback runs after this call has ended, while row is
        // only a reference. The location is captured by value for the same reason.
        const int id = row.id();
        ui.button("bt_get", [id](engine::Vec2) {
              InfoFirstAchieve::getReward(id, [](const auto& reply) { showRewards(reply.rewards); });
          })->setTapGroup("button_click");
        ui.button("bt_go", [this, location](engine::Vec2) {
              if (parent_) parent_->goBuilding(location);
          })->setTapGroup("button_click");
    }

    FRAME_first_achieve* parent_ = nullptr;
};

/// A tab for each day; the position is the day.
class LIST_first_achieve_day final : public ListOf<DayTab> {
public:
    explicit LIST_first_achieve_day(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_first_achieve_day",
                       .extent = kDayWidth,
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const DayTab& tab, int) override {
        // Called directly because the day's name and the highlight are drawn only there, and a
        // newly filled cell needs them too.
        onCellSelected(ui, tab, tab.selected, false);
        const bool unlocked = tab.day <= tab.currDay;
        // With cascading on, the low opacity of a locked day dims the parts of the tab along with
        // it.
        ui.setCascadeOpacity(true);
        ui.setOpacity(unlocked ? 255 : kLockedDayOpacity);
        ui.component("redot")->setScale(kDotScale);
        // A locked day shows no dot, even if the model counts something for it.
        ui.show("redot", unlocked && InfoFirstAchieve::countRedotDay(tab.day) > 0);
        const int complete = InfoFirstAchieve::getDayProgress(tab.day).complete;
        // The marks are components named bar_1, bar_2 and so on, and the loop stops at the first
        // one that the layout lacks. With 2 complete of 5 marks, bar_1 and bar_2 take the bar
        // colour and bar_3 to bar_5 are gray.
        for (int mark = 1; mark <= InfoFirstAchieve::getDayProgress(tab.day).marks; ++mark) {
            const std::string tag = fmt::format("bar_{}", mark);
            if (!ui.hasComponent(tag)) break;
            ui.show(tag, unlocked);
            ui.component(tag)->setOpacity(kMarkOpacity);
            ui.component(tag)->setColor(mark <= complete ? Style::bar1 : Style::gray);
        }
    }

    void onCellSelected(UILayout& ui, const DayTab& tab, bool selected, bool) override {
        ui.show("bg", selected);
        ui.replaceLabelOnFlag("flag_name", {tab.day}, selected ? LabelStyle{.color = Style::font2} : LabelStyle{});
        ui.component("redot")->setOpacity(selected ? 255 : kUnselectedDotOpacity);
    }
};

void FRAME_first_achieve::open(Callback<void()> onClose) {
    PopManager::open(make<FRAME_first_achieve>(), {.onClose = std::move(onClose)});
}

FRAME_first_achieve::FRAME_first_achieve() : UI_base("frame_first_achieve", BIG_TYPE::POP) {
    const auto days = InfoFirstAchieve::getDay();
    // Starts on the current day, held within 1 and the last day: current 9 with last 7 selects 7,
    // and current 0 selects 1. The outer max keeps the result at 1 even when last is 0.
    selectedDay_ = std::max(1, std::min(days.current, days.last));
}

void FRAME_first_achieve::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_first_achieve>("flag_list");
    list_->setParent(this);
    days_ = createListOnFlag<LIST_first_achieve_day>("flag_day");
    days_->setTapGroup("list_click");
    days_->addTap([this](const auto& tap) { onDay(tap.data.day); });
    tapArea("target_bg", [](engine::Vec2) {
        POP_msg::open(Localization::getLoneText("FRAME_first_achieve_info"), {.size = kInfoSize, .align = Style::left});
    })->setTapGroup("bg_click");
    button("bt_gift", [this](engine::Vec2) {
        // The pack is looked up at the tap, not when the button is made: initUI() sets the button
        // up once, while selectedDay_ changes with the tabs. A pack whose order count is no longer
        // 0 is not ordered again.
        const Row once = CsvParser::getCsvData("once_order", packOf(selectedDay_).integer("once_order"));
        if (InfoOrder::getOnce(once.id()) == 0) InfoOrder::order(once);
    })->setTapGroup("button_click");
    button("bt_pay", [](engine::Vec2) {
        if (!InfoFirstAchieve::isPaid()) InfoOrder::order(CsvParser::getCsvData("first_reward", 1));
    })->setTapGroup("button_click");
    // Greyed while payments are closed, but still tapped: the order model refuses with its own message.
    if (!global.pay_open) {
        Shader::gray(component("bt_gift"));
        Shader::gray(component("bt_pay"));
    }
}

void FRAME_first_achieve::refresh() {
    refreshDays();
    refreshTrack();
}

void FRAME_first_achieve::subscribe() {
    // Both topics lead to the same full redraw, because progress and purchases each affect several
    // parts: the unlock, for one, changes the pay button as well as the whole paid line of
    // markers.
    for (const DataTopic& topic : {InfoFirstAchieve::kTopic, InfoOrder::kTopic})
        ManagerInfo::onDataChange(this, topic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

// With current day 3 and day 2 selected, a tap on 3 switches and redraws, a tap on 5 raises the
// alert, and a tap on 2 passes both tests and does nothing.
void FRAME_first_achieve::onDay(int day) {
    const int current = InfoFirstAchieve::getDay().current;
    if (day != selectedDay_ && day <= current) {
        selectedDay_ = day;
        return refresh();
    }
    if (day > current) {
        Alert::open(getSrcText("日期尚未解锁"));
        // The list moved its highlight to the tapped tab: put it back.
        days_->setSelectedIndex(selectedDay_);
    }
}

void FRAME_first_achieve::refreshDays() {
    const auto [current, last] = InfoFirstAchieve::getDay();
    std::vector<DayTab> tabs;
    // Locked days get a tab too, so positions run from 1 without gaps and the day itself can serve
    // as the selected index below.
    for (int day = 1; day <= last; ++day)
        tabs.push_back({.day = day, .currDay = current, .open = day <= current, .selected = day == selectedDay_});
    days_->setItems(std::move(tabs), true);
    days_->setSelectedIndex(selectedDay_);
    list_->setItems(InfoFirstAchieve::getAchieveList(selectedDay_), true);
    refreshPack();
}

void FRAME_first_achieve::refreshPack() {
    // The gift row supplies the picture and the id of a once_order row; the price, the products
    // and the bought state come from the latter.
    const Row once = CsvParser::getCsvData("once_order", packOf(selectedDay_).integer("once_order"));
    createIconOnFlag("flag_gift", itemIcon(packOf(selectedDay_)), {.fit = SCALE_TYPE::SMALL});
    if (!global.pay_open)
        createLabelOnFlag("flag_rmb_gift", getSrcText("暂未开放"));
    else
        replaceLabelOnFlag("flag_rmb_gift",
                           {InfoOrder::getCost(once.text("rmb_type"), once.id()), InfoOrder::getCurrencyCode()});

    // The old slots are children of the window and must be taken off it, or each redraw would
    // stack new ones on top. exchange() leaves the member empty, ready for the slots made below.
    for (const auto& slot : std::exchange(packSlots_, {})) slot->removeFromParent();
    const auto products = SheetUtil::getColumnList(once, {"product_id", "product_num"}, {"id", "num"});
    const engine::Rect box = flag("flag_gift_reward").rect();
    // The shorter side of the flag's box is used, so the slots are square and fit its height.
    const double side = std::min(box.width, box.height);
    const double count = static_cast<double>(products.size());
    // Centres the row of slots, whose width is all sides plus the gaps between them. Three
    // products with a side of 60 and a gap of 5 take 190, so the first slot starts 95 left of the
    // centre.
    double x = box.center().x - (count * side + kSlotGap * (count - 1)) / 2;
    for (const Row& product : products) {
        const auto slot = make<DropSlot>(engine::Rect{x, box.y, side, side}, "slot_04");
        addChild(slot, UILayout::kListDepth);
        slot->setDrop({DropType::ITEM, ItemCount{product.id(), product.integer64("num")}});
        slot->setAlwaysShowNumber(true);
        slot->setDetailEnabled(true);
        packSlots_.push_back(slot);
        x += side + kSlotGap;
    }
    expose("pack", packSlots_);

    const bool bought = InfoOrder::getOnce(once.id()) > 0;
    show("bt_gift", !bought);
    show("bt_gift_already", bought);
    // Has to come after the price label is set above, so that a bought pack ends up without a
    // price.
    if (bought) removeLabelOnFlag("flag_rmb_gift");
}

void FRAME_first_achieve::refreshTrack() {
    for (const auto& marker : std::exchange(markers_, {})) marker->removeFromParent();
    const auto rows = CsvParser::getCsvList("first_achieve_reward");
    // The last row is taken as the end of the track, so the sheet must list its points in
    // ascending order. An empty sheet gives an end of 0, which the code below treats as a full
    // bar.
    const double end = rows.empty() ? 0 : rows.back().number("point");
    const std::int64_t total = InfoFirstAchieve::getTargetPoint();
    // The bar is made once for the life of the window, though this method runs on each redraw.
    if (!std::exchange(hasBar_, true)) createBarByTag("count_bar");
    // A total of 30 on a track ending at 120 fills a quarter. A total beyond the end is clamped to
    // a full bar, and the label below caps the number in the same way.
    setBarProgressByTag("count_bar", end > 0 ? std::clamp(static_cast<double>(total) / end, 0.0, 1.0) : 1.0);
    replaceLabelOnFlag("flag_count", {std::min(static_cast<std::int64_t>(end), total), static_cast<std::int64_t>(end)},
                       {.color = Style::font3});
    placeMarkers(false, end, total);
    placeMarkers(true, end, total);
    expose("markers", markers_);
    replaceLabelOnFlag("flag_target_day", {InfoFirstAchieve::getTargetDayLeft()},
                       {.size = kDayLeftSize, .color = Style::font3});
    refreshPaidUnlock();
}

// Puts one marker per sheet row on either the free or the paid line. It appends to markers_, so
// refreshTrack() clears the old ones before calling it for both lines.
void FRAME_first_achieve::placeMarkers(bool isPaid, double end, std::int64_t total) {
    const engine::Rect line = flag(isPaid ? "flag_paid_reward" : "flag_target_reward").rect();
    const bool bought = InfoFirstAchieve::isPaid();
    for (const Row& row : CsvParser::getCsvList("first_achieve_reward")) {
        const auto marker = make<UILayout>("com_first_achieve_reward");
        const double point = row.number("point");
        marker->setPosition(line.x + (end > 0 ? line.width * point / end : 0) - marker->width / 2,
                            line.y - kMarkerLift);
        addChild(marker, UILayout::kListDepth);
        const bool claimed =
            isPaid ? bought && InfoFirstAchieve::getPaidRecord(row.id()) : InfoFirstAchieve::getRecord(row.id());
        // The record alone, without the purchase test that claimed applies on the paid line. It
        // decides the highlight, the red dot and what a tap does.
        const bool bitClear =
            !(isPaid ? InfoFirstAchieve::getPaidRecord(row.id()) : InfoFirstAchieve::getRecord(row.id()));
        const bool reached = static_cast<double>(total) >= point;
        // The layout carries both arrows, and each line removes the one it does not use. Paid
        // markers are also tinted gray as a whole until the unlock is bought.
        if (isPaid) {
            marker->setCascadeColor(true);
            marker->setColor(bought ? Style::white : Style::gray);
            marker->removeComponentByTag("arrow");
            marker->component("up_arrow")->setOpacity(kArrowOpacity);
        } else {
            marker->removeComponentByTag("up_arrow");
            marker->component("arrow")->setFlippedY(true);
            marker->component("arrow")->setOpacity(kArrowOpacity);
        }
        const auto slot = marker->widgetOnFlag<DropSlot>("flag_icon", "slot_04");
        slot->setDrop(isPaid ? itemOf(row, "pay_reward_id_1", "pay_reward_num_1")
                             : itemOf(row, "reward_id_1", "reward_num_1"));
        slot->setAlwaysShowNumber(true);
        // Lifted above the depth used for list content, with the red dot one step higher still so
        // that it is drawn over both overlays.
        for (const char* tag : {"selected", "already"}) marker->component(tag)->setDepth(UILayout::kListDepth + 1);
        marker->component("redot")->setDepth(UILayout::kListDepth + 2);
        marker->show("already", claimed);
        // A paid reward that is reached but not yet unlocked is highlighted without a red dot: the
        // dot is kept for what can be claimed now.
        marker->show("selected", bitClear && reached);
        marker->show("redot", bitClear && reached && (!isPaid || bought));
        // Made invisible but kept in place, as it is still the marker's tap area.
        marker->component("bg")->setOpacity(0);
        // The row is captured by value because the callback outlives the loop. The lambda's
        // claimed is the bare record, not the local variable of that name, and like reached it
        // holds the state of the last redraw.
        marker
            ->tapArea("bg", [this, row, isPaid, claimed = !bitClear,
                             reached](engine::Vec2) { onMarker(row, isPaid, claimed, reached); })
            ->setTapGroup("slot_click");
        markers_.push_back(marker);
    }
}

void FRAME_first_achieve::onMarker(const Row& row, bool isPaid, bool claimed, bool reached) {
    // Checked before the purchase, so a paid reward that is not reached yet can be inspected
    // without the unlock. Claimed ones show their details too instead of being asked for again.
    if (claimed || !reached) {
        return DropManager::popDetail(isPaid ? itemOf(row, "pay_reward_id_1", "pay_reward_num_1")
                                             : itemOf(row, "reward_id_1", "reward_num_1"));
    }
    if (!isPaid)
        return InfoFirstAchieve::getTargetReward(row.id(), [](const auto& reply) { showRewards(reply.rewards); });
    // The parameter isPaid only tells which line the marker is on; this call asks the model, at
    // the moment of the tap, whether the unlock has been bought.
    if (!InfoFirstAchieve::isPaid()) return Alert::open(getSrcText("请先解锁额外奖励"));
    InfoFirstAchieve::getTargetPaidReward(row.id(), [](const auto& reply) { showRewards(reply.rewards); });
}

void FRAME_first_achieve::refreshPaidUnlock() {
    // The same row that the pay button orders in initUI(), so the price shown is that of the order
    // placed.
    const Row unlock = CsvParser::getCsvData("first_reward", 1);
    createIconOnFlag("flag_pay", itemIcon(unlock), {.fit = SCALE_TYPE::SMALL});
    if (!global.pay_open)
        createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
    else
        replaceLabelOnFlag("flag_rmb_cost",
                           {InfoOrder::getCost(unlock.text("rmb_type"), unlock.id()), InfoOrder::getCurrencyCode()});
    const bool bought = InfoFirstAchieve::isPaid();
    show("bt_pay", !bought);
    show("bt_pay_already", bought);
    // As with the pack, the label is removed last because the lines above set it on each redraw.
    if (bought) removeLabelOnFlag("flag_rmb_cost");
}

void FRAME_first_achieve::goBuilding(const std::string& location) {
    if (!Player::current) return;
    if (location.starts_with('#')) {
        // Only "#1" leads anywhere; another location starting with '#' leaves the window open and
        // does nothing.
        if (location.substr(1) != kWildLocation) return;
        Sound::playMusic("overworld");
        PopManager::close();
        // The wild map is opened only once the mask has reached full opacity after 15 frames, so
        // the switch happens out of sight. The second mask then fades to 0 over 30 frames and
        // reveals it.
        POP_mask::open(kWildFadeInFrames, 255, {.onComplete = [] {
                           FRAME_wild::open();
                           POP_mask::open(kWildFadeOutFrames, 0);
                       }});
        return;
    }
    // The window closes only when the walk is accepted; otherwise it stays open for another
    // choice.
    if (!CampUtils::goBuilding(Cell::parse(location).integer())) return;
    closeSelf();
}

/*
 * Draws a week of sign-in rewards and the pop-up that buys back a missed day. The page reads its
 * state from InfoActvRecord by actvID_: a change on the record's topic runs refresh, which hands
 * the award list to the strip, and the strip asks the model how to mark a cell. A tap returns to
 * the page, which claims a signed day itself and passes a missed day that has a price to the
 * second pop-up. Claim replies show the rewards but redraw no marks; those follow from the next
 * data change.
 */
#include "view/actv/frame_actv_sign.h"

#include "model/actv/info_actv.h"
#include "model/drop/drop_manager.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/actv/actv_picture.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"
#include "view/item/list_item_detail.h"

#include <cmath>
#include <memory>

using Localization::getSrcText;

namespace {

constexpr double kDayLabelSize = 20;
/// The make-up mark lies across the day.
constexpr double kRecoverTurn = -45;
/// The unique description's block grows with its text, less this; the description shrinks by the text and this.
constexpr double kUniqueSpace = 20;
constexpr double kDescSpacing = 10;

rewardInfo actvSignItemOf(const proto::actvRecordItem& entry) {
    return {DropType::ITEM, ItemCount{static_cast<int>(*entry.id), entry.num}};
}

// With no rewards nothing opens and onClose does not run, since it travels with the reward pop-up.
void openRewards(const std::vector<proto::serverReward>& rewards, Callback<void()> onClose = {}) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, std::move(onClose), getSrcText("签到奖励"));
}

}

/// A day a cell, seven across the strip; the position is the day.
class LIST_sign_week final : public ListOf<InfoActvRecord::DayAward> {
public:
    // The cell width is rounded down so that the week never outgrows the box: with seven days, a
    // box 710 wide gives cells of 101, 707 together.
    explicit LIST_sign_week(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_sign_week",
                       .extent = std::floor(box.width / InfoActvRecord::DAYS),
                       .direction = ListDirection::DIRECTION_HORIZONTAL,
                       .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const InfoActvRecord::DayAward& award, int day) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
        slot->setAlwaysShowNumber(true);
        slot->setDrop(actvSignItemOf(award.item));
        ui.component("already")->setDepth(UILayout::kListDepth + 2);
        // Refresh can draw a cell again in a new state, so the marks start hidden and the branches
        // below show what applies.
        for (const char* tag : {"ok", "flag_buqian", "bg_buqian", "already"}) ui.hide(tag);
        const int actvID = static_cast<int>(*award.config->actv_id);
        // The order of the tests picks the mark. A claimed day loses its number, a signed but
        // unclaimed one shows "ok", and a day up to today that is neither gets the make-up mark if
        // its config allows it. With today as 4 and day 2 missed, day 2 is marked and day 5 keeps
        // its bare number.
        if (InfoActvRecord::checkRewarded(actvID, day)) {
            ui.removeLabelOnFlag("flag_day");
            ui.show("already");
            return;
        }
        ui.replaceLabelOnFlag("flag_day", {day},
                              {.size = kDayLabelSize, .color = Style::font3, .align = Style::Align::center});
        if (InfoActvRecord::checkSign(actvID, day)) return ui.show("ok");
        if (day <= InfoActvRecord::getCurrentDay(actvID) && award.config->is_recover == 1) {
            ui.show("bg_buqian");
            ui.show("flag_buqian");
            ui.component("flag_buqian")->setRotation(kRecoverTurn);
            ui.component("flag_buqian")->setDepth(UILayout::kListDepth + 1);
        }
    }
};

// ---- The page

void FRAME_actv_sign::open(const std::optional<std::string>& uiName, const ActvTabData& data,
                           Callback<void()> onClose) {
    PopManager::open(make<FRAME_actv_sign>(uiName, data), {.onClose = std::move(onClose)});
}

FRAME_actv_sign::FRAME_actv_sign(const std::optional<std::string>& uiName, const ActvTabData& data)
    : ActvPage(uiName.value_or("frame_sign_week"), uiName ? std::nullopt : std::optional<BIG_TYPE>(BIG_TYPE::POP)),
      actvID_(data.actv_id) {}

void FRAME_actv_sign::initUI() {
    blockTouches("bg");
    // The caller may name the layout, so the close button is wired just where the layout has one.
    if (hasComponent("close_pb")) closeButton();
    list_ = createListOnFlag<LIST_sign_week>("flag_list");
    list_->setTapGroup("list_click");
    list_->addTap([this](const auto& tap) { onDay(tap.index, tap.data); });
    showPicture();
    // The sign goes out within a second of a new day, for as long as the page lives.
    addEnterFrame("trySignLoop", [second = std::make_shared<double>(std::floor(Time::time()))](double) {
        const double now = std::floor(Time::time());
        if (now == *second) return;
        *second = now;
        InfoActvRecord::trySign();
    });
    // The loop above first signs when the second changes, so one attempt is made right here.
    InfoActvRecord::trySign();
    refresh();
}

void FRAME_actv_sign::subscribe() {
    ManagerInfo::onDataChange(this, InfoActvRecord::kTopic, [this] { refresh(); });
}

void FRAME_actv_sign::resetData(const ActvTabData& data) {
    // The id changes first because showPicture and refresh both read it. The tap handler reads it
    // at the tap and needs no rewiring.
    actvID_ = data.actv_id;
    showPicture();
    refresh();
}

void FRAME_actv_sign::refresh() {
    if (getFlagByTag("flag_title")) createLabelOnFlag("flag_title", InfoActv::getName(actvID_), {.noLocal = true});
    list_->setItems(InfoActvRecord::getAwardList(actvID_), true);
}

/// The sign-in's own picture; one that comes after the page has turned to another activity is dropped.
void FRAME_actv_sign::showPicture() {
    const InfoActvRecord::Record record = InfoActvRecord::getData(actvID_);
    const std::string url = record ? Localization::getTextByLang(*record->pic) : std::string();
    ActvPicture::show(*this, url, {.depth = UILayout::kLabelDepth - 1});
}

void FRAME_actv_sign::onDay(int day, const InfoActvRecord::DayAward& award) {
    // A claimed or future day has nothing to take, so the tap shows the item. Past this test the
    // day is unclaimed and not later than today.
    const int current = InfoActvRecord::getCurrentDay(actvID_);
    if (InfoActvRecord::checkRewarded(actvID_, day) || day > current)
        return DropManager::popDetail(actvSignItemOf(award.item));
    // The reply handler captures nothing of the page, so it works whether or not the page is still
    // open.
    if (InfoActvRecord::checkSign(actvID_, day)) {
        InfoActvRecord::getReward(
            day, actvID_, false, [](const proto::actv_record_get_reward::Reply& reply) { openRewards(reply.rewards); });
        return;
    }
    // Days count from 1 and costs from 0, so day 3 takes cost entry 2. The length test keeps at()
    // from throwing; a day beyond the cost list falls through to the item's details.
    if (award.config->is_recover == 1 && day <= std::ssize(*award.config->cost)) {
        const auto& cost = award.config->cost->at(static_cast<std::size_t>(day - 1));
        FRAME_actv_sign_detail::open({static_cast<int>(*award.item.id), award.item.num},
                                     {static_cast<int>(*cost.id), cost.num}, day, actvID_);
        return;
    }
    DropManager::popDetail(actvSignItemOf(award.item));
}

// ---- The make-up

void FRAME_actv_sign_detail::open(const ItemCount& itemInfo, const ItemCount& costItem, int day, int actvID) {
    PopManager::open(make<FRAME_actv_sign_detail>(itemInfo, costItem, day, actvID));
}

FRAME_actv_sign_detail::FRAME_actv_sign_detail(const ItemCount& itemInfo, const ItemCount& costItem, int day,
                                               int actvID)
    : UI_base("frame_sign_detail", BIG_TYPE::POP), item_(itemInfo), cost_(costItem), day_(day), actvID_(actvID) {}

void FRAME_actv_sign_detail::initUI() {
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    costList_ = createListOnFlag<CostListH>("flag_cost");
    costList_->setItems({cost_});
    const auto name = InfoItem::getNameDisplay(item_.base_id);
    createLabelOnFlag("flag_name", name.name, {.color = name.color, .noLocal = true});
    widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::ITEM, item_});
    // Runs before the description list is created because it may shorten "flag_desc", the space
    // for the description.
    showUnique();
    const auto desc = LIST_item_detail::createOn(*this);
    desc->setSpace(kDescSpacing, kDescSpacing);
    desc->describe(CsvParser::getCsvData("item", item_.base_id));
    button("bt_get", [this](engine::Vec2) { claim(); })->setTapGroup("button_click");
}

void FRAME_actv_sign_detail::subscribe() {
    // Keyed by the cost item's id, so the price row is redrawn for that item's changes.
    ManagerInfo::onDataChange(this, InfoItem::kTopic, TextId(cost_.base_id), [this] { costList_->setItems({cost_}); });
}

void FRAME_actv_sign_detail::showUnique() {
    const std::string unique = CsvParser::getCsvData("item", item_.base_id).text("unique_desc");
    if (unique.empty()) return hide("unique_bg");
    show("unique_bg");
    const auto label = createLabelOnFlag("flag_unique", unique, {.wrap = true, .noLocal = true});
    const double height = label->getContentSize().height;
    const auto block = component("unique_bg");
    // With text 60 high, the block grows by 60 - 20 = 40 and the description flag loses 60 + 20 =
    // 80. Both steps start from the present sizes, so a second run would add up.
    block->setContentSize({block->getContentSize().width, block->getContentSize().height + height - kUniqueSpace});
    UIFlag& desc = flag("flag_desc");
    desc.height -= height + kUniqueSpace;
}

void FRAME_actv_sign_detail::claim() {
    if (!InfoItem::checkCost({cost_})) return Alert::open(getSrcText("消耗物品不足"));
    // The reference to this pop-up passes from the reply handler into the reward pop-up's close
    // callback, so closeTo runs once the player has closed the rewards.
    InfoActvRecord::getReward(day_, actvID_, true,
                              [self = refOf(this)](const proto::actv_record_get_reward::Reply& reply) {
                                  openRewards(reply.rewards, [self] { PopManager::closeTo(self); });
                              });
}

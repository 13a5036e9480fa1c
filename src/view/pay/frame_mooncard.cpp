/*
 * Draws the store offers of the month card and the season card, as popups or as two parts of one
 * hub page. The texts, rewards and perks come from the card's row in "rmb_member", while the days
 * left and the claim state come from InfoOrder. initUI draws what stays fixed and remembers the
 * days left. Each order notice then redraws the changing part and compares the days, which is how
 * a finished purchase is noticed.
 */
#include "view/pay/frame_mooncard.h"

#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/sound.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"

namespace {

constexpr int kRewards = 3;
// This perk is shown as 1 whatever non-zero value its column holds.
constexpr int kFreeGachaPerk = 5;
// The season card's column for this perk holds the id of a refresh rule and not the number to
// show.
constexpr int kMarketRefreshPerk = 3;
/// The perks that a month card and a season card may have, by their columns "func_" + n.
constexpr int kPerks = 9;

Row cardRow(int id) {
    return CsvParser::getCsvData("rmb_member", id);
}

/// What every card offer shows of its row.
void showCard(UILayout& ui, const Row& card) {
    ui.createLabelOnFlag("flag_name", card.text("name"));
    // The table writes a line break as a backslash followed by an n, which has to become a real
    // one here.
    ui.createLabelOnFlag("flag_desc", StringUtil::replaceAll(card.text("desc"), "\\n", "\n"));
    ui.replaceLabelOnFlag("flag_duration", {card.integer("duration")});
    ui.createIconOnFlag("flag_icon", IconManager::getItemPic(card.text("pic")), {.fit = SCALE_TYPE::SMALL});
}

void showDaysLeft(UILayout& ui, int daysLeft) {
    if (daysLeft > 0) {
        ui.replaceLabelOnFlag("flag_day_left", {daysLeft});
    } else {
        ui.removeLabelOnFlag("flag_day_left");
    }
    ui.show("label_not_yet", daysLeft <= 0);
}

// Takes a rise in the days left as a purchase: 0 to 30 plays the sound and the alert, 30 to 29
// does neither. The remembered value follows a fall too, or a card that ran from 30 down to 0 and
// was bought again for 30 days would go unnoticed.
void celebrate(int& lastDaysLeft, int daysLeft) {
    if (daysLeft > lastDaysLeft) {
        Sound::playSound("gotitem");
        Alert::open(getSrcText("购买成功"));
    }
    lastDaysLeft = daysLeft;
}

/// Buys the card; with `buyClose` the offer and all above it close once the store has answered.
void buyCard(UI_base& offer, int cardID, bool buyClose) {
    Callback<void()> onComplete;
    // The callback holds the offer by bare reference and runs at some later time, hence safeFunc.
    // Without buyClose it stays empty and the offer remains open.
    if (buyClose) onComplete = offer.safeFunc([&offer] { offer.closeSelf(); });
    InfoOrder::order(cardRow(cardID), onComplete);
}

}

void FRAME_mooncard::showPrice(UILayout& ui, const std::string& flagName, const std::string& buttonTag,
                               const Row& offer) {
    if (global.pay_open) {
        ui.replaceLabelOnFlag(flagName,
                              {InfoOrder::getCost(offer.text("rmb_type"), offer.id()), InfoOrder::getCurrencyCode()});
    } else {
        ui.createLabelOnFlag(flagName, getSrcText("暂未开放"));
    }
    // The frame is set in both cases, so a button drawn greyed gets its normal frame back once
    // payment is open.
    if (!buttonTag.empty()) ui.component(buttonTag)->setFrame(global.pay_open ? 1 : 2);
}

// ---- The month card

void FRAME_mooncard::open(bool buyClose) {
    PopManager::open(make<FRAME_mooncard>(buyClose), {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
}

// The layout's name decides the role: the default one makes a popup, while another, such as
// "iframe_mooncard", makes a plain part for a host screen to place.
FRAME_mooncard::FRAME_mooncard(bool buyClose, const std::string& layout)
    : UI_base(layout, layout == "frame_mooncard" ? std::optional(BIG_TYPE::POP) : std::nullopt), buyClose_(buyClose) {}

void FRAME_mooncard::initUI() {
    // The layout of an embedded page may have neither a close button nor a ground of its own.
    if (hasComponent("close_pb")) closeButton();
    if (hasComponent("bg")) blockTouches("bg");
    const Row card = cardRow(InfoOrder::kMoonID);
    showCard(*this, card);
    for (int i = 1; i <= kRewards; ++i) {
        const std::string flagName = fmt::format("flag_reward_{}", i);
        const int item = card.integer(fmt::format("daily_reward_{}", i));
        const int count = card.integer(fmt::format("reward_num_{}", i));
        // An unfilled reward leaves its own flag empty and does not end the loop, so the third is
        // still drawn when the second is missing.
        if (item == 0 || count == 0) continue;
        const auto slot = widgetOnFlag<DropSlot>(flagName, "slot_01");
        slot->setAlwaysShowNumber(true);
        slot->setDrop({DropType::ITEM, ItemCount{item, count}});
        slot->setTapGroup("slot_click");
        // The detail popup is about the item itself, so it gets a count of 1 and not the daily
        // amount.
        slot->addTap([item] { DropManager::popDetail({DropType::ITEM, ItemCount{item, 1}}); });
    }
    showPerks();
    button("bt_buy", [this] { buy(); });
    button("bt_buy_2", [this] { buy(); });
    button("bt_get_reward", [] {
        // moonToday is true while today's reward is still to be claimed. It is asked again on the
        // tap, because the button shows the state of the last refresh.
        if (!InfoOrder::moonToday()) return Alert::open(getSrcText("今日已领取"));
        InfoOrder::getMoonToday({});
    });
    button("bt_get_reward_disabled", [] { Alert::open(getSrcText("今日已领取")); });
    // The starting point for celebrate: opening the offer with 12 days left must not look like a
    // purchase of 12 days.
    lastDaysLeft_ = InfoOrder::getMoonDayLeft();
}

void FRAME_mooncard::showPerks() {
    const Row card = cardRow(InfoOrder::kMoonID);
    for (int n = 1; n <= kPerks; ++n) {
        const std::string flagName = fmt::format("flag_func_{}", n);
        // A layout need not have a place for each perk.
        if (!getFlagByTag(flagName)) continue;
        const std::string value = card.text(fmt::format("func_{}", n));
        if (value.empty() || value == "0") {
            removeLabelOnFlag(flagName);
            continue;
        }
        replaceLabelOnFlag(flagName, {n == kFreeGachaPerk ? "1" : value});
    }
}

// Switches between two sets of controls. Without a card there is the first buy button with its
// price; with one there is the renewal button with its own price, the claim button or its disabled
// twin, and what is left of the card's benefits. Whatever belongs to the other set is cleared,
// since a purchase can change the state while the offer is open.
void FRAME_mooncard::refresh() {
    const Row card = cardRow(InfoOrder::kMoonID);
    const bool active = InfoOrder::inMoon();
    showDaysLeft(*this, InfoOrder::getMoonDayLeft());
    show("bt_get_reward", active && InfoOrder::moonToday());
    show("redot", active && InfoOrder::moonToday());
    show("bt_get_reward_disabled", active && !InfoOrder::moonToday());
    show("bt_buy", !active);
    show("bt_buy_2", active);
    if (active) {
        FRAME_mooncard::showPrice(*this, "flag_cost_2", "bt_buy_2", card);
        removeLabelOnFlag("flag_cost");
        const InfoOrder::MoonSafe safe = InfoOrder::checkMoonSafe();
        replaceLabelOnFlag("label_gacha_left", {InfoOrder::hasFreeGacha() ? 1 : 0});
        replaceLabelOnFlag("label_safe_left", {safe.left, safe.perDay});
    } else {
        FRAME_mooncard::showPrice(*this, "flag_cost", "bt_buy", card);
        removeLabelOnFlag("flag_cost_2");
        removeLabelOnFlag("label_gacha_left");
        removeLabelOnFlag("label_safe_left");
    }
}

void FRAME_mooncard::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] {
        // The redraw comes first, so that the alert opens over an offer which already shows the
        // new days.
        refresh();
        celebrate(lastDaysLeft_, InfoOrder::getMoonDayLeft());
    });
}

void FRAME_mooncard::buy() {
    buyCard(*this, InfoOrder::kMoonID, buyClose_);
}

// ---- The season card

void FRAME_seasoncard::open(bool buyClose) {
    PopManager::open(make<FRAME_seasoncard>(buyClose), {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = 100});
}

FRAME_seasoncard::FRAME_seasoncard(bool buyClose, const std::string& layout)
    : UI_base(layout, layout == "frame_seasoncard" ? std::optional(BIG_TYPE::POP) : std::nullopt), buyClose_(buyClose) {
}

void FRAME_seasoncard::initUI() {
    if (hasComponent("close_pb")) closeButton();
    if (hasComponent("bg")) blockTouches("bg");
    const Row card = cardRow(InfoOrder::kSeasonID);
    showCard(*this, card);
    const auto slot = widgetOnFlag<DropSlot>("flag_item", "slot_01");
    const ItemCount product{card.integer("product_id1"), card.integer("product_num1")};
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, product});
    slot->setTapGroup("slot_click");
    slot->addTap([product] { DropManager::popDetail({DropType::ITEM, product}); });
    // The price and the perks are drawn once here; refresh redraws the days left and nothing else.
    FRAME_mooncard::showPrice(*this, "flag_cost", "bt_buy", card);
    showPerks();
    button("bt_buy", [this] { buyCard(*this, InfoOrder::kSeasonID, buyClose_); });
    lastDaysLeft_ = InfoOrder::getSeasonDayLeft();
}

void FRAME_seasoncard::showPerks() {
    const Row card = cardRow(InfoOrder::kSeasonID);
    for (int n = 1; n <= kPerks; ++n) {
        const std::string flagName = fmt::format("flag_func_{}", n);
        if (!getFlagByTag(flagName)) continue;
        // Text that is no number counts as a perk the card lacks, the same as 0.
        const auto value = toNumber(card.text(fmt::format("func_{}", n)));
        if (!value || *value == 0) {
            removeLabelOnFlag(flagName);
            continue;
        }
        // For the market perk the column's value selects a refresh rule, and one less than that
        // rule's highest count is shown: a highest count of 6 gives 5.
        const int shown = n == kMarketRefreshPerk ? RefreshManager::get(static_cast<int>(*value), 1).highestTimes - 1
                                                  : static_cast<int>(*value);
        replaceLabelOnFlag(flagName, {shown});
    }
}

void FRAME_seasoncard::refresh() {
    showDaysLeft(*this, InfoOrder::getSeasonDayLeft());
}

void FRAME_seasoncard::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] {
        refresh();
        celebrate(lastDaysLeft_, InfoOrder::getSeasonDayLeft());
    });
}

// ---- Both, as a page of the campaign hub

FRAME_moon_season::FRAME_moon_season() : UI_base("iframe_moon_season") {}

void FRAME_moon_season::initUI() {
    // Both cards are built with buyClose off, so a purchase leaves the hub page as it is.
    const auto moon = make<FRAME_mooncard>(false, "iframe_mooncard");
    createNodeOnFlag("flag_moon", moon);
    expose("flag_moon", moon);
    const auto season = make<FRAME_seasoncard>(false, "iframe_seasoncard");
    createNodeOnFlag("flag_season", season);
    expose("flag_season", season);
}

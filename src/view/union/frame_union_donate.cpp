/*
 * Lets the player give items to the guild, from the list of accepted items to the pop-up that sets
 * the amount. A tap on a row's button goes to startDonation, which works out the allowed range and
 * opens the pop-up; its confirmation comes back through a callback that sends the donation. The
 * screen does not count the gift itself: it redraws when InfoUnion::kTopic reports a change. Range
 * limits are whole multiples of the step, and the pop-up relies on that when it rounds.
 */
#include "view/union/frame_union_donate.h"

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/item_lists.h"
#include "view/item/frame_item_detail.h"
#include "world/clip/clip_on_map.h"

#include <algorithm>

namespace {

constexpr double kDonateRowHeight = 86;
constexpr double kTopMargin = 3;
constexpr double kShadowOpacity = 100;
constexpr double kMineSize = 24;

/// The pop-up's three icons: what is given, the fund it becomes, and the donor's coin.
struct IconFlags {
    const char* icon;
    const char* shadow;
};
constexpr IconFlags kGivenIcon{"flag_icon_1", "flag_shadow_1"};
constexpr IconFlags kFundIcon{"flag_icon_2", "flag_shadow_2"};
constexpr IconFlags kCoinIcon{"flag_icon_3", "flag_shadow_3"};

Row resourceRow(int itemID) {
    return CsvParser::getCsvData("union_resource", itemID);
}

int configItem(const char* key) {
    return InfoUnion::getConfig(key).integer();
}

/// The icon and its black shadow.
void showItemIcon(UILayout& ui, const std::string& iconFlag, const std::string& shadowFlag, int itemID) {
    const std::string picture = IconManager::getItemIcon(itemID);
    // The shadow is the same picture, tinted black and made partly transparent, on a flag of its
    // own.
    if (const auto shadow = ui.createIconOnFlag(shadowFlag, picture, {.fit = SCALE_TYPE::FILL})) {
        shadow->setColor(Style::black);
        shadow->setOpacity(kShadowOpacity);
    }
    ui.createIconOnFlag(iconFlag, picture, {.fit = SCALE_TYPE::FILL});
}

void donateOne(int itemID, std::int64_t amount) {
    // Told only once the server took it: a refused donation has its own toast.
    InfoUnion::donate({{itemID, amount}}, [](const auto&) { Alert::open(getSrcText("捐献成功")); });
}

}

// ---- The list

LIST_union_donate::LIST_union_donate(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_union_donate", .extent = kDonateRowHeight, .topSpace = kTopMargin}) {}

void LIST_union_donate::setUp() {
    ListOf::setUp();
    setSelectEnabled(true);
    // The tap is taken for the whole cell, and tapCell finds out which part was hit.
    addTap([this](const Event& tap) { tapCell(tap); });
}

void LIST_union_donate::onCellInit(UILayout& ui, const Item& entry, int) {
    const Row row = resourceRow(entry.base_id);
    const std::int64_t today = FRAME_union_donate::todayOf(entry);
    const std::int64_t most = row.integer64("daily_max");
    // Invisible, but tapCell still uses its area as the place that opens the item's detail.
    ui.component("block")->setOpacity(0);
    showItemIcon(ui, "flag_icon", "flag_shadow", entry.base_id);
    ui.createBarByTag("count_bar");
    // 30 given of 120 fills a quarter, and 150 of 120 is held at full. A limit of 0 or less also
    // shows a full bar, which avoids the division.
    ui.setBarProgressByTag("count_bar", most > 0 ? std::clamp(static_cast<double>(today) / most, 0.0, 1.0) : 1.0);
    // The two conditions are opposites, so a row shows either the limit label or the button.
    ui.show("label_max", today >= most);
    ui.show("bt_donate", today < most);
    const LabelStyle highlight{.color = Style::font3};
    ui.replaceLabelGroupOnFlag("flag_today", {{today, highlight}, {StringUtil::simplifyNumber(most), highlight}});
}

/// The donate button when it shows; elsewhere on the item, its detail.
void LIST_union_donate::tapCell(const Event& tap) const {
    const UILayout& cell = *tap.ui;
    const engine::Vec2 point = toScreen(tap.point);
    // The button's area is tested first and ends the tap even while the button is hidden.
    // Otherwise a tap there on an item at its limit would fall through to the detail.
    if (cell.hitTestByComponent("bt_donate", point, true)) {
        if (cell.component("bt_donate")->isVisible()) FRAME_union_donate::startDonation(tap.data.base_id);
        return;
    }
    if (cell.hitTestByComponent("block", point, true)) FRAME_item_detail::open({tap.data.base_id, 0});
}

// ---- The screen

void FRAME_union_donate::open(const Ref<ClipOnMap>& character) {
    const auto screen = make<FRAME_union_donate>();
    // Kept weakly for onClose, which puts the character back to idle if it still exists.
    screen->character_ = character;
    if (character) character->playOnce("open", "opened");
    screen->openBeside(character, 0);
}

std::int64_t FRAME_union_donate::todayOf(const InfoUnion::DonateEntry& entry) {
    if (!entry.info) return 0;
    // A record from before the reset still carries its old count, so the time of the record
    // decides whether that count applies today.
    if (RefreshManager::checkTimePassed(RefreshManager::TYPE::UNION_DONATE, Time::now(), entry.info->create_time))
        return 0;
    return std::max<std::int64_t>(0, entry.info->res_num);
}

// Reads the stock and today's count afresh instead of taking them from the tapped cell. An item
// without an entry in the donate list counts as 0 given today.
void FRAME_union_donate::startDonation(int itemID) {
    const std::int64_t owned = InfoItem::getNum(itemID);
    if (owned <= 0) return Alert::open(getSrcText("资源不足"));
    const Row row = resourceRow(itemID);
    std::int64_t today = 0;
    for (const auto& entry : InfoUnion::getDonateList()) {
        if (entry.base_id == itemID) today = todayOf(entry);
    }
    const std::int64_t remaining = row.integer64("daily_max") - today;
    // At least 1, because the next line divides by it.
    const std::int64_t step = std::max<std::int64_t>(1, row.integer64("scale"));
    // The smaller of stock and remaining allowance, rounded down to whole steps. With 1250 owned,
    // a limit of 1000, 300 given and a step of 200, that is min(1250, 700) = 700, so 600, and the
    // pop-up offers 200 to 600. With 150 owned it is 0, less than one step, and the alert opens
    // instead.
    const std::int64_t most = std::min(owned, remaining) / step * step;
    if (step > most) return Alert::open(getSrcText("材料数量不足"));
    FRAME_union_donate_confirm::open(itemID, {.min = step, .max = most, .step = step},
                                     [itemID](std::int64_t amount) { donateOne(itemID, amount); });
}

void FRAME_union_donate::initUI() {
    coverScreen();
    blockTouches("bg");
    const UIFlag& funds = flag("flag_res");
    funds_ = createListOnFlag<ResourceListH>("flag_res", "cell_union_res", funds.width / 2);
    list_ = createListOnFlag<LIST_union_donate>("flag_list");
}

void FRAME_union_donate::refresh() {
    showFunds();
    list_->setItems(InfoUnion::getDonateList());
    replaceLabelOnFlag("flag_my", {InfoUnion::getMyContribution()}, {.size = kMineSize, .color = Style::font3});
    const int coin = configItem("personal_coin");
    createLabelOnFlag("flag_personal", InfoItem::getNum(coin));
    createIconOnFlag("flag_icon_personal", IconManager::getItemIcon(coin), {.fit = SCALE_TYPE::FILL});
}

void FRAME_union_donate::showFunds() {
    funds_->setItems(InfoUnion::getUnionRes());
}

void FRAME_union_donate::subscribe() {
    // Every change on the topic redraws the whole screen, while the answer to the request below
    // redraws the funds alone.
    ManagerInfo::onDataChange(this, InfoUnion::kTopic, [this](const auto&) { refresh(); });
    InfoUnion::getSelfInfo(safeFunc([this](const auto&) { showFunds(); }));
}

void FRAME_union_donate::onClose() {
    if (const auto character = character_.lock()) character->setAction("idle");
}

// ---- The amount

void FRAME_union_donate_confirm::open(int itemID, Range range, OnConfirm onConfirm) {
    PopManager::open(make<FRAME_union_donate_confirm>(itemID, range, std::move(onConfirm)));
}

// Expects a step of at least 1 and limits that are multiples of it, as startDonation gives. The
// amount starts at the minimum, so confirming at once gives one step.
FRAME_union_donate_confirm::FRAME_union_donate_confirm(int itemID, Range range, OnConfirm onConfirm)
    : UI_base("frame_union_donate_confirm", BIG_TYPE::POP), itemID_(itemID), range_(range),
      onConfirm_(std::move(onConfirm)), amount_(range.min) {}

// Whole-number division drops the rest: 250 at a rate of 100 gives 2.
std::int64_t FRAME_union_donate_confirm::converted(std::int64_t amount, std::int64_t rate) {
    return rate > 0 ? amount / rate : 0;
}

void FRAME_union_donate_confirm::initUI() {
    blockTouches("bg");
    closeButton();
    createLabelOnFlag("flag_hint", "");
    const Row row = resourceRow(itemID_);
    showItemIcon(*this, kGivenIcon.icon, kGivenIcon.shadow, itemID_);
    // The same test on goods_exchange picks the name and the rate in refresh. The two must agree,
    // or the icon would show a different fund from the text.
    const int fund = configItem(row.isSet("goods_exchange") ? "union_res" : "union_coin");
    showItemIcon(*this, kFundIcon.icon, kFundIcon.shadow, fund);
    showItemIcon(*this, kCoinIcon.icon, kCoinIcon.shadow, configItem("personal_coin"));
    createScrollerByTag("bar", "flag_bar", [this](double share, bool) {
        // The slider's share is laid over the range: for 200 to 600, a share of 0.6 gives 240 +
        // 200 = 440, which setAmount rounds down to 400.
        setAmount(static_cast<std::int64_t>((range_.max - range_.min) * share) + range_.min);
    });
    button("bt_add", [this] { setAmount(std::min(amount_ + range_.step, range_.max)); });
    button("bt_minus", [this] { setAmount(std::max(amount_ - range_.step, range_.min)); });
    button("bt_confirm", [this] {
        // The amount is handed over first, while the pop-up and its callback certainly still
        // exist.
        onConfirm_(amount_);
        closeSelf();
    });
}

// Slider and buttons both come through here, so amount_ is always a whole number of steps. The
// refresh then moves the slider to the rounded amount.
void FRAME_union_donate_confirm::setAmount(std::int64_t amount) {
    amount_ = amount / range_.step * range_.step;
    refresh();
}

void FRAME_union_donate_confirm::refresh() {
    const double span = static_cast<double>(range_.max - range_.min);
    // When just one step can be given, minimum and maximum are equal; the slider then stands at 0
    // instead of dividing by zero.
    setScollerProgressByTag("flag_bar", span > 0 ? static_cast<double>(amount_ - range_.min) / span : 0);

    const Row row = resourceRow(itemID_);
    const bool toGoods = row.isSet("goods_exchange");
    const std::int64_t rate = row.integer64(toGoods ? "goods_exchange" : "public_coin_exchange");
    const auto name = [](int itemID) { return CsvParser::getCsvData("item", itemID).text("name"); };
    const LabelStyle highlight{.color = Style::font3};
    replaceLabelGroupOnFlag("flag_desc_1", {{name(itemID_), highlight}, {amount_, highlight}});
    replaceLabelGroupOnFlag("flag_desc_2", {{name(configItem(toGoods ? "union_res" : "union_coin")), highlight},
                                            {converted(amount_, rate), highlight}});
    // Coin and honor are each worked out from the full amount at their own rate, so each rounds
    // down by itself.
    replaceLabelGroupOnFlag("flag_desc_3", {{name(configItem("personal_coin")), highlight},
                                            {converted(amount_, row.integer64("personal_coin_exchange")), highlight}});
    replaceLabelGroupOnFlag("flag_desc_4", {{converted(amount_, row.integer64("honor_exchange")), highlight}});
}

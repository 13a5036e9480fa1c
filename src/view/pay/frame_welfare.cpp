/*
 * Runs a pop-up with up to three tabs, whose pages are built on first use and then kept in pages_.
 * selectTab hides the built pages and calls drawPage, which fetches the current data and fills the
 * page of the chosen tab; a data change or a new day redraws that same page with its scroll offset
 * kept. selected_ is a position in tabs_, while pages_ is keyed by the tab's fixed index, and the
 * two differ when the limited tab is left out. Cells report the new packs that they draw into
 * seen_, and onExit uses this to decide whether the label still counts as new.
 */
#include "view/pay/frame_welfare.h"

#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "model/paygift/info_paygift.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/shader.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/item/frame_item_detail.h"

#include <variant>

using InfoPaygift::Pack;

namespace {

constexpr int kLimitedLabel = 101;
// Bag i reads label kLimitedLabel + i, so the four bags use 102 to 105 and this one is the first
// of them.
constexpr int kFirstBagLabel = 102;
constexpr int kBags = 4;
constexpr int kWelfareProducts = 3;
constexpr double kWelfareCellHeight = 122;
constexpr double kWelfareCellSpace = 5;
constexpr double kWelfareTabHeight = 70;
constexpr double kLongInterval = 60;
constexpr double kTimesSize = 20;
constexpr double kNewNameShift = 28;
constexpr double kWelfareNewScale = 1.1;
constexpr double kHaloTurn = 5;
constexpr double kStep = 0.1;
constexpr double kBagDrop = 100;
constexpr engine::Color kLeft{90, 121, 0};
constexpr engine::Color kNoneLeft{213, 12, 15};
constexpr const std::array kWelfareLimitTypes = {RefreshManager::TYPE::GIFT_SHOP_1, RefreshManager::TYPE::GIFT_SHOP_2,
                                                 RefreshManager::TYPE::GIFT_SHOP_3};

// The first number selects the page and its rules throughout the class, and the last selects the
// icon component, so the two need not match: the bags are tab 3 with icon_4.
const std::array<FRAME_welfare::Tab, 3> kTabs{{{1, "每日特惠", 1}, {2, "限购福利", 2}, {3, "福    袋", 4}}};

/// A daily offer, or a pack of the limited label.
struct WelfareItem {
    std::string rmbType;
    // Used by daily offers, to ask whether the offer is ready. Limited packs leave it at 0 and
    // carry their sales state in pack instead.
    int index = 0;
    Row csv;
    std::optional<Pack> pack;
};

std::vector<ItemCount> welfareProductsOf(const Row& row) {
    std::vector<ItemCount> items;
    for (int i = 1;; ++i) {
        const std::string id = fmt::format("product_id{}", i);
        const std::string num = fmt::format("product_num{}", i);
        // Only a pair with both cells empty ends the list, and the loop has no other bound. With
        // pairs 1 and 2 filled and pair 3 empty, two items come back; a filled pair 4 after that
        // gap would not be read.
        if (row.text(id).empty() && row.text(num).empty()) break;
        items.push_back({row.integer(id), row.integer(num)});
    }
    return items;
}

std::string welfareLimitPrefix(const Row& row) {
    const int type = row.integer("type");
    // Types count from 1 and the array from 0, so type 2 reads GIFT_SHOP_2. A type outside 1 to 3
    // falls back to the general wording.
    if (type >= 1 && type <= std::ssize(kWelfareLimitTypes))
        return RefreshManager::getDesc(kWelfareLimitTypes.at(type - 1));
    return getSrcText("限购");
}

void showRewardsWelfare(const std::vector<proto::serverReward>& rewards, const char* title) {
    if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText(title));
}

/// Whether a limited pack is there to buy; an owned pack is not, as the gift model counts it sold out.
bool isGiftReady(UILayout& ui, const WelfareItem& item) {
    // The caller must have checked that the item has a pack. Besides answering, this function
    // draws the count label.
    const Pack& pack = *item.pack;
    const std::int64_t times = item.csv.integer64("times");
    // A times of 0 means no limit, so there is no count to show. With times 5 and 3 sold, the
    // label reads 2/5 in kLeft; with 5 sold it reads 0/5 in kNoneLeft.
    if (times != 0) {
        const std::int64_t left = times - pack.soldout;
        ui.createUbbOnFlag("flag_times",
                           fmt::format("{} [size={}][color={},{},{}]{}/{}[/color][/size]", welfareLimitPrefix(item.csv),
                                       kTimesSize, (left > 0 ? kLeft : kNoneLeft).r, (left > 0 ? kLeft : kNoneLeft).g,
                                       (left > 0 ? kLeft : kNoneLeft).b, left, times));
    }
    // This test comes after the label, so an owned pack still shows its count even though it
    // cannot be bought.
    if (InfoPaygift::isOwned(item.csv)) return false;
    return times == 0 || pack.soldout < times;
}

class LIST_welfare final : public ListOf<WelfareItem> {
public:
    explicit LIST_welfare(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_welfare", .extent = kWelfareCellHeight + kWelfareCellSpace}) {}

    // Called with the pack's id whenever a cell is filled with a new pack, which tells the owner
    // what has been drawn so far. It may stay unset, as on the daily page.
    Callback<void(int shopID)> onNew;

private:
    void onCellInit(UILayout& ui, const WelfareItem& item, int) override {
        const Row& row = item.csv;
        const bool isGift = row.text("rmb_type") == "gift";
        const bool isNew = isGift && InfoPaygift::isNew(row.id());
        if (isNew && onNew) onNew(row.id());
        ui.show("new", isNew);
        // Cells are filled again and again, so the flag goes back to its place before a possible
        // shift. Without this, the name would move another 28 to the right on each fill.
        ui.flag("flag_name").restore();
        if (isNew) {
            ui.component("new")->setFrame(Localization::isSourceLang() ? 1 : 2);
            Style::makePuyo(ui.component("new"), 1, kWelfareNewScale);
            // The shift has to come before the label is created on this flag, or the name would
            // not make room for the mark.
            ui.flag("flag_name").x += kNewNameShift;
        }
        ui.createLabelOnFlag("flag_name", row.text("goods_name"));
        ui.createIconOnFlag("flag_icon", IconManager::getItemPic(row.text("pic")), {.fit = SCALE_TYPE::SMALL});
        const std::vector<ItemCount> products = welfareProductsOf(row);
        for (int n = 1; n <= kWelfareProducts; ++n) {
            const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_item_{}", n), "slot_01");
            slot->setAlwaysShowNumber(true);
            slot->setVisible(n <= std::ssize(products));
            // Slots without a product are hidden and emptied, so that no drop from the cell's
            // former item remains. Products past the third have no slot here.
            n <= std::ssize(products) ? slot->setDrop({DropType::ITEM, products[n - 1]}) : slot->clearDrop();
        }
        for (const char* tag : {"clock", "sale_bg", "timeout1"}) ui.hide(tag);
        // The count is a rich-text group, which goes through its own removal call; the loop below
        // takes away plain labels.
        ui.removeLabelGroupOnFlag("flag_times");
        for (const char* flagName : {"flag_times", "flag_time_limit", "flag_sale"}) ui.removeLabelOnFlag(flagName);
        if (row.isSet("sale_desc")) {
            ui.createLabelOnFlag("flag_sale", row.text("sale_desc"));
            ui.show("sale_bg");
        }
        // The default matters: a row that is neither daily nor a gift with its pack shows as sold
        // out.
        bool ready = false;
        if (row.text("rmb_type") == "daily") ready = InfoOrder::checkDailyReady(item.index);
        if (isGift && item.pack) ready = isGiftReady(ui, item);
        ui.show("soldout", !ready);
        ui.show("bt_get", ready);
        global.pay_open ? Shader::recover(ui.component("bt_get")) : Shader::gray(ui.component("bt_get"));
        ui.removeLabelOnFlag("flag_rmb_cost");
        // The cost label is already gone at this point, so a sold-out cell shows no price.
        if (!ready) return;
        if (global.pay_open) {
            ui.replaceLabelOnFlag("flag_rmb_cost",
                                  {InfoOrder::getCost(row.text("rmb_type"), row.id()), InfoOrder::getCurrencyCode()});
        } else {
            ui.createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
        }
    }
};

class LIST_welfare_tag final : public ListOf<FRAME_welfare::Tab> {
public:
    explicit LIST_welfare_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_welfare_tag", .extent = kWelfareTabHeight, .isBounc = false}) {}

    // The daily tab counts rewards, and the bag tab counts packs of the first bag only. The
    // limited tab has no red dot, as its sign is the new mark set in onCellInit.
    static int redotOf(const FRAME_welfare::Tab& tab) {
        if (tab.index == 1) return InfoOrder::countRedotDailyOrderReward();
        if (tab.index == 3) return InfoPaygift::countNotSoldout(InfoPaygift::getItems(kFirstBagLabel));
        return 0;
    }

private:
    void onCellInit(UILayout& ui, const FRAME_welfare::Tab& tab, int) override {
        for (const char* tag : {"selected", "unselected"}) ui.component(tag)->addLabel(getSrcText(tab.name));
        // Icons must be numbered without a gap, since the loop stops at the first missing one. An
        // icon after a gap would stay visible beside the tab's own.
        for (int n = 1; ui.hasComponent(fmt::format("icon_{}", n)); ++n) ui.hide(fmt::format("icon_{}", n));
        ui.show(fmt::format("icon_{}", tab.iconIndex));
        ui.show("redot", redotOf(tab) > 0);
        ui.show("new", tab.index == 2 && InfoPaygift::isNewList(kLimitedLabel));
        ui.component("new")->setFrame(Localization::isSourceLang() ? 1 : 2);
    }

    void onCellSelected(UILayout& ui, const FRAME_welfare::Tab& tab, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
        ui.component(fmt::format("icon_{}", tab.iconIndex))->setFrame(selected ? 2 : 1);
    }
};

// The point is in screen coordinates; both callers convert the tap with the list's toScreen first.
void tapCell(UILayout& cell, const engine::Vec2& point, const WelfareItem& item) {
    for (int n = 1; n <= kWelfareProducts; ++n) {
        const std::string flagName = fmt::format("flag_item_{}", n);
        const auto slot = cell.getMember(flagName).as<DropSlot>();
        // A hidden slot has had its drop cleared, so it must not open a detail.
        if (slot && slot->isVisible() && cell.hitTestByFlag(flagName, point, true)) {
            UIManager::callTapGroup("slot_click");
            DropManager::popDetail(slot->entry());
        }
    }
    // onCellInit shows this button only for an item that is ready. Its visibility is thus what
    // keeps a sold-out cell from placing an order.
    if (cell.component("bt_get")->isVisible() && cell.hitTestByComponent("bt_get", point, true)) {
        UIManager::callTapGroup("button_click");
        InfoOrder::order(item.csv, {}, kLongInterval);
    }
}

}

void FRAME_welfare::open(Callback<void()> onClose) {
    // The screen is made inside the callback, so initUI and the first draw already work with the
    // fetched level.
    InfoOrder::checkDailyLevel([onClose] { PopManager::open(make<FRAME_welfare>(), {.onClose = onClose}); }, {});
}

FRAME_welfare::FRAME_welfare() : UI_base("frame_welfare", BIG_TYPE::POP) {}

void FRAME_welfare::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    for (const Tab& tab : kTabs) {
        // Without limited packs the tab is left out, and the bags move to position 2 while keeping
        // index 3. The choice is made once: tabs_ is not rebuilt while the screen is open.
        if (tab.index != 2 || !InfoPaygift::getItems(kLimitedLabel).empty()) tabs_.push_back(tab);
    }
    const auto tabList = createListOnFlag<LIST_welfare_tag>("flag_list");
    tabList->setTapGroup();
    tabList->setSelectEnabled(true);
    tabList->addTap([this](const auto& tap) {
        // A tap on the current tab is ignored, because selectTab would redraw the page without
        // keeping its scroll offset.
        if (tap.index != selected_) selectTab(tap.index);
    });
    tabList->setItems(tabs_);
    nextDay_ = RefreshManager::getNextTime(RefreshManager::TYPE::DAILY_ORDER, Time::now());
    addEnterFrame("day", [this](double) {
        if (Time::now() < nextDay_) return;
        // The next moment is set before the request goes out. Otherwise this per-frame check would
        // send a request on each frame until the reply came.
        nextDay_ = RefreshManager::getNextTime(RefreshManager::TYPE::DAILY_ORDER, Time::now());
        InfoOrder::checkDailyLevel(safeFunc([this] { drawPage(true); }), {});
    });
}

void FRAME_welfare::refresh() {
    selectTab(selected_);
}

void FRAME_welfare::subscribe() {
    for (const DataTopic topic : {InfoPaygift::kTopic, InfoOrder::kTopic}) {
        ManagerInfo::onDataChange(this, topic, [this] {
            const auto tabList = getMember("flag_list").as<LIST_welfare_tag>();
            // Filling the tabs again updates their red dots and new marks. The selection is then
            // applied to the refilled cells.
            tabList->setItems(tabs_, true);
            tabList->setSelectedIndex(selected_);
            drawPage(true);
            PopManager::closeBefore(refOf(this));
        });
    }
}

void FRAME_welfare::selectTab(int position) {
    // Positions count from 1, as selected_ starts at 1 and drawPage subtracts 1 to index tabs_.
    selected_ = position;
    getMember("flag_list").as<LIST_welfare_tag>()->setSelectedIndex(position);
    // Pages built earlier stay alive on the same flag, so they are hidden here and drawPage shows
    // the one that is wanted.
    for (const auto& [index, built] : pages_) built->setVisible(false);
    drawPage(false);
}

// Takes a tab's index, not its position. The build step runs once per index, so handlers and entry
// animations are set up a single time; contents that change belong in the draw methods.
Ref<UILayout> FRAME_welfare::page(int index) {
    if (const auto found = pages_.find(index); found != pages_.end()) return found->second;
    const auto built = createUIOnFlag("flag_page", fmt::format("frame_welfare_{}", index));
    pages_[index] = built;
    if (index == 1) buildDailyPage(*built);
    if (index == 2) {
        const auto list = built->createListOnFlag<LIST_welfare>("flag_list");
        // seen_ gathers ids over the screen's whole life and is read in onExit.
        list->onNew = [this](int shopID) { seen_.insert(shopID); };
        list->addTap([list](const auto& tap) { tapCell(*tap.ui, list->toScreen(tap.point), tap.data); });
    }
    if (index == 3) buildBagPage(*built);
    return built;
}

void FRAME_welfare::drawPage(bool keepOffset) {
    // This is where the position turns into a tab; a position outside tabs_ makes at() throw.
    const Tab& tab = tabs_.at(selected_ - 1);
    const auto shown = page(tab.index);
    shown->setVisible(true);
    createLabelOnFlag("label_title", getSrcText(tab.name), {.color = Style::golden});
    if (tab.index == 1) drawDailyPage(*shown, keepOffset);
    if (tab.index == 2) drawLimitedPage(*shown, keepOffset);
    if (tab.index == 3) drawBagPage(*shown);
}

void FRAME_welfare::buildDailyPage(UILayout& daily) {
    const auto list = daily.createListOnFlag<LIST_welfare>("flag_list");
    list->addTap([list](const auto& tap) { tapCell(*tap.ui, list->toScreen(tap.point), tap.data); });
    const auto slot = daily.widgetOnFlag<DropSlot>("flag_icon", "slot_01");
    slot->addTap([slot] { DropManager::popDetail(slot->entry()); });
    daily.button("bt_get", [] {
        InfoOrder::getDailyOrderReward([](const auto& rewards) { showRewardsWelfare(rewards, "获得奖励"); });
    });
    daily.button("bt_get_disabled", [] { Alert::open(getSrcText("完成任意充值即可领取")); });
    // Outside development mode the test component is removed and the method ends here, so code
    // meant for players has to stand above this line.
    if (!DEV_MODE) return daily.removeComponentByTag("bt_test");
    daily.component("bt_test")->setOpacity(0);
    daily.tapArea("bt_test", [this, &daily] {
        const std::vector<Row> rows = CsvParser::getCsvList("daily_order");
        if (rows.empty()) return;
        // Steps through the rows from 1 and wraps: with 3 rows, testRow_ goes 0, 1, 2, 3, 1. The
        // row is then read at testRow_ - 1.
        testRow_ = testRow_ % std::ssize(rows) + 1;
        Log::print("每日礼包截图 {}/{}", testRow_, rows.size());
        std::vector<WelfareItem> items;
        for (const auto& offer : InfoOrder::getDailyOrderItems())
            items.push_back({"daily", offer.index, offer.csv, {}});
        const Row& row = rows[testRow_ - 1];
        // Only the first offer is replaced, and only in the list. The next drawDailyPage puts the
        // real offers back.
        if (!items.empty()) items.front() = {"daily", row.integer("price_type"), row, {}};
        daily.getMember("flag_list").as<LIST_welfare>()->setItems(items);
    });
}

void FRAME_welfare::drawDailyPage(UILayout& daily, bool keepOffset) {
    const InfoOrder::DailyReward reward = InfoOrder::getDailyOrderRewardItems();
    const auto slot = daily.getMember("flag_icon").as<DropSlot>();
    // The slot shows just the first reward item. With no items it keeps the drop that it had.
    if (!reward.items.empty()) slot->setDrop({DropType::ITEM, reward.items.front()});
    const bool ready = InfoOrder::checkDailyRewardReady();
    const bool paid = InfoOrder::checkDailyPaid();
    // Exactly one of the three is visible: the taken mark when the reward is not ready, the button
    // when it is ready and paid for, and the disabled button when it is ready but nothing has been
    // paid. The disabled one still answers a tap, with a hint.
    daily.show("already", !ready);
    daily.show("bt_get", ready && paid);
    daily.show("bt_get_disabled", ready && !paid);
    std::vector<WelfareItem> items;
    for (const auto& offer : InfoOrder::getDailyOrderItems()) items.push_back({"daily", offer.index, offer.csv, {}});
    daily.getMember("flag_list").as<LIST_welfare>()->setItems(items, keepOffset);
}

void FRAME_welfare::drawLimitedPage(UILayout& limited, bool keepOffset) {
    std::vector<WelfareItem> fresh;
    std::vector<WelfareItem> rest;
    // New packs come first, and each group keeps the order that InfoPaygift gives. From A, B new,
    // C, D new the list becomes B, D, A, C.
    for (const Pack& pack : InfoPaygift::getItems(kLimitedLabel)) {
        WelfareItem item{"gift", 0, pack.row, pack};
        (InfoPaygift::isNew(pack.shopID) ? fresh : rest).push_back(item);
    }
    fresh.insert(fresh.end(), rest.begin(), rest.end());
    limited.getMember("flag_list").as<LIST_welfare>()->setItems(fresh, keepOffset);
}

void FRAME_welfare::buildBagPage(UILayout& bags) {
    for (int i = 1; i <= kBags; ++i) {
        const auto bag = bags.component(fmt::format("bag_{}", i));
        const auto halo = bags.component(fmt::format("halo_{}", i));
        // The layout's place is read before the bag is moved away, as the animation needs it as
        // its target.
        const engine::Vec2 place = bag->getPosition();
        bag->setPosition(place + engine::Vec2{0, kBagDrop});
        bag->setOpacity(0);
        halo->setOpacity(0);
        Style::turnAround(halo, kHaloTurn);
        halo->runAction(
            engine::action::sequence({engine::action::delay(i * kStep + kStep), engine::action::fadeIn(kStep)}));
        // Bags enter one after another: bag 3 waits 0.2 s, then fades in and moves to its place
        // within 0.1 s. Its halo starts to fade in at 0.4 s, once the bag stands. The idle motion
        // starts from a call at the end, so it does not compete with the move.
        bag->runAction(engine::action::sequence(
            {engine::action::delay((i - 1) * kStep),
             engine::action::together(
                 {engine::action::fadeIn(kStep), engine::action::moveTo(kStep, place, engine::Ease::InSine)}),
             engine::action::call([bag] { Style::makePuyo(bag, 1, 1, true); })}));
        // A separate action with the same delay, so the sound plays as the bag starts to move and
        // not after it arrives.
        bag->runAction(engine::action::sequence(
            {engine::action::delay((i - 1) * kStep), engine::action::call([] { Sound::playSound("chest_pick"); })}));
        bags.tapArea(fmt::format("bg_{}", i), [this, i] { tapBag(i); })->setOpacity(0);
    }
}

void FRAME_welfare::drawBagPage(UILayout& bags) {
    for (int i = 1; i <= kBags; ++i) {
        const std::vector<Pack> packs = InfoPaygift::getItems(kLimitedLabel + i);
        const int left = InfoPaygift::countNotSoldout(packs);
        // The first pack stands for the whole bag in price and payment kind. An empty list counts
        // as not free, which also keeps front() from being called on it.
        const bool isFree = !packs.empty() && packs.front().row.integer("pay_type") == InfoPaygift::kPayItem;
        bags.show(fmt::format("bar_{}", i), left > 0);
        bags.show(fmt::format("halo_{}", i), left > 0);
        bags.show(fmt::format("redot_{}", i), left > 0 && isFree);
        const std::string flagName = fmt::format("flag_rmb_cost_{}", i);
        // The order of these cases matters. Sold out wins over free, and free is tested before
        // pay_open so that a free bag does not read as closed while payments are off.
        if (left == 0) {
            bags.createLabelOnFlag(flagName, getSrcText("已售罄"));
        } else if (isFree) {
            bags.createLabelOnFlag(flagName, getSrcText("免费"));
        } else if (!global.pay_open) {
            bags.createLabelOnFlag(flagName, getSrcText("暂未开放"));
        } else {
            // Some pack is left when this branch is reached, so packs has a front.
            const Row& row = packs.front().row;
            bags.replaceLabelOnFlag(flagName,
                                    {InfoOrder::getCost(row.text("rmb_type"), row.id()), InfoOrder::getCurrencyCode()});
        }
    }
}

void FRAME_welfare::tapBag(int bag) {
    const std::vector<Pack> packs = InfoPaygift::getItems(kLimitedLabel + bag);
    if (packs.empty()) return;
    const Pack& first = packs.front();
    const bool isFree = first.row.integer("pay_type") == InfoPaygift::kPayItem;
    // Only paid bags are stopped here; a free one can be taken while payments are closed.
    if (!isFree && !global.pay_open) return Alert::open(getSrcText("暂未开放"));
    const int left = InfoPaygift::countNotSoldout(packs);
    using Detail = FRAME_item_detail;
    // A sold-out bag still opens its detail, with type NONE in place of a get or buy type.
    const Detail::OPEN_TYPE type = left == 0 ? Detail::OPEN_TYPE::NONE
                                   : isFree  ? Detail::OPEN_TYPE::GET
                                             : Detail::OPEN_TYPE::BUY;
    const ItemCount product{first.row.integer("product_id1"), first.row.integer64("product_num1")};
    // The handler runs after this method has returned and packs is gone, so it holds a copy of the
    // first pack.
    Detail::open(product, type, {[first, isFree](const Detail::PopUp&) {
                     if (isFree) {
                         InfoPaygift::buy(first.shopID,
                                          [](const auto& rewards) { showRewardsWelfare(rewards, "礼包奖励"); });
                     } else {
                         InfoOrder::order(first.row, {}, kLongInterval);
                     }
                 }});
}

// The label loses its new state only if the limited page was built, has items, and has drawn each
// pack that is still new. If one of three new packs was never drawn in a cell, the method returns
// early and the label stays new for the next visit.
void FRAME_welfare::onExit() {
    UI_base::onExit();
    if (!pages_.contains(2)) return;
    const auto list = pages_.at(2)->getMember("flag_list").as<LIST_welfare>();
    if (list->items().empty()) return;
    for (const WelfareItem& item : list->items()) {
        if (item.pack && InfoPaygift::isNew(item.pack->shopID) && !seen_.contains(item.pack->shopID)) return;
    }
    InfoPaygift::markNewList(kLimitedLabel);
}

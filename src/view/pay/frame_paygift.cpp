/*
 * Shows gift packs under tabs, sells them for money or for items, and queries them again once a
 * period's limit has reset. Opening fills the tabs and picks the starting one; from there each
 * change of tab or data ends in redraw, which loads the packs of the tab at selected_ into a
 * two-column list. Tab and row positions count from 1, and selected_ has to lie within the tabs
 * before redraw reads it. The list's single tap handler tells product slots from the buy button,
 * and a callback in every frame compares the reset times with the clock.
 */
#include "view/pay/frame_paygift.h"

#include "model/drop/drop_manager.h"
#include "model/order/info_order.h"
#include "model/paygift/info_paygift.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/shader.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"

#include <cmath>

using InfoPaygift::Pack;

namespace {

constexpr double kPaygiftCellHeight = 190;
constexpr double kCellSpace = 2;
constexpr double kTabHeight = 80;
constexpr double kTabSpace = 3;
constexpr double kSpacing = 5;
// The cell has flag_item_1 to flag_item_3; drawing and tapping both loop up to this number, so it
// must match the layout.
constexpr int kProducts = 3;
// Period types run from 1 to this number and index kLimitTypes and lastLeft_ at type - 1, so all
// three must grow together.
constexpr int kPeriods = 3;
constexpr double kOriginSize = 18;
constexpr double kReloadPause = 1;
constexpr int kBackdropOpacity = 150;
constexpr const std::array kLimitTypes = {RefreshManager::TYPE::GIFT_SHOP_1, RefreshManager::TYPE::GIFT_SHOP_2,
                                          RefreshManager::TYPE::GIFT_SHOP_3};

// The form that a color tag in a question takes: red 255, green 128, blue 0 gives "255,128,0".
std::string rgbOf(engine::Color color) {
    return fmt::format("{},{},{}", color.r, color.g, color.b);
}

/// The prefix of a limit: the schedule of its period, or "限购".
std::string limitPrefix(const Row& row) {
    const int type = row.integer("type");
    // Type 2 reads the entry at 1, GIFT_SHOP_2; a type of 0 or 4 has no schedule and gets the
    // general text.
    if (type >= 1 && type <= kPeriods) return RefreshManager::getDesc(kLimitTypes.at(type - 1));
    return getSrcText("限购");
}

// Reads product_id1, product_num1 and so on up to the first number whose two columns are both
// absent or both empty. A gap therefore ends the list: with 1 and 3 filled and 2 empty, only the
// first product is returned. The result may be longer than the cell has slots for.
std::vector<ItemCount> productsOf(const Row& row) {
    std::vector<ItemCount> items;
    for (int i = 1;; ++i) {
        const std::string id = fmt::format("product_id{}", i);
        const std::string num = fmt::format("product_num{}", i);
        if (!row.has(id) && !row.has(num)) break;
        if (row.text(id).empty() && row.text(num).empty()) break;
        items.push_back({row.integer(id), row.integer(num)});
    }
    return items;
}

void showMoneyPrice(UILayout& ui, const Row& row) {
    const auto origin = InfoOrder::getCostOrigin(row.text("rmb_type"), row.id());
    const std::string price = InfoOrder::getCost(row.text("rmb_type"), row.id());
    const std::string code = InfoOrder::getCurrencyCode();
    // Set on both paths, because a reused cell may still be gray from an earlier drawing.
    global.pay_open ? Shader::recover(ui.component("bt_get")) : Shader::gray(ui.component("bt_get"));
    // Without an original price there is one label on flag_rmb_cost. With one, the current price
    // goes to flag_rmb_cost_o2 and the original, smaller, to flag_rmb_cost_o1, with line_o shown.
    if (!origin) {
        if (global.pay_open) {
            ui.replaceLabelOnFlag("flag_rmb_cost", {price, code});
        } else {
            ui.createLabelOnFlag("flag_rmb_cost", getSrcText("暂未开放"));
        }
        return;
    }
    ui.show("line_o");
    if (!global.pay_open) {
        ui.createLabelOnFlag("flag_rmb_cost_o2", getSrcText("暂未开放"));
        ui.createLabelOnFlag("flag_rmb_cost_o1", "");
        return;
    }
    ui.replaceLabelOnFlag("flag_rmb_cost_o2", {price, code});
    ui.replaceLabelOnFlag("flag_rmb_cost_o1", {*origin, code}, {.size = kOriginSize});
}

void showItemPrice(UILayout& ui, const Row& row) {
    // Packs paid with items do not depend on global.pay_open, so the gray that a money pack may
    // have left on this cell's button is taken off.
    Shader::recover(ui.component("bt_get"));
    // A cost of 0 means free: a label and a red dot stand in for the number and icon.
    if (row.integer("cost_num") == 0) {
        ui.show("label_free");
        ui.show("redot");
        return;
    }
    ui.createLabelOnFlag("flag_zuan", Cell(row.integer64("cost_num")).text());
    ui.createIconOnFlag("flag_zuan_icon", IconManager::getItemIcon(row.integer("cost_id")), {.fit = SCALE_TYPE::SMALL});
}

/// Sold out, owned or there to buy: the limit, the marks and the buy button.
void showAvailability(UILayout& ui, const Pack& pack) {
    const Row& row = pack.row;
    const std::string prefix = limitPrefix(row);
    const std::int64_t times = row.integer64("times");
    // One above the depth of labels, so that the overlay is drawn over the cell's texts.
    ui.component("soldout1")->setDepth(UILayout::kLabelDepth + 1);
    if (InfoPaygift::isOwned(row)) {
        // Owned: the overlay says so, and neither the buy button nor the sold-out mark shows.
        ui.show("soldout1");
        ui.component("soldout1")->addLabel(getSrcText("已拥有"), {.color = Style::enableColor});
        ui.hide("soldout");
        ui.hide("bt_get");
        return;
    }
    // The cell may have shown an owned pack before; its caption must not stay on the overlay of a
    // pack that is merely sold out.
    ui.component("soldout1")->resetLabel();
    // A limit of 0 means no limit and gets no count. With a limit of 5 and 2 sold, the label ends
    // in (3/5), what is left of the whole; at 5 sold it ends in (5) and the overlay takes the
    // button's place.
    if (times == 0 || pack.soldout < times) {
        if (times != 0) {
            ui.createLabelOnFlag("flag_times", fmt::format("{}({}/{})", prefix, times - pack.soldout, times),
                                 {.color = Style::enableColor});
        }
        ui.hide("soldout");
        ui.hide("soldout1");
        ui.show("bt_get");
        return;
    }
    ui.createLabelOnFlag("flag_times", fmt::format("{}({})", prefix, times), {.color = Style::disableColor});
    ui.hide("bt_get");
    ui.show("soldout");
    ui.show("soldout1");
}

// Money packs go straight to the order, item packs ask for confirmation first, and any other pay
// type does nothing.
void tapPack(const Pack& pack) {
    const Row& row = pack.row;
    if (row.integer("pay_type") == InfoPaygift::kPayMoney) return InfoOrder::order(row);
    if (row.integer("pay_type") != InfoPaygift::kPayItem) return;
    const Row cost = CsvParser::getCsvData("item", row.integer("cost_id"));
    const std::string question = StringUtil::replace(
        getSrcText("是否花费[color={1}][{2}x{3}][/color]购买[color={4}]{5}[/color]？"), Style::goldenStr,
        cost.text("name"), row.integer64("cost_num"), rgbOf(Style::font3), row.text("name"));
    // The id is captured by value, since the pack is only a reference and the answer may come
    // after the list has replaced its items.
    POP_notice::open(question, {.confirmFunc = [shopID = pack.shopID] {
                         InfoPaygift::buy(shopID, [](const auto& rewards) {
                             if (!rewards.empty()) POP_reward::openMixed(rewards, {}, getSrcText("礼包奖励"));
                         });
                     }});
}

}

class LIST_paygift final : public ListOf<Pack> {
public:
    // Each row takes 192, the cell's 190 and a gap of 2.
    explicit LIST_paygift(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_paygift_ab", .extent = kPaygiftCellHeight + kCellSpace, .cols = 2}) {}

private:
    void onCellInit(UILayout& ui, const Pack& pack, int) override {
        const Row& row = pack.row;
        ui.createLabelOnFlag("flag_name", row.text("name"));
        const bool lower = row.isSet("sale_desc") || row.isSet("festival_id");
        // Back to the layout's place before the shift, or each reuse of the cell would lift the
        // icon by another 5.
        ui.flag("flag_icon").restore();
        if (lower) ui.flag("flag_icon").y -= kSpacing;
        ui.createIconOnFlag("flag_icon", IconManager::getItemPic(row.text("pic")), {.fit = SCALE_TYPE::SMALL});
        const std::vector<ItemCount> products = productsOf(row);
        for (int n = 1; n <= kProducts; ++n) {
            const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_item_{}", n), "slot_01");
            // With two products the third slot is hidden but stays in the cell, which is why the
            // tap handler asks whether a slot is visible.
            slot->setVisible(n <= std::ssize(products));
            if (n <= std::ssize(products)) slot->setDrop({DropType::ITEM, products[n - 1]});
        }
        // Cells are reused, so every optional mark and price is cleared first; the price and
        // availability functions below only put back what the pack needs. Anything they newly show
        // or label must be added to these lists.
        for (const char* tag : {"timeout1", "time_limit_bg", "line_o", "redot", "label_free"}) ui.hide(tag);
        for (const char* flagName :
             {"flag_rmb_cost", "flag_zuan", "flag_times", "flag_time_limit", "flag_rmb_cost_o1", "flag_rmb_cost_o2"})
            ui.removeLabelOnFlag(flagName);
        ui.removeIconOnFlag("flag_zuan_icon");
        if (row.integer("pay_type") == InfoPaygift::kPayItem) showItemPrice(ui, row);
        if (row.integer("pay_type") == InfoPaygift::kPayMoney) showMoneyPrice(ui, row);
        showAvailability(ui, pack);
        // A festival pack shows no sale mark even when it has a sale text, though its icon is
        // still moved up.
        const bool hasSale = !row.isSet("festival_id") && row.isSet("sale_desc");
        ui.show("sale", hasSale);
        if (hasSale) {
            ui.component("sale")->setOpacity(200);
            ui.component("sale")->addLabel(row.text("sale_desc"));
        }
    }
};

class LIST_paygift_tag final : public ListOf<Row> {
public:
    explicit LIST_paygift_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_paygift_tab", .extent = kTabHeight + kTabSpace, .isBounc = false}) {}

private:
    void onCellInit(UILayout& ui, const Row& label, int) override {
        // Both looks carry the name, because a change of selection only swaps which of them is
        // visible.
        for (const char* tag : {"selected", "unselected"}) ui.component(tag)->addLabel(label.text("name"));
        ui.show("redot", InfoPaygift::countRedot(label.id()) > 0);
    }

    void onCellSelected(UILayout& ui, const Row&, bool selected, bool) override {
        ui.show("selected", selected);
        ui.show("unselected", !selected);
    }
};

// With a shopID the frame starts on the tab that holds that pack, scrolled to its row; without
// one, or when no tab lists it, it starts on the first tab.
void FRAME_paygift::open(std::optional<int> shopID) {
    PopManager::open(make<FRAME_paygift>(shopID), {.maskOpacity = kBackdropOpacity});
}

FRAME_paygift::FRAME_paygift(std::optional<int> shopID) : UI_base("frame_paygift", BIG_TYPE::POP), shopID_(shopID) {}

void FRAME_paygift::initUI() {
    closeButton();
    blockTouches("bg");
    tabs_ = createListOnFlag<LIST_paygift_tag>("flag_tag_list");
    tabs_->setTapGroup();
    tabs_->setSelectEnabled(true);
    tabs_->addTap([this](const auto& tap) {
        // A tap on the current tab is ignored, so its list keeps its scroll position.
        if (tap.index != selected_) selectTab(tap.index, true);
    });
    list_ = createListOnFlag<LIST_paygift>("flag_list");
    list_->setHolders({component("holder")}, false, kSpacing);
    list_->addTap([this](const auto& tap) {
        const engine::Vec2 point = list_->toScreen(tap.point);
        for (int n = 1; n <= kProducts; ++n) {
            const std::string flagName = fmt::format("flag_item_{}", n);
            // Slots are tested before the button, and a tap within a slot's place ends here even
            // if that slot is hidden.
            if (!tap.ui->hitTestByFlag(flagName, point, true)) continue;
            const auto slot = tap.ui->getMember(flagName).template as<DropSlot>();
            if (slot && slot->isVisible()) {
                UIManager::callTapGroup("slot_click");
                DropManager::popDetail(slot->entry());
            }
            return;
        }
        if (!tap.ui->hitTestByComponent("bt_get", point, true)) return;
        // The button's place answers while it is hidden too, so the tap gets a notice and never
        // reaches tapPack.
        if (!tap.ui->component("bt_get")->isVisible()) return Alert::open(getSrcText("礼包已售罄"));
        UIManager::callTapGroup("button_click");
        tapPack(tap.data);
    });
    addEnterFrame("reload", [this](double) { watchResets(); });
}

void FRAME_paygift::refresh() {
    const std::vector<Row> labels = InfoPaygift::getLabels();
    tabs_->setItems(labels);
    int position = 1;
    std::optional<int> scrollTo;
    if (shopID_) {
        // The break below leaves only the inner loop; the test of scrollTo stops the outer one at
        // the first tab that has the pack.
        for (int tab = 1; tab <= std::ssize(labels) && !scrollTo; ++tab) {
            const std::vector<Pack> packs = InfoPaygift::getItems(labels[tab - 1].id());
            for (int row = 1; row <= std::ssize(packs); ++row) {
                if (packs[row - 1].shopID != *shopID_) continue;
                position = tab;
                scrollTo = row;
                break;
            }
        }
    }
    selectTab(position, true);
    // Turns a pack's position into its row: the fifth pack in two columns gives (5 - 1) / 2 + 1 =
    // 3. It has to follow selectTab, which fills the list to be scrolled.
    if (scrollTo) list_->toIndex((*scrollTo - 1) / list_->cols + 1);
}

void FRAME_paygift::selectTab(int position, bool fromTop) {
    selected_ = position;
    if (tabs_->getItemCount() > 0) tabs_->setSelectedIndex(position);
    redraw(!fromTop);
}

void FRAME_paygift::redraw(bool keepOffset) {
    // With no tabs there is no label whose packs could be read, so the list is emptied.
    if (tabs_->getItemCount() == 0) return list_->setItems({});
    // Setting the same items again redraws the tabs, which counts their red dots anew; the
    // selection is then set once more.
    tabs_->setItems(tabs_->items(), true);
    tabs_->setSelectedIndex(selected_);
    list_->setItems(InfoPaygift::getItems(tabs_->getData(selected_).id()), keepOffset);
}

void FRAME_paygift::subscribe() {
    // Only the packs have changed, so the tabs keep their labels and the list its scroll position.
    ManagerInfo::onDataChange(this, InfoPaygift::kTopic, [this] { redraw(true); });
    ManagerInfo::onDataChange(this, InfoPaygift::kOpenTopic, [this] {
        tabs_->setItems(InfoPaygift::getLabels());
        // The tabs may have become fewer: the fourth of four becomes the third when three remain.
        // With none left it is 1, a valid start for when tabs come back.
        selected_ = std::max(1, std::min(selected_, tabs_->getItemCount()));
        redraw(true);
    });
}

// One reload is in flight at a time; after a refusal, or a reply whose reset still lies in the past, the next waits a
// second, so that a server that is behind is not asked in every frame.
void FRAME_paygift::watchResets() {
    if (isReloading_ || Time::now() < nextReload_) return;
    for (int type = 1; type <= kPeriods; ++type) {
        // Whole seconds, rounded down: 0.6 seconds before the reset gives 0 and 0.2 seconds after
        // it gives -1, so a negative value means that the reset has passed.
        const auto left =
            static_cast<std::int64_t>(std::floor(static_cast<double>(InfoPaygift::getRefreshInfo(type)) - Time::now()));
        // The same second as in the last frame needs no second look.
        if (lastLeft_.at(type - 1) == left) continue;
        lastLeft_.at(type - 1) = left;
        if (left >= 0) continue;
        // Forgets the values seen, so that after the pause a reset still in the past counts as
        // new.
        lastLeft_ = {};
        isReloading_ = true;
        // Runs on success and on refusal alike; if either left it out, isReloading_ would stay set
        // and no later reset would be noticed. It holds a reference of its own to the frame it
        // writes to.
        const auto settled = [self = refOf(this)] {
            self->isReloading_ = false;
            self->nextReload_ = Time::now() + kReloadPause;
        };
        InfoPaygift::query(safeFunc([this, settled] {
                               settled();
                               redraw(true);
                           }),
                           safeFunc(settled));
        // One query at a time: periods not yet looked at wait for a later frame, after the reply
        // and the pause.
        return;
    }
}

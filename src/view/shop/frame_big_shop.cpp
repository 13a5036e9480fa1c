/*
 * Presents a shop on the large layout, where each cell shows the product, up to three prices and
 * the remaining stock. BigShopPanel holds the shared behaviour: it fetches the list, lays goods or
 * groups out as cells, keeps tabs and scrolling in step and sends taps to an item's details or the
 * buy dialog. FRAME_big_shop supplies the grid and adds a countdown that refreshes the shop when
 * its time runs out. LIST_big_shop can also deduct amounts already set aside, so that cells show
 * what would remain.
 */
#include "view/shop/frame_big_shop.h"

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/list_of.h"
#include "ui/pop_msg.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/tab_list.h"
#include "view/shop/frame_any_buy.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kPriceSlots = 3;
constexpr double kShadowOpacity = 100;

constexpr double kHeadingHeight = 55;

// Joins a prefix and a slot number counted from 1, as "cost_id_" and 2 to "cost_id_2"; used for
// sheet columns as well as layout tags.
std::string slotTag(const char* prefix, int slot) {
    return prefix + std::to_string(slot);
}

/// The heading of a shop that is not a plain shop, by the provider's name: the festival's is an exchange, as the
/// button of its host says. Every other shop keeps the layout's "Shop".
std::optional<std::string> headingOf(const ShopProvider& shop) {
    static const std::map<std::string, std::string, std::less<>> kHeadings{{"festival", "兑换"}};
    const auto found = kHeadings.find(shop.getShopName());
    if (found == kHeadings.end()) return std::nullopt;
    return found->second;
}

// A slot without a price may have an unset column or an id of 0, and both count as empty. Drawing
// and tapping share this test, so an empty slot can never be tapped as a price.
bool isPriceSet(const Row& goods, int slotNo) {
    const std::string idColumn = slotTag("cost_id_", slotNo);
    return goods.isSet(idColumn) && goods.integer(idColumn) != 0;
}

}

// Takes the amounts already spoken for: goods by shop id, items by item id. Both maps are replaced
// whole, and the cells are not redrawn here; the new amounts show when a cell is next set up.
void LIST_big_shop::setUsed(std::map<int, int> goods, std::map<int, std::int64_t> items) {
    usedGoods_ = std::move(goods);
    usedItems_ = std::move(items);
}

bool LIST_big_shop::isHeadingRow(int row) const {
    // Looks at the first cell of the row, counted from 1: with 4 columns, row 3 starts at cell 9.
    // The heading must therefore be in the first column.
    return static_cast<bool>(getData((row - 1) * cols + 1).heading);
}

std::string LIST_big_shop::getCellName(int row) {
    return isHeadingRow(row) ? "cell_big_shop_line" : cellName;
}

engine::Size LIST_big_shop::getCellSize(int row) {
    return {cellSize.width, isHeadingRow(row) ? kHeadingHeight : cellSize.height};
}

void LIST_big_shop::onCellInit(UILayout& ui, const BigShopCell& item, int) {
    // Filler cells, with neither goods nor heading, are hidden.
    ui.setVisible(item.goods || item.heading);
    if (item.goods) showGoods(ui, *item.goods);
    if (item.heading) ui.createLabelOnFlag("flag_label", item.heading.text("name"));
}

void LIST_big_shop::showGoods(UILayout& ui, const proto::shopItem& entry) const {
    const Row goods = shop_->rowOf(entry);
    const ItemCount product = productOf(goods);
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_04");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, product});
    ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", product.base_id).text("name"));
    ui.replaceLabelOnFlag("flag_num", {product.num});
    for (int slotNo = 1; slotNo <= kPriceSlots; ++slotNo) showPrice(ui, goods, slotNo);
    showSupply(ui, goods, entry);
}

void LIST_big_shop::showPrice(UILayout& ui, const Row& goods, int slotNo) const {
    // Made transparent and not removed, because tapGoods uses this component as the touch area of
    // the price. Layouts without it are allowed.
    if (ui.hasComponent(slotTag("cost_bg_", slotNo))) ui.component(slotTag("cost_bg_", slotNo))->setOpacity(0);
    const std::string idColumn = slotTag("cost_id_", slotNo);
    const std::string icon = slotTag("flag_cost_icon_", slotNo);
    const std::string shadow = slotTag("flag_cost_shadow_", slotNo);
    const std::string count = slotTag("flag_cost_num_", slotNo);
    // Clears icon, shadow and number explicitly, so that nothing remains if the cell showed other
    // goods before.
    if (!isPriceSet(goods, slotNo)) {
        ui.removeIconOnFlag(icon);
        ui.removeIconOnFlag(shadow);
        ui.removeLabelOnFlag(count);
        return;
    }
    const int itemID = goods.integer(idColumn);
    const std::string picture = IconManager::getItemIcon(goods[idColumn]);
    // The shadow is the item's own picture in black and half see-through or less, made before the
    // icon that belongs over it. Creating it may yield nothing, and then there is nothing to tint.
    if (const auto dark = ui.createIconOnFlag(shadow, picture, {.fit = SCALE_TYPE::SMALL})) {
        dark->setColor(engine::kBlack);
        dark->setOpacity(kShadowOpacity);
    }
    ui.createIconOnFlag(icon, picture, {.fit = SCALE_TYPE::SMALL});
    const std::int64_t price = goods.integer64(slotTag("cost_num_", slotNo));
    const auto used = usedItems_.find(itemID);
    // What is set aside no longer counts as owned: with 50 owned, 30 set aside and a price of 25,
    // only 20 remain and the price turns red.
    const std::int64_t owned = InfoItem::getNum(itemID) - (used != usedItems_.end() ? used->second : 0);
    if (ui.getFlagByTag(count))
        ui.createLabelOnFlag(count, price, owned < price ? LabelStyle{.color = Style::red} : LabelStyle());
}

void LIST_big_shop::showSupply(UILayout& ui, const Row& goods, const proto::shopItem& entry) const {
    // Resets the mark and its label first, then shows it for every state but on sale. Only owned
    // goods get a text of their own, so a label from an earlier state must not linger.
    showSoldOut(ui, false);
    const auto mark = ui.component("soldout");
    mark->removeLabel();
    const auto supply = shop_->supplyOf(entry);
    if (supply == ShopProvider::Supply::Owned) mark->addLabel(getSrcText("已拥有"), {.color = Style::enableColor});
    ui.show("soldout", supply != ShopProvider::Supply::OnSale);

    // Both are the sheets' texts, in the player's language already.
    const std::string note = goods.has("supply_label") ? goods.text("supply_label") : shop_->getSupplyLabel(goods);
    ui.createLabelOnFlag("label_sold_type", note, {.noLocal = true});

    // A stock of 0 means unlimited and leaves the "--".
    const int stock = shop_->stockOf(goods);
    std::vector<GroupPiece> left{"--"};
    if (stock > 0) {
        const auto used = usedGoods_.find(entry.shop_id);
        const int set = used != usedGoods_.end() ? used->second : 0;
        // With a stock of 10, 4 sold and 2 set aside, 4/10 is shown. The clamp stops at 0, which
        // is drawn in red.
        const int count = std::max<int>(0, stock - static_cast<int>(entry.soldout) - set);
        // The provider's stock can be higher than the sheet's times; a stock of 8 against times 5
        // is drawn in green to show the raise.
        const LabelStyle stockStyle = stock > goods.integer("times") ? LabelStyle{.color = Style::green} : LabelStyle();
        left = {{count, count == 0 ? LabelStyle{.color = Style::red} : LabelStyle()}, "/", {stock, stockStyle}};
    }
    ui.createLabelGroupOnFlag("label_sold_left", left);
}

class LIST_big_shop_tab final : public ListOf<ShopTab> {
public:
    explicit LIST_big_shop_tab(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_big_shop_tag", .extent = 85, .isBounc = false, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ShopTab& tab, int) override {
        labelTab(ui, tab.label.text("name"));
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const ShopTab&, bool selected, bool) override { showTabSelected(ui, selected); }
};

void BigShopPanel::initUI() {
    coverScreen();
    blockTouches("bg");
    blockTouches("bg1");
    removeLabelOnFlag("flag_refresh_2");
    if (const auto heading = headingOf(shop_)) createLabelOnFlag("flag_title", getSrcText(*heading));
    // A shop without a refresh type has nothing to explain, so the time area gets no tap. The type
    // is copied into the handler, which therefore does not depend on the local optional.
    if (const auto refreshType = shop_.getRefreshType()) {
        tapArea("refresh_time_bg", [type = *refreshType] { POP_msg::open(RefreshManager::getDesc(type)); });
    }

    // The grid comes from the subclass, so panels can differ in the list they use. It must exist
    // before the handlers below are attached, and before refresh fills it.
    list_ = createGrid();
    list_->setTapGroup("list_click_mute");
    list_->useHolder();
    list_->on(List::kScroll, [this] { selectTabInView(); });
    list_->addTap([this](const auto& tap) {
        // The tap point is converted from the list's coordinates to the screen's, as tapGoods
        // tests it against components inside the cell.
        if (tap.data.goods) tapGoods(tap.data.goods, *tap.ui, list_->toScreen(tap.point));
    });

    tabList_ = createListOnFlag<LIST_big_shop_tab>("flag_tag_list");
    tabList_->setDepth(component("bg")->getDepth());
    tabList_->setTapGroup();
    tabList_->setSelectEnabled(true);
    tabList_->addTap([this](const auto& tap) { list_->toIndex(tap.data.index, true); });
}

/// A tap on a set price shows that item; anywhere else it opens the buy dialog.
void BigShopPanel::tapGoods(const ShopItem& entry, const UILayout& cell, engine::Vec2 point) {
    const Row goods = shop_.rowOf(*entry);
    for (int slotNo = 1; slotNo <= kPriceSlots; ++slotNo) {
        const std::string backing = slotTag("cost_bg_", slotNo);
        // Empty slots and layouts without a backing are passed over, so a tap there falls through
        // to the buy dialog.
        if (!isPriceSet(goods, slotNo) || !cell.hasComponent(backing)) continue;
        if (!cell.hitTestByComponent(backing, point, true)) continue;
        UIManager::callTapGroup("button_click");
        // Returning here keeps a tap on a price from opening the buy dialog as well. The details
        // get the price's item with the amount asked for.
        return openItemDetail(
            {goods.integer(slotTag("cost_id_", slotNo)), goods.integer64(slotTag("cost_num_", slotNo))});
    }
    UIManager::callTapGroup("button_click");
    // The callback must not keep a closed panel alive or refresh it, hence the weak reference and
    // the check.
    FRAME_any_buy::openBig(shop_, entry, [self = weakOf(this)] {
        if (self && !self->isCleanedUp()) self->refresh();
    });
}

void BigShopPanel::refresh() {
    // Without a caption from the provider the label is left as it is. The goods follow later, when
    // the list has been fetched.
    if (const auto caption = shop_.getRefreshDesc()) createLabelOnFlag("flag_refresh_1", *caption);
    shop_.getShopList(
        safeFunc([this] { std::visit([this](const auto& goods) { showGoods(goods); }, shop_.getShopItems()); }));
}

void BigShopPanel::subscribe() {
    ManagerInfo::onDataChange(this, DataTopic(shop_.getShopName()), [this] { refresh(); });
}

void BigShopPanel::showGoods(const std::vector<ShopItem>& entries) {
    tabList_->setVisible(false);
    list_->setItems(GoodsGrid::layOut(entries), true);
}

void BigShopPanel::showGoods(const std::vector<GoodsGroup>& groups) {
    GoodsGrid::Laid laid = GoodsGrid::layOut(groups, list_->cols);
    // Tabs appear from two groups on. This has to precede selectTabInView, which does nothing
    // while they are hidden, and so do both setItems calls, as it compares the scroll position
    // with the tabs.
    tabList_->setVisible(groups.size() > 1);
    tabList_->setItems(std::move(laid.tabs));
    list_->setItems(std::move(laid.cells), true);
    selectTabInView();
}

void BigShopPanel::selectTabInView() {
    if (!tabList_->isVisible()) return;
    if (const auto tab = GoodsGrid::tabInView(*list_, tabList_->items())) tabList_->setSelectedIndex(*tab);
}

void FRAME_big_shop::open(ShopProvider& shop, const Ref<ClipOnMap>& npc) {
    make<FRAME_big_shop>(shop)->openBeside(npc);
}

Ref<LIST_big_shop> FRAME_big_shop::createGrid() {
    return createListOnFlag<LIST_big_shop>("flag_list", shop_);
}

void FRAME_big_shop::subscribe() {
    // The base call must stay: it is what redraws the shop when its data changes.
    BigShopPanel::subscribe();
    if (!shop_.getShopTime()) return;
    // Called once directly so that the time is there at once and not only from the next frame; the
    // loop then keeps it current.
    refreshTime();
    addEnterFrame("refreshTimeLoop", [this] { refreshTime(); });
}

void FRAME_big_shop::refreshTime() {
    const auto expiry = shop_.getShopTime();
    // The expiry can vanish while the panel is open, and then the loop removes itself.
    if (!expiry) return removeEnterFrame("refreshTimeLoop");
    // Rounding down makes the value negative as soon as the time has passed: 0.4 seconds left
    // gives 0, while 0.1 seconds too late gives -1.
    const double left = std::floor(*expiry - Time::now());
    // This runs every frame, but label and refresh are touched only when the whole second changes.
    if (left == shownLeft_) return;
    const bool isFirst = !shownLeft_;
    shownLeft_ = left;
    createLabelOnFlag("flag_refresh_time_1", Time::showMin(std::max(left, 0.0)));
    // A shop already expired at the first look is not refreshed at once. After that, each new
    // second below zero asks again until the provider has a later expiry, while the label stays at
    // zero. Shops without a refresh type just stop there.
    if (left < 0 && !isFirst && shop_.getRefreshType()) refresh();
}

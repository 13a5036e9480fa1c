/*
 * Shows a provider's goods as a grid beside an NPC, with headings and tabs when the goods come in
 * groups. A refresh requests the shop list, and the answer goes to one of the two showGoods
 * overloads, which lets GoodsGrid turn it into cells. Grid and tabs steer each other: scrolling
 * selects the tab in view, and tapping a tab scrolls to its heading. A tap on goods opens the buy
 * dialog, which refreshes this panel when a purchase completes.
 */
#include "view/shop/frame_any_shop.h"

#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"
#include "view/common/tab_list.h"
#include "view/shop/frame_any_buy.h"

#include <algorithm>

namespace {

constexpr int kColumns = 3;

}

class LIST_any_shop final : public ListOf<AnyShopCell> {
public:
    LIST_any_shop(const engine::Rect& box, const ShopProvider& shop, int columns, double extraWidth)
        : ListOf(box, {.cell = "cell_any_shop", .extent = 200, .cols = columns, .bottomSpace = 2}), shop_(shop),
          extraWidth_(extraWidth) {}

private:
    static constexpr double kHeadingHeight = 55;

    // Rows and cells count from 1, so with 3 columns row 4 starts at cell 10. Only the first cell
    // of a row is looked at, so a heading has to stand in the first column to give its row the
    // heading layout and height.
    bool isHeadingRow(int row) const { return static_cast<bool>(getData((row - 1) * cols + 1).heading); }
    std::string getCellName(int row) override { return isHeadingRow(row) ? "cell_any_shop_line" : cellName; }
    engine::Size getCellSize(int row) override {
        return {cellSize.width, isHeadingRow(row) ? kHeadingHeight : cellSize.height};
    }

    void onCellInit(UILayout& ui, const AnyShopCell& item, int) override {
        // Cells with neither goods nor heading only fill up a row and stay hidden.
        ui.setVisible(item.goods || item.heading);
        if (item.goods) showGoods(ui, *item.goods);
        if (!item.heading) return;
        ui.createLabelOnFlag("flag_label", item.heading.text("name"));
        const auto line = ui.component("line");
        // Adds to the original width and not to the current one, so the line grows by the panel's
        // extra width just once however often the cell is set up.
        line->setSize(line->originalWidth + extraWidth_, {});
    }

    void showGoods(UILayout& ui, const proto::shopItem& entry) const {
        const Row goods = shop_.rowOf(entry);
        showProductSlot(ui, goods);
        showFirstPrice(ui, goods);
        showSoldOut(ui, isSoldOut(goods, entry));
        ui.createLabelOnFlag("label_sold_type", goods.text("supply_label"));

        // With times 5 and 2 sold this shows 3/5; at 0 left the number turns red. A times of 0
        // means no limit and shows "--". The clamp keeps the number from going negative when more
        // was sold than the sheet allows.
        const int times = goods.integer("times");
        const int left = std::max<int>(0, times - entry.soldout);
        std::vector<GroupPiece> supply{"--"};
        if (times > 0) supply = {{left, left == 0 ? LabelStyle{.color = Style::red} : LabelStyle()}, "/", times};
        ui.createLabelGroupOnFlag("label_sold_left", supply);
    }

    const ShopProvider& shop_;
    double extraWidth_;
};

class LIST_any_shop_tab final : public ListOf<ShopTab> {
public:
    explicit LIST_any_shop_tab(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_any_shop_tag", .extent = 85, .isBounc = false, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const ShopTab& tab, int) override {
        labelTab(ui, tab.label.text("name"));
        showTabSelected(ui, false);
    }
    void onCellSelected(UILayout& ui, const ShopTab&, bool selected, bool) override { showTabSelected(ui, selected); }
};

void FRAME_any_shop::open(ShopProvider& shop, const Ref<ClipOnMap>& npc) {
    make<FRAME_any_shop>(shop)->openBeside(npc);
}

void FRAME_any_shop::initUI() {
    // The result is the number of columns gained beyond the usual three. It widens the grid, the
    // heading lines and the offset of the refresh texts alike, so these must all use the same
    // value.
    const int moreCols = preparePanel(shop_.getCostNeed(),
                                      [this] { return RefreshManager::getDesc(shop_.getRefreshType().value_or(0)); });
    const double extra = moreCols * kColumnWidth;
    moveLeft({"flag_refresh_2", "flag_refresh_time_2"}, extra / 2);
    // The layout has two places for the refresh texts. The widened panel uses the second and the
    // normal one the first; the caption at the other is removed, and timeFlag has to follow the
    // same choice.
    removeLabelOnFlag(moreCols > 0 ? "flag_refresh_1" : "flag_refresh_2");
    timeFlag = moreCols > 0 ? "flag_refresh_time_2" : "flag_refresh_time_1";

    list_ = createListOnFlag<LIST_any_shop>("flag_list", shop_, kColumns + moreCols, extra);
    list_->setTapGroup("list_click_mute");
    list_->useHolder();
    list_->on(List::kScroll, [this] { selectTabInView(); });
    list_->addTap([this](const auto& tap) {
        // Headings and fillers carry no goods and do not react, not even with a click sound, as
        // the list's own tap group is the mute one.
        if (!tap.data.goods) return;
        UIManager::callTapGroup("button_click");
        // The dialog may outlast this panel, so its callback holds the panel weakly and checks
        // that it is still in use.
        FRAME_any_buy::open(shop_, tap.data.goods, [self = weakOf(this)] {
            if (self && !self->isCleanedUp()) self->refresh();
        });
    });

    tabList_ = createListOnFlag<LIST_any_shop_tab>("flag_tag_list");
    tabList_->setDepth(component("bg")->getDepth());
    tabList_->setTapGroup();
    tabList_->setSelectEnabled(true);
    tabList_->addTap([this](const auto& tap) { list_->toIndex(tap.data.index, true); });
}

void FRAME_any_shop::refresh() {
    // The goods are read only once the list has been fetched. The provider holds either a flat
    // list or groups, and the visit picks the matching showGoods.
    shop_.getShopList(
        safeFunc([this] { std::visit([this](const auto& goods) { showGoods(goods); }, shop_.getShopItems()); }));
    showCounter();
}

void FRAME_any_shop::subscribe() {
    // A provider can name several data topics; a change in any of them redraws the shop.
    for (const std::string& name : shop_.getDataTags()) {
        ManagerInfo::onDataChange(this, DataTopic(name), [this] { refresh(); });
    }
    startCountdown();
}

void FRAME_any_shop::showGoods(const std::vector<ShopItem>& entries) {
    // Hiding the tabs also switches off selectTabInView, which leaves early while they are hidden.
    tabList_->setVisible(false);
    list_->setItems(GoodsGrid::layOut(entries), true);
}

void FRAME_any_shop::showGoods(const std::vector<GoodsGroup>& groups) {
    // The layout depends on the real column count, which differs on a widened panel, so that
    // headings start a row.
    GoodsGrid::Laid laid = GoodsGrid::layOut(groups, list_->cols);
    // A single group needs no tabs. Visibility and both lists must be set before selectTabInView,
    // which reads them all.
    tabList_->setVisible(groups.size() > 1);
    tabList_->setItems(std::move(laid.tabs));
    list_->setItems(std::move(laid.cells), true);
    selectTabInView();
}

void FRAME_any_shop::selectTabInView() {
    if (!tabList_->isVisible()) return;
    // No tab may be found, and then the present selection stays.
    if (const auto tab = GoodsGrid::tabInView(*list_, tabList_->items())) tabList_->setSelectedIndex(*tab);
}

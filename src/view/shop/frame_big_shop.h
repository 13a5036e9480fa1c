#pragma once

#include "ui/list_of.h"
#include "view/common/side_panel.h"
#include "view/shop/goods_grid.h"
#include "view/shop/goods_view.h"

#include <cstdint>
#include <map>

class LIST_big_shop_tab;

using BigShopCell = GoodsCell;

/// Goods in large cells with up to three prices each, under headings. Set-aside counts lower what is left and turn
/// prices red as if an order that is being collected were paid.
class LIST_big_shop : public ListOf<BigShopCell> {
public:
    static constexpr int kColumns = 2;

    LIST_big_shop(const engine::Rect& box, const ShopProvider& shop, int cols = kColumns)
        : LIST_big_shop(box, shop, {.cell = "cell_big_shop", .extent = 170, .cols = cols, .bottomSpace = 2}) {}

    /// Shop id to count, and item id to count.
    void setUsed(std::map<int, int> goods, std::map<int, std::int64_t> items);
    void setSys(const ShopProvider& shop) { shop_ = &shop; }

protected:
    LIST_big_shop(const engine::Rect& box, const ShopProvider& shop, ListOptions options)
        : ListOf(box, std::move(options)), shop_(&shop) {}

private:
    bool isHeadingRow(int row) const;
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const BigShopCell& item, int) override;

    void showGoods(UILayout& ui, const proto::shopItem& entry) const;
    void showPrice(UILayout& ui, const Row& goods, int slotNo) const;
    void showSupply(UILayout& ui, const Row& goods, const proto::shopItem& entry) const;

    const ShopProvider* shop_;
    std::map<int, int> usedGoods_;
    std::map<int, std::int64_t> usedItems_;
};

/// What the shops of large cells share: two columns on any width, a tab for each heading when there are two or
/// more, and a tap on a set price that shows its item. The provider must outlive it.
class BigShopPanel : public SidePanel {
protected:
    BigShopPanel(std::string layout, ShopProvider& shop) : SidePanel(std::move(layout)), shop_(shop) {}

    void initUI() override;
    void refresh() override;
    void subscribe() override;
    /// Makes the grid on "flag_list".
    virtual Ref<LIST_big_shop> createGrid() = 0;

    ShopProvider& shop_;

private:
    void tapGoods(const ShopItem& entry, const UILayout& cell, engine::Vec2 point);
    void showGoods(const std::vector<ShopItem>& entries);
    void showGoods(const std::vector<GoodsGroup>& groups);
    void selectTabInView();

    Ref<LIST_big_shop> list_;
    Ref<LIST_big_shop_tab> tabList_;
};

/// A shop of large cells with a countdown to its next goods: the dust, fishing, festival and home shops.
class FRAME_big_shop final : public BigShopPanel {
public:
    static void open(ShopProvider& shop, const Ref<ClipOnMap>& npc);

    explicit FRAME_big_shop(ShopProvider& shop) : BigShopPanel("frame_big_shop", shop) {}

private:
    void subscribe() override;
    Ref<LIST_big_shop> createGrid() override;

    /// Shows the whole seconds left as they change; past the end it draws the goods again where they restock.
    void refreshTime();

    std::optional<double> shownLeft_;
};

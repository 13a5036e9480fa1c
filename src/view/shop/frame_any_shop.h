#pragma once

#include "view/shop/goods_grid.h"
#include "view/shop/goods_view.h"

class LIST_any_shop;
class LIST_any_shop_tab;

using AnyShopCell = GoodsCell;

/// Any feature's shop, as a grid under headings with a tab for each. The provider must outlive it.
class FRAME_any_shop final : public ShopPanel {
public:
    static void open(ShopProvider& shop, const Ref<ClipOnMap>& npc);

    explicit FRAME_any_shop(ShopProvider& shop) : ShopPanel("frame_any_shop"), shop_(shop) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double expiry() const override { return shop_.getShopTime().value(); }

    void showGoods(const std::vector<ShopItem>& entries);
    void showGoods(const std::vector<GoodsGroup>& groups);
    void selectTabInView();

    ShopProvider& shop_;
    Ref<LIST_any_shop> list_;
    Ref<LIST_any_shop_tab> tabList_;
};

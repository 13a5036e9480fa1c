#pragma once

#include "view/shop/goods_grid.h"
#include "view/shop/goods_view.h"

class LIST_single_shop;
class LIST_big_shop_tab;

using BigShopCell = GoodsCell;

/// A shop whose goods never expire, in two columns of large cells under headings, with a tab for each heading when
/// there are two or more. The provider must outlive it.
class FRAME_single_shop final : public SidePanel {
public:
    static void open(ShopProvider& shop, const Ref<ClipOnMap>& npc);

    explicit FRAME_single_shop(ShopProvider& shop) : SidePanel("frame_single_shop"), shop_(shop) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void tapGoods(const ShopItem& entry, const UILayout& cell, engine::Vec2 point);
    void showGoods(const std::vector<ShopItem>& entries);
    void showGoods(const std::vector<GoodsGroup>& groups);
    void selectTabInView();

    ShopProvider& shop_;
    Ref<LIST_single_shop> list_;
    Ref<LIST_big_shop_tab> tabList_;
};

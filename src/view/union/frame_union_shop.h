#pragma once

#include "model/union/info_union.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class CostList;
class ResourceList;

/// The funds shop's goods, each with its price in guild funds and, while it is sold out, the time until it is back.
class LIST_union_shop final : public ListOf<proto::unionShopGoods> {
public:
    explicit LIST_union_shop(const engine::Rect& box, int cols = 4);

private:
    void onCellInit(UILayout& ui, const Item& goods, int index) override;
    void onCellRemove(UILayout& ui, const Item& goods, int index) override;
};

/// The guild's funds shop, which the guild pays out of its funds. No ring opens it.
class FRAME_union_shop final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& character);

    FRAME_union_shop() : SidePanel("frame_union_shop") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    Framing framing() const override { return {.aim = -64}; }

    Ref<LIST_union_shop> list_;
    Ref<ResourceList> funds_;
};

/// Buys one good of the funds shop. Once bought it shows the good as sold out until it closes.
class FRAME_union_buy final : public UI_base {
public:
    static void open(const proto::unionShopGoods& goods, Callback<void()> onComplete);

    FRAME_union_buy(const proto::unionShopGoods& goods, Callback<void()> onComplete);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void buy();

    const proto::unionShopGoods goods_;
    Callback<void()> onComplete_;
    Ref<CostList> cost_;
    bool soldOut_ = false;
    std::optional<double> lastBuy_;
};

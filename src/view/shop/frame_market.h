#pragma once

#include "view/shop/goods_view.h"

class CostList;
class LIST_market;

/// The camp's market, whose goods renew on a schedule, or by hand for a price.
class FRAME_market final : public ShopPanel {
public:
    static void open(const Ref<ClipOnMap>& npc, int type);

    explicit FRAME_market(int type) : ShopPanel("frame_market"), type_(type) {}

private:
    /// The manual refreshes of this period, and what the next costs; no cost when there is no next.
    struct NextRefresh {
        int count = 0;
        std::optional<std::vector<ItemCount>> cost;
    };

    void initUI() override;
    void refresh() override;
    void subscribe() override;
    double expiry() const override;

    NextRefresh nextRefresh() const;
    void showRefreshState();
    void refreshByHand();

    int type_;
    Ref<LIST_market> list_;
    Ref<CostList> matList_;
};

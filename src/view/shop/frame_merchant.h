#pragma once

#include "model/drop/reward_info.h"
#include "model/shop/goods.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

class BagArrangement;
class LIST_bag;
class Npc;

/// A merchant met on a run: the goods at the left, and at the right the carried bag, which can be rearranged.
class FRAME_merchant final : public SidePanel {
public:
    static void open(const Ref<Npc>& npc, int shopType);

    FRAME_merchant(int eventIndex, int shopType)
        : SidePanel("frame_merchant"), eventIndex_(eventIndex), shopType_(shopType) {}

private:
    void initUI() override;
    double focusX() const override;
    void onClose() override;

    void initBagList();
    void refreshShopList();
    void onGoodsTap(const ListOf<ShopItem>::Event& tap);
    void buy(const ShopItem& entry);
    /// The carried slot under the point, counted from 1.
    std::optional<int> getBagListHitIndex(engine::Vec2 point) const;
    void onPickMovedBag(const ListOf<rewardInfo>::Event& pick);
    void onPickEndedBag(const ListOf<rewardInfo>::Event& pick);

    int eventIndex_;
    int shopType_;
    Ref<ListOf<ShopItem>> list_;
    Ref<LIST_bag> bagList_;
    Ref<BagArrangement> bag_;
};

#pragma once

#include "model/shop/shop_provider.h"
#include "ui/ui_base.h"

class CostList;

/// Buys a chosen count of one good. It stays open after a purchase. The provider must outlive it.
class FRAME_any_buy final : public UI_base {
public:
    static void open(ShopProvider& shop, ShopItem entry, Callback<void()> onComplete = {});
    /// The same on the layout of the large shops.
    static void openBig(ShopProvider& shop, ShopItem entry, Callback<void()> onComplete = {});

    FRAME_any_buy(std::string layout, ShopProvider& shop, ShopItem entry, Callback<void()> onComplete);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Row goods() const { return shop_.rowOf(*entry_); }
    /// At least 1, even when the player cannot pay for that.
    int maxCount() const;
    void setCount(int count);
    void buy();

    ShopProvider& shop_;
    ShopItem entry_;
    Callback<void()> onComplete_;
    int count_ = 1;
    Ref<CostList> costList_;
};

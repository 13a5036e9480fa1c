#pragma once

#include "model/shop/goods.h"
#include "model/shop/shop_provider.h"
#include "proto/farm.h"

/// The farm's kitchen, as the shop of its dishes: the list of the period, and the purchase of a whole menu.
class FarmKitchen final : public ShopProvider {
public:
    std::string getShopCSV() const override { return "farm_shop"; }
    /// Also the change event that the kitchen follows.
    std::string getShopName() const override { return "farm"; }

    /// Asks the server when no list is held or the refresh time has passed; a refusal never calls back.
    void getShopList(Callback<void()> callback) override;
    /// Grows with every list that comes from the server.
    int refreshIndex() const { return goods_.refreshIndex(); }
    /// The dishes of the farm's level, by shop id. The kitchen has no tabs.
    ShopItems getShopItems(std::optional<int> tab = {}) const override;

    std::optional<double> getShopTime() const override;
    std::optional<int> getRefreshType() const override;
    std::optional<int> getCostNeed() const override { return std::nullopt; }

    /// By the time `onSuccess` runs, the entries show the purchase, unless a new list came in the meantime.
    void buyMenu(const std::vector<proto::farmOrder>& menu, OnReply<proto::farm_shop_buy> onSuccess,
                 OnError onFailure = {});
    void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure = {}) override;
    void clearOnReconnect() override { goods_.forget(); }

private:
    Goods goods_;
};

namespace InfoFarm {

FarmKitchen& kitchen();

}

#pragma once

#include "model/shop/shop_provider.h"
#include "net/connection.h"

/// The usual shop. A feature's model keeps one for the whole run, and states only where it differs:
///
///     CommonShop shop({.name = "arena", .sheet = "arena_shop", .labelSheet = "arena_shop_label",
///                      .requests = CommonShop::requestsOf<proto::arena_shop_list, proto::arena_shop_buy>(),
///                      .refreshType = RefreshManager::TYPE::ARENA_SHOP, .expiry = [] { return ...; }});
class CommonShop : public ShopProvider {
public:
    struct Requests {
        Callback<void(Callback<void(const proto::shopGoods&)> onSuccess)> list;
        Callback<void(int shopID, int num, OnPurchase onSuccess, OnError onFailure)> buy;
    };

    /// For messages whose replies are a `shopGoods` and a `shopPurchase`.
    template <class List, class Buy>
    static Requests requestsOf() {
        return {[](const auto& onSuccess) { Connection::request(List{}, onSuccess, {}); },
                [](int shopID, int num, const auto& onSuccess, const auto& onFailure) {
                    Connection::request(Buy{.shop_id = shopID, .num = num}, onSuccess, onFailure);
                }};
    }

    struct Settings {
        std::string name;
        std::string sheet;
        /// With more than one row, the goods stand under these headings.
        std::string labelSheet;
        Requests requests;
        std::optional<int> refreshType;
        /// The server's `shop_refresh_time`. Without it the list is asked for once in a connection.
        Callback<double()> expiry;
        /// The item of the counter.
        Callback<int()> costNeed;
        /// Whether a good is offered to this player; by default, while the abyss level is in its row's range.
        Callback<bool(const Row& goods)> isOffered;
        /// A less-than that goes before the shop id.
        Callback<bool(const proto::shopItem&, const proto::shopItem&)> order;
        /// Whether a good leaves the shelf; by default, once it is sold out when its row has `no_supply` 1.
        Callback<bool(const Row& goods, const proto::shopItem& entry)> isWithdrawn;
        /// The cell's note for a sheet without "supply_label"; by default none.
        Callback<std::string(const Row& goods)> supplyLabel;
    };

    explicit CommonShop(Settings settings) : settings_(std::move(settings)) {}

    std::string getShopCSV() const override { return settings_.sheet; }
    std::string getShopName() const override { return settings_.name; }
    void getShopList(Callback<void()> callback) override;
    ShopItems getShopItems(std::optional<int> tab = {}) const override;
    std::vector<Row> getShopLabels() const override;
    void clearOnReconnect() override { goods_.forget(); }
    std::optional<double> getShopTime() const override;
    std::optional<int> getRefreshType() const override { return settings_.refreshType; }
    std::optional<int> getCostNeed() const override;
    std::string getSupplyLabel(const Row& goods) const override;
    void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure = {}) override;

    /// The last list as the server sent it, shown or not.
    const Goods& heldGoods() const { return goods_; }

private:
    bool isShown(const proto::shopItem& entry) const;

    Settings settings_;
    Goods goods_;
};

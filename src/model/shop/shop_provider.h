#pragma once

#include "model/item/item_count.h"
#include "model/shop/goods.h"
#include "net/reply.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <variant>

struct GoodsGroup {
    Row label;
    std::vector<ShopItem> items;
};

/// What a shop shows, in order: plain, or under headings.
using ShopItems = std::variant<std::vector<ShopItem>, std::vector<GoodsGroup>>;

using OnPurchase = Callback<void(const proto::shopPurchase&)>;

/// What a feature's shop offers to the shared shop screens. It keeps all the state. Most are a `CommonShop`.
class ShopProvider {
public:
    virtual ~ShopProvider() = default;

    /// The sheet whose rows are the goods.
    virtual std::string getShopCSV() const = 0;
    virtual std::string getShopName() const = 0;
    /// The topics of the data changes on which an open screen draws the goods again.
    virtual std::vector<std::string> getDataTags() const { return {getShopName()}; }

    /// Calls back once the goods are there: at once, or when the server has sent them; never if it refuses.
    virtual void getShopList(Callback<void()> callback) = 0;
    virtual ShopItems getShopItems(std::optional<int> tab = {}) const = 0;
    /// The headings in order; none for a plain shop.
    virtual std::vector<Row> getShopLabels() const { return {}; }
    virtual void clearOnReconnect() {}

    /// When the goods expire; absent if they never do.
    virtual std::optional<double> getShopTime() const = 0;
    virtual std::optional<int> getRefreshType() const = 0;
    /// Takes the place of the layout's caption of the countdown.
    virtual std::optional<std::string> getRefreshDesc() const { return std::nullopt; }
    /// For a sheet without the column "supply_label".
    virtual std::string getSupplyLabel(const Row& /*goods*/) const { return {}; }
    /// The item whose count the screen shows.
    virtual std::optional<int> getCostNeed() const = 0;

    /// By the time `onSuccess` runs, the entry shows the purchase.
    virtual void buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure = {}) = 0;

    Row rowOf(const proto::shopItem& entry) const;
    /// How many may be bought in a period; 0 is any number.
    int stockOf(const Row& goods) const;

    enum class Supply { OnSale, SoldOut, Owned };
    Supply supplyOf(const proto::shopItem& entry) const;
};

// What a row of any goods sheet says.

ItemCount productOf(const Row& goods);
/// The market and the merchants know only this one.
ItemCount firstPriceOf(const Row& goods);
std::vector<ItemCount> priceOf(const Row& goods, int count = 1);
/// What the row's `refresh_type` says of its restocking; empty for a row that never restocks.
std::string describeRestock(const Row& goods);
/// By the row's own `times`, of which 0 is any number.
bool isSoldOut(const Row& goods, const proto::shopItem& entry);

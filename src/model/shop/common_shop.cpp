/*
 * Keeps one shop's last list and answers for it, with the given settings standing in for the
 * default rules. The list is loaded first, then filtered, sorted and perhaps grouped on each read,
 * so the held goods stay as the server sent them. A purchase goes out with the index of the list
 * it was made from, and its reply is merged before the caller hears of it.
 */
#include "model/shop/common_shop.h"

#include "model/dungeon/dungeon_where.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"

#include <algorithm>

namespace {

// Both ends count: with a range of 10 to 20, level 20 suits and 21 does not.
bool suitsAbyssLevel(const Row& goods) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    return level >= goods.integer("abyss_level_min") && level <= goods.integer("abyss_level_max");
}

}

void CommonShop::getShopList(Callback<void()> callback) {
    const auto expiry = getShopTime();
    // A shop without an expiry keeps its loaded list until it is forgotten. When the held list
    // will do, the callback runs before this returns.
    if (goods_.isLoaded() && !(expiry && Time::now() > *expiry)) return callback();
    settings_.requests.list([this, callback](const proto::shopGoods& reply) {
        goods_.replace(reply.items);
        callback();
    });
}

bool CommonShop::isShown(const proto::shopItem& entry) const {
    // An entry whose id has no row in the sheet is hidden, as nothing could be told of it.
    const Row goods = rowOf(entry);
    if (!goods) return false;
    const bool isWithdrawn = settings_.isWithdrawn ? settings_.isWithdrawn(goods, entry)
                                                   : goods.integer("no_supply") == 1 && isSoldOut(goods, entry);
    if (isWithdrawn) return false;
    return settings_.isOffered ? settings_.isOffered(goods) : suitsAbyssLevel(goods);
}

ShopItems CommonShop::getShopItems(std::optional<int> /*tab*/) const {
    std::vector<ShopItem> shown = goods_.items();
    std::erase_if(shown, [this](const ShopItem& entry) { return !isShown(*entry); });
    // The goods come by rising shop id, and the stable sort keeps that order among those that
    // `order` holds equal.
    std::ranges::stable_sort(shown, [this](const ShopItem& a, const ShopItem& b) { return settings_.order(*a, *b); });

    // One heading, or none, gives a plain list.
    const std::vector<Row> labels = getShopLabels();
    if (labels.size() < 2) return shown;
    std::vector<GoodsGroup> groups;
    for (const Row& label : labels) {
        GoodsGroup group{label};
        // Each group keeps the sorted order. A good whose label matches no heading appears in no
        // group.
        std::ranges::copy_if(shown, std::back_inserter(group.items),
                             [&](const ShopItem& entry) { return rowOf(*entry).integerIf("label") == label.id(); });
        if (!group.items.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<Row> CommonShop::getShopLabels() const {
    if (settings_.labelSheet.empty()) return {};
    return CsvParser::getCsvList(settings_.labelSheet);
}

std::optional<double> CommonShop::getShopTime() const {
    return settings_.expiry ? std::optional(settings_.expiry()) : std::nullopt;
}

std::optional<int> CommonShop::getCostNeed() const {
    return settings_.costNeed ? std::optional(settings_.costNeed()) : std::nullopt;
}

std::string CommonShop::getSupplyLabel(const Row& goods) const {
    return settings_.supplyLabel ? settings_.supplyLabel(goods) : std::string();
}

void CommonShop::buy(int shopID, int num, OnPurchase onSuccess, OnError onFailure) {
    // The index is taken as the request is made, not when the reply comes, so a list that arrives
    // in between is left alone.
    const auto bought = [=, this, listIndex = goods_.refreshIndex()](const proto::shopPurchase& reply) {
        if (reply.item.has()) goods_.merge(reply.item, listIndex);
        onSuccess(reply);
    };
    settings_.requests.buy(shopID, num, bought, onFailure);
}

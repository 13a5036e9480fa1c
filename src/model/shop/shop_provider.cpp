/*
 * Reads the product, price and stock from a goods row, and sets a shop's entry against its row to
 * tell whether it can still be bought. The sheet and the name come from the concrete shop; nothing
 * is stored here.
 */
#include "model/shop/shop_provider.h"

#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"

namespace {

constexpr int kFarmStockPerk = 4;

}

Row ShopProvider::rowOf(const proto::shopItem& entry) const {
    return CsvParser::findCsvData(getShopCSV(), entry.shop_id);
}

int ShopProvider::stockOf(const Row& goods) const {
    // In season, a special good of the farm with `times` 5 and a perk of 2 has a stock of 7.
    const bool isRaised = getShopName() == "farm" && goods.integer("is_special") == 1 && InfoOrder::inSeason();
    return goods.integer("times") + (isRaised ? InfoOrder::getSeasonFunc(kFarmStockPerk) : 0);
}

ShopProvider::Supply ShopProvider::supplyOf(const proto::shopItem& entry) const {
    const Row goods = rowOf(entry);
    // Ownership goes before stock, so a sold out good that the player has shows as owned.
    if (goods.isSet("item_check") && InfoItem::getNum(goods.integer("item_check")) >= 1) return Supply::Owned;
    const int stock = stockOf(goods);
    // Without the test for 0, an unlimited good would be sold out from the start, as 0 sold
    // reaches 0.
    return stock != 0 && entry.soldout >= stock ? Supply::SoldOut : Supply::OnSale;
}

ItemCount productOf(const Row& goods) {
    return {goods.integer("product_id"), goods.integer64("product_num")};
}

ItemCount firstPriceOf(const Row& goods) {
    return {goods.integer("cost_id_1"), goods.integer64("cost_num_1")};
}

std::vector<ItemCount> priceOf(const Row& goods, int count) {
    auto price = itemCounts(goods, "cost_id_", "cost_num_");
    std::erase_if(price, [](const ItemCount& cost) { return cost.base_id == 0; });
    for (ItemCount& cost : price) cost.num *= count;
    return price;
}

std::string describeRestock(const Row& goods) {
    return goods.isSet("refresh_type") ? RefreshManager::getDesc(goods.integer("refresh_type")) : std::string();
}

bool isSoldOut(const Row& goods, const proto::shopItem& entry) {
    return goods.integer("times") != 0 && entry.soldout >= goods.integer("times");
}

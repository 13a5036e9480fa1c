// Gift packs sold for an item or for money. Each account is offered every pack of the sheet; the counts of the
// periodic limits begin anew at the resets of their refresh types.

#include "standin/paygift.h"

#include "proto/paygift.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

namespace standin {
namespace {

constexpr int kPayItem = 1;
constexpr int kPeriods = 3;
constexpr int kProducts = 6;
// Indexed by period - 1, because the sheet's "type" and the entries of refresh_time count the
// periods from 1.
constexpr int kResetTypes[kPeriods] = {RefreshManager::TYPE::GIFT_SHOP_1, RefreshManager::TYPE::GIFT_SHOP_2,
                                       RefreshManager::TYPE::GIFT_SHOP_3};

proto::paygiftInfo& shelfOf(Account& account) {
    return account.state<proto::paygiftInfo>();
}

std::int64_t nextReset(Account& account, int period) {
    return static_cast<std::int64_t>(RefreshManager::getNextTime(
        kResetTypes[period - 1], static_cast<double>(account.now()), account.server().options().zoneOffset));
}

/// Zeroes the counts of the limits whose period has ended.
void resetPeriods(Account& account) {
    proto::paygiftInfo& shelf = shelfOf(account);
    for (int period = 1; period <= kPeriods; ++period) {
        // A deadline equal to now has already ended: with refresh_time 1000, the counts clear as
        // soon as now is 1000.
        if (shelf.refresh_time[period].get() > account.now()) continue;
        // Worked out from now and not from the old deadline, so one pass catches up however many
        // resets went by.
        shelf.refresh_time[period] = nextReset(account, period);
        for (auto& entry : shelf.list.edit()) {
            // A pack whose type is none of 1 to 3 matches no period, so its count lasts until
            // resetGiftSales.
            if (CsvParser::getCsvData("payment_gift", entry.shop_id).integer("type") == period) entry.soldout = 0;
        }
    }
}

void setUp(Account& account) {
    proto::paygiftInfo& shelf = shelfOf(account);
    for (const Row& row : CsvParser::getCsvList("payment_gift"))
        shelf.list.edit().push_back({.shop_id = row.id(), .soldout = 0});
    for (const Row& label : CsvParser::getCsvList("payment_gift_group")) {
        shelf.open_list.edit().push_back({.id = label.id(), .open = label.integer("open")});
    }
    for (int period = 1; period <= kPeriods; ++period) shelf.refresh_time[period] = nextReset(account, period);
}

std::vector<ItemCount> productsOf(const Row& row) {
    std::vector<ItemCount> items;
    for (int i = 1; i <= kProducts; ++i) {
        // An id of 0 marks an unused column. A gap does not end the search, so products in columns
        // 1 and 3 are both found.
        const int item = row.integer(fmt::format("product_id{}", i));
        if (item != 0) items.push_back({item, row.integer(fmt::format("product_num{}", i))});
    }
    return items;
}

/// Counts a sale and hands the pack out; refuses one sold out or owned.
std::vector<proto::serverReward> sell(Account& account, int shopID) {
    // Must run before the limit is checked, or a count left from an ended period would still
    // refuse the sale.
    resetPeriods(account);
    const Row row = rowOf("payment_gift", shopID);
    proto::paygiftItem* entry = find(shelfOf(account).list, &proto::paygiftItem::shop_id, shopID);
    require(entry != nullptr, "paygift_unknown");
    const std::int64_t times = row.integer64("times");
    // A times of 0 means no limit. With times 2, the counts 0 and 1 pass and the third sale is
    // refused.
    require(times == 0 || entry->soldout.get() < times, "paygift_soldout");
    // An item_check of 0 asks for nothing; otherwise holding even one of that item refuses the
    // pack.
    require(row.integer("item_check") == 0 || held(account, row.integer("item_check")) == 0, "paygift_owned");
    entry->soldout = entry->soldout.get() + 1;
    auto rewards = grant(account, productsOf(row));
    account.push(proto::paygift_sync{{.list = std::vector{*entry}}});
    return rewards;
}

}

void resetGiftSales(Account& account) {
    // Clears the counts whatever their period and leaves refresh_time alone, so the periodic
    // resets keep their schedule.
    proto::paygiftInfo& shelf = shelfOf(account);
    std::vector<proto::paygiftItem> sold;
    for (auto& entry : shelf.list.edit()) {
        if (entry.soldout.get() == 0) continue;
        entry.soldout = 0;
        // Copied after the zeroing, so that the sync carries the new count; packs with no sales
        // are left out of it.
        sold.push_back(entry);
    }
    if (!sold.empty()) account.push(proto::paygift_sync{{.list = sold}});
}

void addPaygift(Server& server) {
    server.onNewAccount(setUp);
    server.on<proto::paygift_query>([](Account& account, const auto&, auto& reply) {
        // Periods are reset only when a query or a sale comes in, so the reply must be brought up
        // to date first.
        resetPeriods(account);
        proto::merge(reply, shelfOf(account));
    });
    server.on<proto::paygift_buy>([](Account& account, const auto& request, auto& reply) {
        const Row row = rowOf("payment_gift", request.shop_id);
        require(row.integer("pay_type") == kPayItem, "paygift_money");
        if (row.integer("cost_num") != 0) pay(account, {{row.integer("cost_id"), row.integer("cost_num")}});
        reply.rewards = sell(account, request.shop_id);
    });
    // The goods id is used as the shop id. This way in skips the pay_type check and the item price
    // above.
    onGoods("gift", [](Account& account, int id) { return sell(account, id); });
}

}

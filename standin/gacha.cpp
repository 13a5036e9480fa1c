// The lucky draws. What a draw yields comes from the stand-in's own odds, "gacha_odds"; the client only shows it.

#include "proto/gacha.h"
#include "model/shop/shop_provider.h"
#include "proto/order.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "runtime/string_util.h"
#include "standin/drop.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/order.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

namespace RT = RefreshManager::TYPE;

// The one group of shop goods that a new account finds switched on.
constexpr int kOpenGroup = 1;
constexpr int kMonthCard = 1000;
constexpr int kFreeDrawPerk = 5;
/// An odds row whose `score` is this empties the meter.
constexpr std::int64_t kClearScore = -1;

proto::gachaInfo& recordOf(Account& account) {
    return account.state<proto::gachaInfo>();
}

bool isOn(Field<std::vector<proto::gachaSwitch>>& list, int id, bool byDefault) {
    const auto* entry = find(list, &proto::gachaSwitch::id, id);
    // An entry in the list decides even against the default; the default counts only when the id
    // has no entry. Draw options take theirs from the sheet, shop groups are closed without one.
    return entry ? entry->open == 1 : byDefault;
}

/// Options of a festival are drawn at the festival's character, which this stand-in does not run.
Row openOption(Account& account, std::int64_t id) {
    const Row option = rowOf("gacha", id);
    require(!option.isSet("festival_id") &&
                isOn(recordOf(account).list, option.id(), option.integer("default_open") == 1),
            "gacha_closed");
    return option;
}

/// The month card's one free draw a day, at the options that its perk names.
void takeFreeDraw(Account& account, const Row& option) {
    proto::orderInfo& record = account.state<proto::orderInfo>();
    const int today = dayOf(account);
    // Split into whole ids, so that option 3 is not taken for freed because the list holds 13.
    const std::vector<std::string> freed =
        StringUtil::split(rowOf("rmb_member", kMonthCard).text("func_" + std::to_string(kFreeDrawPerk)), ",");
    // The card still counts on the day `mooncard_day` itself, while `free_gacha_day` is the day of
    // the last free draw and must lie before today. Both checks stand before the write, so a
    // refused request does not use up the day.
    require(record.mooncard_day.get() >= today && record.free_gacha_day.get() < today, "gacha_no_free");
    require(std::ranges::find(freed, std::to_string(option.id())) != freed.end(), "gacha_no_free");
    record.free_gacha_day = today;
    account.push(proto::order_sync{record});
}

/// Takes the price of one draw of `cost_type`, as the screen chose it.
void charge(Account& account, const Row& option, std::int64_t costType) {
    const int costID = option.integer("cost_id");
    const std::int64_t costNum = option.integer64("cost_num");
    const std::int64_t owned = held(account, costID);
    const int zuanID = option.integer("zuan_id");
    switch (costType) {
    case 1: return pay(account, {{costID, costNum}});
    // Paying wholly in the substitute is open only to a player who holds none of the cost item,
    // and has its own price, `zuan_num`.
    case 2:
        require(owned == 0 && option.isSet("zuan_id") && option.isSet("zuan_num"), "gacha_bad_cost");
        return pay(account, {{zuanID, option.integer64("zuan_num")}});
    // Part payment: all that is owned goes, and each missing one is bought at `fill_cost`. With 3
    // owned of 10 and a `fill_cost` of 20, the player pays the 3 and 7 * 20 = 140 of the
    // substitute.
    case 3:
        require(owned >= 1 && owned < costNum && option.isSet("zuan_id") && option.isSet("fill_cost"),
                "gacha_bad_cost");
        return pay(account, {{costID, owned}, {zuanID, (costNum - owned) * option.integer64("fill_cost")}});
    // Any other number asks for the free draw, which `takeFreeDraw` refuses unless it is due.
    default: return takeFreeDraw(account, option);
    }
}

// Picks one row of the group, each with a chance in proportion to its weight.
Row drawOdds(Account& account, int group) {
    std::vector<Row> rows;
    std::int64_t total = 0;
    for (const Row& row : CsvParser::getCsvList("gacha_odds")) {
        if (row.integer("group") != group) continue;
        rows.push_back(row);
        total += row.integer64("weight");
    }
    // Refuses a group that has no rows, or whose weights are all 0, before a point is rolled in an
    // empty range.
    require(total > 0);
    std::int64_t point = account.server().roll(1, total);
    for (const Row& row : rows) {
        // With weights 5, 3 and 2, a point of 6 leaves 1 after the first row and -2 after the
        // second, which is drawn.
        point -= row.integer64("weight");
        if (point <= 0) return row;
    }
    return rows.back();
}

void moveScore(Account& account, const Row& drawGroup, const Row& odds) {
    if (!drawGroup.isSet("score_group")) return;
    proto::gachaScore& entry =
        findOrAdd(recordOf(account).score_group, &proto::gachaScore::group, drawGroup.integer("score_group"));
    const std::int64_t added = odds.integer64("score");
    // With a `score_max` of 100, a meter at 95 that gains 10 stops at 100.
    entry.score = added == kClearScore ? 0 : std::min(*entry.score + added, drawGroup.integer64("score_max"));
}

// Checks the option, takes the price once, then makes all the draws that this price buys. Each
// drawn row moves the meter and gives one kind of thing: a hero if it names a recipe, else a card,
// else an item.
void draw(Account& account, const proto::gacha_gacha& request, proto::gacha_gacha::Reply& reply) {
    const Row option = openOption(account, request.id);
    charge(account, option, request.cost_type);
    const Row drawGroup = rowOf("gacha_group", option.integer("group"));
    // An option whose `times` is below 1 still draws once.
    const std::int64_t times = std::max<std::int64_t>(1, option.integer64("times"));
    for (std::int64_t n = 0; n < times; ++n) {
        const Row odds = drawOdds(account, drawGroup.id());
        moveScore(account, drawGroup, odds);
        if (odds.isSet("hero_recipe")) {
            reply.heros.edit().push_back(addHero(account, rollHero(account, odds.integer("hero_recipe"))));
            continue;
        }
        if (odds.isSet("card_id")) {
            reply.goods.edit().push_back(grantPiece(account, DropType::CARD, odds.integer("card_id")));
            continue;
        }
        for (const auto& reward : grant(account, {{odds.integer("item_id"), odds.integer64("item_num")}})) {
            reply.goods.edit().push_back(reward);
        }
    }
    if (option.isSet("convert_item")) {
        // The extra item is given for the whole request at once: 10 draws with a `convert_num` of
        // 2 give 20.
        reply.converts = grant(account, {{option.integer("convert_item"), times * option.integer64("convert_num")}});
    }
    account.push(proto::gacha_sync{{.score_group = recordOf(account).score_group}});
}

/// All goods restock together at each boundary of the shop's calendar.
proto::shopGoods& shelfOf(Account& account) {
    proto::gachaInfo& record = recordOf(account);
    proto::shopGoods& goods = account.state<proto::gachaShelf>().goods.edit();
    // Nothing runs at the boundary itself; the first look at the shelf after it does the
    // restocking, be it a listing or a purchase.
    if (account.now() < record.shop_refresh_time) return goods;
    goods.items.clear();
    // Every good of the sheet is listed with none sold, whatever the player's level or switches;
    // `buyGoods` checks those.
    for (const Row& row : CsvParser::getCsvList("gacha_shop")) goods.items.edit().push_back({row.id(), 0});
    record.shop_refresh_time = static_cast<std::int64_t>(RefreshManager::getNextTime(
        RT::GACHA_SHOP, static_cast<double>(account.now()), account.server().options().zoneOffset));
    account.push(proto::gacha_sync{{.shop_refresh_time = record.shop_refresh_time}});
    return goods;
}

void buyGoods(Account& account, const proto::gacha_shop_buy& request, proto::shopPurchase& reply) {
    const Row row = rowOf("gacha_shop", request.shop_id);
    const int level = playerLevel(account);
    // Both level bounds are included. A number of 0 or less is refused here, before it can reach
    // the price or the count sold.
    require(level >= row.integer("abyss_level_min") && level <= row.integer("abyss_level_max") && request.num > 0);
    require(!row.isSet("group") || isOn(recordOf(account).shop_list, row.integer("group"), false), "gacha_closed");
    // Going through `shelfOf` restocks first if that is due, so sales of the last period do not
    // count against this one.
    proto::shopItem& entry = findOrAdd(shelfOf(account).items, &proto::shopItem::shop_id, row.id());
    const std::int64_t stock = row.integer64("times");
    // A `times` of 0 means no limit. With 5 in stock and 3 sold, 2 more pass and 3 are refused.
    require(stock == 0 || request.num <= stock - entry.soldout, "shop_sold_out");
    // Paid only after all the checks, and before the sale is counted or anything granted.
    pay(account, priceOf(row, static_cast<int>(*request.num)));
    entry.soldout += request.num;
    // Copied after the count has moved, so the client sees the sale included.
    reply.item = entry;
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

}

void addGacha(Server& server) {
    server.onNewAccount([](Account& account) {
        // Without this entry `isOn` would report the group closed, and its goods could not be
        // bought.
        recordOf(account).shop_list = std::vector<proto::gachaSwitch>{{.id = kOpenGroup, .open = 1}};
    });
    server.on<proto::gacha_query>([](Account& account, const auto&, proto::gacha_query::Reply& reply) {
        proto::merge(reply, recordOf(account));
    });
    server.on<proto::gacha_gacha>(draw);
    // Listing can change the account too: a due restock happens here and pushes the next refresh
    // time.
    server.on<proto::gacha_shop_list>(
        [](Account& account, const auto&, proto::shopGoods& reply) { reply = shelfOf(account); });
    server.on<proto::gacha_shop_buy>(buyGoods);
}

}

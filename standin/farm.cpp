// The farm: what is planted, the produce that grows on the stand-in's clock, the harvests of whole fields and the
// kitchen that cooks the ingredients into dishes.

#include "proto/farm.h"
#include "base/wire/record.h"
#include "model/building/building_tag.h"
#include "model/item/item_count.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/refresh_manager.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace standin {
namespace {

namespace TAG = InfoBuilding::TAG;

/// How much faster the crops grow in a speed-up window: the game's `farm_grow_speedup`.
constexpr double farm_grow_speedup = 1.5;
// Upper bound for the roll of a new account's `sort_seed`; the lower bound is 1.
constexpr std::int64_t kSortSeedMost = 99999;

// Gives a reference into the account's state, so a write through it changes the farm itself. A
// reference taken before `settle` therefore sees the settled numbers afterwards.
proto::farmInfo& farmOf(Account& account) {
    return account.state<proto::farmInfo>();
}

// Seed 0 means that nothing is planted and gives an empty row, which tests as false. Callers test
// the row before they read a column.
Row seedRow(const proto::farmInfo& farm) {
    return farm.farm_seed == 0 ? Row() : CsvParser::findCsvData("farm_seed", farm.farm_seed);
}

/// The produce on the plots now, before it is cut to whole plots: the client counts it the same way.
double stockAt(const proto::farmInfo& farm, std::int64_t now) {
    // Without a seed or plots nothing grows, and the stock is `cash` as it stands.
    const Row seed = seedRow(farm);
    if (!seed || farm.tile_num <= 0) return static_cast<double>(*farm.cash);
    const double perTile = seed.number("farm_num");
    const double growTime = seed.number("grow_time");
    const double elapsed = static_cast<double>(now - farm.cash_time);
    const double window = static_cast<double>(*farm.speedup_time);
    // One plot's yield is added per `grow_time`, whatever the number of plots. With `farm_num` 10,
    // `grow_time` 100, 5 in `cash` and 250 elapsed, the stock is 5 + 10 * 250 / 100 = 30.
    double stock = static_cast<double>(*farm.cash) + perTile * elapsed / growTime;
    // The base growth is already counted above, so the window adds just the extra half. A window
    // of 100 in that example adds 10 * 0.5 * 100 / 100 = 5 and makes 35. If less time has elapsed
    // than the window holds, the elapsed time counts.
    if (window > 0) stock += perTile * (farm_grow_speedup - 1) * std::min(elapsed, window) / growTime;
    // The plots cap the total, old `cash` included: 35 on three plots of 10 becomes 30.
    return std::min(std::floor(stock), perTile * static_cast<double>(*farm.tile_num));
}

/// Counts what has grown into `cash`, so that the clock of growth starts again now.
void settle(Account& account) {
    proto::farmInfo& farm = farmOf(account);
    const std::int64_t elapsed = account.now() - farm.cash_time;
    // `stockAt` reads `cash`, `speedup_time` and `cash_time`, so it has to run before the two
    // lines below move the window and the clock. The other way round, the elapsed time would count
    // as zero and the growth would be lost.
    farm.cash = static_cast<std::int64_t>(stockAt(farm, account.now()));
    farm.speedup_time = std::max<std::int64_t>(0, farm.speedup_time - elapsed);
    farm.cash_time = account.now();
}

// Pushes a farm record in which just the named fields are set, copied from the account's farm by
// name. After a `settle` the callers name `cash`, `cash_time` and `speedup_time` together, since
// the stock is worked out from the three of them.
void tell(Account& account, std::initializer_list<const char*> fields) {
    const proto::farmInfo& farm = farmOf(account);
    proto::farmInfo changed;
    for (const char* field : fields) proto::setField(changed, field, proto::getField(farm, field));
    account.push(proto::farm_sync{changed});
}

// Brings the number of plots in line with the farm building. It runs when the building's level
// changes and when the client asks for a check; an unchanged number neither settles nor pushes.
void openTiles(Account& account) {
    const std::int64_t tiles = buildingValue(account, TAG::FARM, "value1");
    if (tiles == farmOf(account).tile_num) return;
    // Settling first caps the past growth by the old number of plots. When the first plots open,
    // it also moves the clock to now, so the time without plots yields nothing.
    settle(account);
    farmOf(account).tile_num = tiles;
    tell(account, {"tile_num", "cash", "cash_time", "speedup_time"});
}

// Reads a comma-separated list, so "101,103" gives 101 and 103, and an empty text gives an empty
// list. Order and duplicates are kept.
std::vector<int> idsIn(const std::string& text) {
    std::vector<int> ids;
    if (text.empty()) return ids;
    for (const std::string& part : StringUtil::split(text, ",")) {
        int id = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
        // The parser stops at the first character that is no digit, so "12a" would pass as 12
        // without the test of `end`. A number too large for an int is refused through `error`.
        require(error == std::errc() && end == part.data() + part.size(), "bad_request");
        ids.push_back(id);
    }
    return ids;
}

void putSeed(Account& account, const proto::farm_put_seed& request, proto::farm_put_seed::Reply&) {
    const Row seed = CsvParser::findCsvData("farm_seed", request.farm_seed);
    require(seed && seed.isSet("permit_item"), "bad_request");
    // The permit has to be held but is not paid, so it stays with the player.
    require(held(account, seed.integer("permit_item")) > 0, "farm_seed_locked");
    // Seeds are ranked by id: a farm can move to a higher id, not replant the same one or go back.
    // A new farm has seed 0, below any positive id.
    require(request.farm_seed > farmOf(account).farm_seed, "farm_seed_worse");
    // The time so far has to be counted with the old seed's yield and speed. Changing the seed
    // first would price that time at the new seed's rate.
    settle(account);
    farmOf(account).farm_seed = request.farm_seed;
    tell(account, {"farm_seed", "cash", "cash_time", "speedup_time"});
}

void harvest(Account& account, const proto::farm_harvest& request, proto::farm_harvest::Reply&) {
    proto::farmInfo& farm = farmOf(account);
    const Row seed = seedRow(farm);
    require(seed && farm.tile_num > 0, "farm_empty");
    const std::int64_t perTile = seed.integer("farm_num");
    const std::vector<int> crops = idsIn(request.harvest_arr);
    // The request names one crop per harvested plot, so three crops at `farm_num` 10 must come
    // with an amount of 30. An empty list is refused here because its amount would be 0, and so is
    // a `farm_num` of 0, which keeps the division below from dividing by zero.
    require(request.amount > 0 && request.amount == perTile * static_cast<std::int64_t>(crops.size()), "bad_request");
    // The crops may be weighted, as wheat's "101:3;103:1" is: the choices are the ids without their weights.
    const std::vector<double> choices = SheetUtil::getNumberArr(seed["ran"]);
    for (const int crop : crops) require(std::ranges::find(choices, crop) != choices.end(), "bad_request");
    // The text of `sort_arr` is stored as it came, so its positions are checked first; they count
    // from 1.
    for (const int pos : idsIn(request.sort_arr)) require(pos >= 1 && pos <= farm.tile_num, "bad_request");
    settle(account);
    // Just whole plots can be harvested: 37 in stock at 10 per plot gives 30 ripe, and the other 7
    // stay in `cash`.
    const std::int64_t ripe = farm.cash / perTile * perTile;
    require(request.amount <= ripe, "farm_not_ripe");
    farm.cash -= request.amount;
    farm.sort_arr = request.sort_arr;
    tell(account, {"cash", "cash_time", "speedup_time", "sort_arr"});
    // The harvest pays the full amount of the farm item, and on top one food item for each named
    // crop whose row has one.
    std::vector<ItemCount> gains{{GameConfig::farm_item, request.amount}};
    for (const int crop : crops) {
        const Row row = CsvParser::findCsvData("farm_seed", crop);
        if (row && row.isSet("food_item")) gains.push_back({row.integer("food_item"), 1});
    }
    grant(account, gains);
}

/// Starts a new period of the kitchen once its refresh time has passed, and tells the client first.
void renewKitchen(Account& account) {
    proto::farmInfo& farm = farmOf(account);
    // A new account has refresh time 0, so its first visit to the kitchen opens a period.
    if (account.now() < farm.shop_refresh_time) return;
    // Dropping the entries resets the sold counts, because `entryOf` makes a missing entry again
    // with 0 sold.
    account.state<proto::farmKitchen>().items = {};
    // The next time is reckoned from now and not from the missed one, so a long absence leads to
    // one renewal.
    farm.shop_refresh_time = static_cast<std::int64_t>(RefreshManager::getNextTime(
        RefreshManager::TYPE::FARM_SHOP, static_cast<double>(account.now()), account.server().options().zoneOffset));
    tell(account, {"shop_refresh_time"});
}

// Finds the kitchen's entry of the dish or appends one with nothing sold. The reference points
// into a vector that a later call may grow, so use it before asking for another dish.
proto::shopItem& entryOf(Account& account, std::int64_t shopID) {
    auto& items = account.state<proto::farmKitchen>().items.edit();
    const auto found = std::ranges::find(items, shopID, [](const proto::shopItem& item) { return *item.shop_id; });
    if (found != items.end()) return *found;
    return items.emplace_back(proto::shopItem{.shop_id = shopID, .soldout = 0});
}

void shopList(Account& account, const proto::farm_shop_list&, proto::farm_shop_list::Reply& reply) {
    renewKitchen(account);
    auto& items = reply.items.edit();
    for (const Row& row : CsvParser::getCsvList("farm_shop")) items.push_back(entryOf(account, row.id()));
}

void shopBuy(Account& account, const proto::farm_shop_buy& request, proto::farm_shop_buy::Reply& reply) {
    renewKitchen(account);
    require(!request.shops->empty(), "bad_request");
    std::set<std::int64_t> seen;
    for (const proto::farmOrder& order : *request.shops) {
        const Row row = CsvParser::findCsvData("farm_shop", order.shop_id);
        // Each dish may stand once in a request; a second order of the same id fails at the
        // insert. The bounds on `num` come before the multiplications below.
        require(row && order.num > 0 && order.num <= GameConfig::max_num && seen.insert(order.shop_id).second,
                "bad_request");
        const int level = buildingLevel(account, TAG::FARM);
        // A row without a maximum falls back to the current level, which leaves it without an
        // upper limit.
        require(row.integer("building_level_min") <= level && level <= row.integer("building_level_max", level),
                "farm_shop_closed");
        proto::shopItem& entry = entryOf(account, order.shop_id);
        const std::int64_t limit = row.integer("times");
        // A limit of 0 means none. With `times` 5 and 3 sold, an order of 2 passes and one of 3 is
        // refused.
        require(limit == 0 || entry.soldout + order.num <= limit, "farm_shop_soldout");
        std::vector<ItemCount> cost = itemCounts(row, "cost_id_", "cost_num_");
        for (ItemCount& part : cost) part.num *= order.num;
        pay(account, cost);
        entry.soldout += order.num;
        // The copy is taken after the count went up, so the client sees the new number.
        reply.items.edit().push_back(entry);
        const auto made = grant(account, {{row.integer("product_id"), row.integer("product_num") * order.num}});
        reply.rewards.edit().insert(reply.rewards.edit().end(), made.begin(), made.end());
    }
}

}

void addFarm(Server& server) {
    server.onNewAccount([](Account& account) {
        proto::farmInfo& farm = farmOf(account);
        farm = {.farm_seed = 0, .tile_num = 0, .cash = 0, .cash_time = account.now(), .speedup_time = 0};
        farm.sort_seed = account.server().roll(1, kSortSeedMost);
        farm.sort_arr = "";
        farm.shop_refresh_time = 0;
    });
    onBuildingLevel(TAG::FARM, openTiles);
    server.answerWithState<proto::farm_query, proto::farmInfo>();
    server.on<proto::farm_put_seed>(putSeed);
    server.on<proto::farm_check_tile_num>([](Account& account, const auto&, auto&) { openTiles(account); });
    server.on<proto::farm_harvest>(harvest);
    server.on<proto::farm_shop_list>(shopList);
    server.on<proto::farm_shop_buy>(shopBuy);
}

}

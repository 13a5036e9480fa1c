// The player market: every account keeps its own stall and listings, and a purchase moves the goods and the money
// between two accounts within the one request, so that a refusal or a cut line leaves both as they were.

#include "proto/exchange.h"
#include "base/json.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/spine_helper.h"
#include "runtime/string_util.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

/// Goods of one page of a catalog.
constexpr std::size_t kExchangePageSize = 4;
/// A listing is due for the system check this long after it was made; the check then sends it home.
constexpr std::int64_t kListingLifetime = 2 * 24 * 3600;
/// What a sale adds to the seller's stall score.
constexpr std::int64_t kScorePerSale = 10;
/// A price sent that is this close to the market's is listed at the market's; one further off is refused.
constexpr double kPriceTolerance = 0.1;
// Market prices are percentages of the cost in "exchange_items"; this one leaves that cost as it
// is.
constexpr int kFullPercent = 100;
constexpr int kServerKind = 1;

proto::exchangeInfo& stallOf(Account& account) {
    return account.state<proto::exchangeInfo>();
}

int percentOf(Server& server, std::int64_t itemID) {
    auto& prices = server.world().state<proto::exchangeMarket>().price_arr;
    const proto::exchangePrice* entry = find(prices, &proto::exchangePrice::item_id, itemID);
    // An item without a market entry trades at its full cost.
    return entry ? static_cast<int>(*entry->price) : kFullPercent;
}

// An item may stand in several catalogs, one for each "catalog_" column.
bool inCatalog(const Row& item, std::int64_t catalog) {
    return std::ranges::any_of(SheetUtil::getColumnValueList(item, "catalog_"),
                               [catalog](const Cell& cell) { return cell.integer() == catalog; });
}

// The name is read from the stall at the time of asking, so goods listed before a renaming appear
// under the new name.
proto::exchangeGood goodOf(Account& seller, const proto::exchangeSell& listing) {
    return {.id = *listing.id,
            .item_id = *listing.item_id,
            .item_num = *listing.item_num,
            .price = *listing.price,
            .open = *listing.open,
            .user_name = *stallOf(seller).stall_name,
            .type = kServerKind};
}

/// Sends what changed of one listing to its seller.
void pushListing(Account& seller, const proto::exchangeSell& listing) {
    seller.push(proto::exchange_sync{.list = std::vector{listing}});
}

proto::exchangeSell* listingOf(Account& account, std::int64_t id) {
    return find(stallOf(account).list, &proto::exchangeSell::id, id);
}

// A stall counts as set up when its appearance decodes to something with a "hero" object and it
// has a name. Selling requires this, and listStalls leaves out accounts without it.
bool hasStall(Account& account) {
    const std::optional<Value> plan = Json::tryDecode(*stallOf(account).appr);
    return plan && (*plan)["hero"].isObject() && !stallOf(account).stall_name->empty();
}

// Everything is checked before pay takes the goods from the seller. From then on the listing alone
// holds them, until a buyer gets them or sendHome returns them.
void sell(Account& account, const proto::exchange_sell& request, proto::exchange_sell::Reply& reply) {
    require(hasStall(account), "exchange_no_appr");
    require(request.sell_index >= 1 && request.sell_index <= GameConfig::exchange_sell_max);
    const Row item = rowOf("exchange_items", request.item_id);
    require(request.num >= item.integer("min_num") && request.num <= item.integer("max_num"), "exchange_sell_num");
    proto::exchangeInfo& stall = stallOf(account);
    proto::exchangeSell* slot = find(stall.list, &proto::exchangeSell::sell_index, *request.sell_index);
    // A slot whose listing is closed can be used again, and the old listing is then overwritten.
    require(!slot || *slot->open == 0, "exchange_sell_used");

    // The price is for one unit and is rounded down: a cost of 15 at 90 percent is 13.5 and
    // becomes 13.
    const auto price = static_cast<std::int64_t>(
        std::floor(item.number("cost_num") * percentOf(account.server(), *request.item_id) / kFullPercent));
    // For a price of 45 the tolerance is 4.5, so 41 to 49 are accepted. For a price of 5 a tenth
    // would be 0.5, which no whole number but 5 meets, so at least 1 is allowed.
    const double tolerance = std::max(1.0, static_cast<double>(price) * kPriceTolerance);
    require(std::abs(static_cast<double>(*request.price - price)) <= tolerance, "exchange_sell_err_price");
    // What is paid here is the goods themselves, which leave the seller's store.
    pay(account, {{static_cast<int>(*request.item_id), *request.num}});

    // The slot's record is found again or made on first use, and then replaced whole. Its new id
    // means that a request holding the old one no longer finds it.
    proto::exchangeSell& listing = findOrAdd(stall.list, &proto::exchangeSell::sell_index, *request.sell_index);
    listing = {.sell_index = *request.sell_index,
               .id = account.server().newId(),
               .item_id = *request.item_id,
               .item_num = *request.num,
               .price = price,
               .open = 1,
               .create_time = account.now(),
               .sys_time = account.now() + kListingLifetime};
    pushListing(account, listing);
    // The seller is told the price that was listed, which can differ a little from the one sent.
    reply.price = price;
}

/// Closes an open listing and gives its goods back to the seller.
void sendHome(Account& seller, proto::exchangeSell& listing, std::vector<proto::serverReward>* rewards = nullptr) {
    // Callers must make sure that the listing is open, because this does not check and would give
    // the goods out a second time. The closed record stays in the stall, where its slot can be
    // filled again.
    listing.open = 0;
    auto granted = grant(seller, {{static_cast<int>(*listing.item_id), *listing.item_num}});
    if (rewards) *rewards = std::move(granted);
    pushListing(seller, listing);
}

void takeback(Account& account, const proto::exchange_takeback& request, proto::exchange_takeback::Reply& reply) {
    proto::exchangeSell* listing = listingOf(account, *request.id);
    // An unknown id and a listing that is already closed get the same refusal.
    require(listing && *listing->open != 0, "exchange_takeback_already");
    std::vector<proto::serverReward> rewards;
    sendHome(account, *listing, &rewards);
    reply.rewards = rewards;
}

void checkDue(Account& account, const proto::exchange_check_sys& request, proto::exchange_check_sys::Reply&) {
    for (const std::int64_t id : *request.list) {
        proto::exchangeSell* listing = listingOf(account, id);
        // Ids that are unknown, closed or not yet due are passed over without a refusal. A listing
        // made at 1000 is due from 173800 on, that moment included. An id sent twice does no harm,
        // since the first pass closes the listing.
        if (listing && *listing->open != 0 && *listing->sys_time <= account.now()) sendHome(account, *listing);
    }
}

// Both pointers are set or both are null. They lead into the seller's live state, so a purchase
// can change it directly.
struct Found {
    Account* seller = nullptr;
    proto::exchangeSell* listing = nullptr;
};

// Searches the stalls of all accounts in turn. Closed listings are found too, which lets buy tell
// goods already gone from an id that does not exist.
Found findListing(Server& server, std::int64_t id) {
    for (Account* account : server.accounts()) {
        if (proto::exchangeSell* listing = listingOf(*account, id)) return {account, listing};
    }
    return {};
}

void buy(Account& account, const proto::exchange_buy& request, proto::exchange_buy::Reply& reply) {
    const auto [seller, listing] = findListing(account.server(), *request.id);
    require(listing != nullptr, "exchange_buy_no_id");
    require(*listing->open != 0, "exchange_buy_already");
    // The buyer sends what it saw. All three values must still match, so nobody pays a price or
    // gets an amount other than the one shown.
    if (*listing->item_id != *request.item_id || *listing->item_num != *request.item_num ||
        *listing->price != *request.price) {
        // Nothing has changed yet: the buyer learns what the listing now is, and may buy at that.
        reply.err = "exchange_buy_changed";
        reply.item_id = *listing->item_id;
        reply.item_num = *listing->item_num;
        reply.price = *listing->price;
        return;
    }
    const Row item = rowOf("exchange_items", *listing->item_id);
    const int currency = item.integer("cost_item");
    // The price is for one unit, so 3 pieces at 45 cost 135.
    const std::int64_t total = *listing->price * *listing->item_num;
    // The payment comes first, so a buyer who cannot afford it is refused before goods or money
    // reach anyone.
    pay(account, {{currency, total}});
    reply.rewards = grant(account, {{static_cast<int>(*listing->item_id), *listing->item_num}});
    // The seller gets the whole sum that the buyer paid.
    grant(*seller, {{currency, total}});
    // Closing the listing keeps it from being bought again or sent home later.
    listing->open = 0;
    stallOf(*seller).score = *stallOf(*seller).score + kScorePerSale;
    pushListing(*seller, *listing);
}

void listGoods(Account& account, const proto::exchange_get_list& request, proto::exchange_get_list::Reply& reply) {
    std::vector<proto::exchangeGood> goods;
    for (Account* seller : account.server().accounts()) {
        // The player's own goods are left out of the catalog.
        if (seller == &account) continue;
        for (const proto::exchangeSell& listing : *stallOf(*seller).list) {
            // A listing whose item has no row in the table is skipped, so it does not spoil the
            // list for the others.
            const Row item = CsvParser::findCsvData("exchange_items", *listing.item_id);
            if (*listing.open != 0 && item && inCatalog(item, *request.catalog)) {
                goods.push_back(goodOf(*seller, listing));
            }
        }
    }
    // Sorting by id keeps the pages independent of the order in which accounts are walked.
    std::ranges::stable_sort(goods, {}, [](const proto::exchangeGood& good) { return *good.id; });
    // Indexes count from 1 for the client, and anything lower is taken as 1.
    const auto start = static_cast<std::size_t>(std::max<std::int64_t>(*request.start_index, 1));
    std::vector<proto::exchangeGood> page;
    // With 10 goods a start of 5 gives the fifth to the eighth, an end_index of 8 and a fin of 0.
    // The next start, 9, gives the last two, an end_index of 10 and a fin of 1.
    for (std::size_t at = start - 1; at < goods.size() && page.size() < kExchangePageSize; ++at)
        page.push_back(goods[at]);
    const std::size_t end = start - 1 + page.size();
    reply.list = page;
    reply.end_index = static_cast<std::int64_t>(end);
    // A start past the end gives an empty page that also counts as finished.
    reply.fin = end >= goods.size() ? 1 : 0;
}

void listStalls(Account& account, const proto::exchange_get_stalls&, proto::exchange_get_stalls::Reply& reply) {
    std::vector<proto::exchangeStall> stalls;
    for (Account* seller : account.server().accounts()) {
        // A stall that is set up is shown even when it has nothing on sale.
        if (seller == &account || !hasStall(*seller)) continue;
        const proto::exchangeInfo& stall = stallOf(*seller);
        proto::exchangeStall shown{.name = *stall.stall_name, .score = *stall.score, .appr = *stall.appr, .goods = {}};
        for (const proto::exchangeSell& listing : *stall.list) {
            // Closed listings stay in the stall's list, so they have to be filtered out here.
            if (*listing.open != 0) shown.goods.edit().push_back(goodOf(*seller, listing));
        }
        stalls.push_back(std::move(shown));
    }
    reply.stalls = stalls;
}

void setLook(Account& account, const proto::exchange_set_appr& request, proto::exchange_set_appr::Reply&) {
    const std::optional<Value> plan = Json::tryDecode(*request.appr);
    // The same "hero" object is demanded here as in hasStall, so a stored appearance passes that
    // test later.
    require(plan && plan->isObject() && (*plan)["hero"].isObject());
    const int length = StringUtil::utf8len(*request.stall_name);
    require(length >= GameConfig::stall_name_min && length <= GameConfig::stall_name_max);
    // The decoded value is encoded again, so what is stored is this program's own JSON and not the
    // text as sent. Both fields are written after all checks, so a bad name does not leave a new
    // appearance behind.
    stallOf(account).appr = Json::encode(*plan);
    stallOf(account).stall_name = *request.stall_name;
}

void chooseCatalogs(Account& account, const proto::exchange_select_catalog& request,
                    proto::exchange_select_catalog::Reply&) {
    const std::optional<Value> choice = Json::tryDecode(*request.catalog_select);
    // The choice has to be a JSON array; what its elements are is not examined here.
    require(choice && choice->isArray());
    stallOf(account).catalog_select = Json::encode(*choice);
}

}

void addExchange(Server& server) {
    server.answerWithState<proto::exchange_query, proto::exchangeInfo>();
    server.on<proto::exchange_sell>(sell);
    server.on<proto::exchange_takeback>(takeback);
    server.on<proto::exchange_check_sys>(checkDue);
    server.on<proto::exchange_buy>(buy);
    server.on<proto::exchange_get_list>(listGoods);
    server.on<proto::exchange_get_stalls>(listStalls);
    server.on<proto::exchange_set_appr>(setLook);
    server.on<proto::exchange_select_catalog>(chooseCatalogs);
    server.on<proto::exchange_get_price>([](Account& account, const auto&, auto& reply) {
        // Prices belong to the world and not to an account, so every player gets the same list.
        reply.price_arr = *account.server().world().state<proto::exchangeMarket>().price_arr;
    });
    server.on<proto::exchange_need>([](Account& account, const auto& request, auto&) {
        auto& asked = account.server().world().state<proto::exchangeMarket>().need.edit();
        // Requests are added to one list for the whole world, and repeated entries are kept.
        asked.insert(asked.end(), request.list->begin(), request.list->end());
    });
    // The request is accepted and changes nothing.
    server.on<proto::exchange_test_fake>([](Account&, const auto&, auto&) {});
}

}

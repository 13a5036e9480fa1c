// Every account's home: its map and deed, the furniture and playlist that it saves (checked against what it holds),
// who visited, whether it is open to visitors, and the home shop, which restocks weekly.

#include "proto/home.h"
#include "base/json.h"
#include "model/shop/shop_provider.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/refresh_manager.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/pet.h"

#include <algorithm>
#include <map>

namespace standin {
namespace {

// This and the two types below are compared with the "type" column of the "item" sheet, through
// itemOfType.
constexpr int kLand = 40;
constexpr int kDevice = 41;
constexpr int kSong = 21;
constexpr int kFirstDeed = 6300001;
constexpr int kGold = 100100;
/// Where a new home's music box and postbox stand.
constexpr std::string_view kFirstDevices = R"([{"base_id":6301004,"x":12,"y":4},{"base_id":6301005,"x":6,"y":8}])";
// Has the shape that checkMusic accepts: a list of song items and an order of 1 or 2.
constexpr std::string_view kFirstMusic = R"({"list":[6304001],"order":1})";

// Gives the stored record itself, so writes through it last. Handlers also call it on a host, to
// read or change someone else's home.
proto::homeAccount& own(Account& account) {
    return account.state<proto::homeAccount>();
}

// Looks up an item and checks its kind in one step. An unknown id and an item of another type both
// give an empty row, which callers test as false.
Row itemOfType(std::int64_t id, int type) {
    const Row row = CsvParser::findCsvData("item", id);
    return row && row.integer("type") == type ? row : Row();
}

// Runs for each new account. The map comes from the first deed's row rather than from a constant,
// so the sheet decides where a home starts. The home starts open to visitors.
void setUp(Account& account) {
    proto::homeAccount& home = own(account);
    home.info = proto::homeInfo{.map_id = itemOfType(kFirstDeed, kLand).integer("use_value1"), .is_public = 1};
    home.device_str = std::string(kFirstDevices);
    home.music_str = std::string(kFirstMusic);
}

// Builds the one view of a home that both its owner (enter) and a visitor (visit) receive, joining
// the home's record with the owner's nickname.
proto::homeShown shownOf(Account& host) {
    const proto::homeAccount& home = own(host);
    const proto::userInfo& user = host.state<proto::userInfo>();
    return {.map_id = home.info->map_id,
            .name = home.name,
            .user_name = user.nickname,
            .device_str = home.device_str,
            .music_str = home.music_str};
}

/// The map that a held deed gives.
std::int64_t mapOfDeed(Account& account, std::int64_t item_id) {
    // The type is checked as well as the holding, so another item that the account holds cannot
    // pass for a deed and have its use_value1 read as a map.
    const Row deed = itemOfType(item_id, kLand);
    require(deed && held(account, static_cast<int>(item_id)) > 0, "home_no_deed");
    return deed.integer("use_value1");
}

// Shared by entering and by changing the map. The same map again changes nothing and pushes
// nothing; otherwise the push carries just the new map_id.
void moveToMap(Account& account, std::int64_t map_id) {
    proto::homeInfo& info = own(account).info.edit();
    if (info.map_id == map_id) return;
    info.map_id = map_id;
    account.push(proto::home_sync{{.map_id = map_id}});
}

void enter(Account& account, const proto::home_enter& request, proto::home_enter::Reply& reply) {
    // The deed is checked and the map changed first: a refused deed leaves at_home as it was, and
    // the reply below already shows the new map.
    moveToMap(account, mapOfDeed(account, request.item_id));
    // Coming home ends a visit: visitedHost reads at_home and refuses the account's own id, so
    // visitor crafts need a new visit after this.
    own(account).at_home = account.id();
    reply.data = shownOf(account);
    reply.feed_arr = homeFeedsOf(account);
}

void visit(Account& account, const proto::home_visit& request, proto::home_visit::Reply& reply) {
    Account* host = account.server().findAccount(static_cast<std::int64_t>(request.user_id));
    // Visiting oneself is refused here; enter is the way into one's own home.
    require(host != nullptr && host != &account, "home_no_home");
    proto::homeAccount& home = own(*host);
    require(home.info->is_public == 1, "home_private");
    const proto::userInfo& user = account.state<proto::userInfo>();
    auto& visitors = home.visitors.edit();
    // Dropping the earlier record before adding the new one keeps one record for each visitor,
    // ordered by latest visit. With A and B listed, a second visit by A gives B, A.
    std::erase_if(visitors, [&](const auto& visitor) { return visitor.visitor_id == account.id(); });
    // The name and the head are copied as they are at this visit, so the list can be shown later
    // without looking up the visitors.
    visitors.push_back({.visitor_id = account.id(),
                        .nickname = user.nickname,
                        .nicklang = user.nicklang,
                        .head = user.head,
                        .head_frame = user.head_frame,
                        .time = account.now()});
    home.last_visit_time = account.now();
    // Remembers where the visitor stands. The visit stations take their host from here, not from
    // the request.
    own(account).at_home = host->id();
    reply.data = shownOf(*host);
    reply.feed_arr = homeFeedsOf(*host);
}

void visitors(Account& account, const proto::home_get_visitors& request, proto::home_get_visitors::Reply& reply) {
    const bool isOwn = request.user_id == account.id();
    Account* host = isOwn ? &account : account.server().findAccount(static_cast<std::int64_t>(request.user_id));
    require(host != nullptr, "home_no_home");
    // Only the owner's own look counts as having seen the visitors. home_check_visitor returns
    // this time beside last_visit_time, so the two can be compared.
    if (isOwn) own(account).visit_get_time = account.now();
    reply.list = own(*host).visitors;
}

void tips(Account& account, const proto::home_get_tips&, proto::home_get_tips::Reply& reply) {
    // The fees are copied out before the list is cleared, and cleared before they are granted, so
    // a second request finds nothing to pay. With no fees, the rewards in the reply stay unset.
    std::vector<ItemCount> fees;
    for (const proto::serverReward& fee : *own(account).tips) {
        fees.push_back({static_cast<int>(*fee.item_id), fee.item_num});
    }
    own(account).tips.clear();
    if (!fees.empty()) reply.rewards = grant(account, fees);
}

/// A list of furniture records, each of an item held often enough, on no more than the map holds.
void checkDevices(Account& account, const std::string& text) {
    // The text is stored just as it came once this check passes, so each field that matters has to
    // be checked here.
    const std::optional<Value> list = Json::tryDecode(text);
    require(list && list->isArray(), "home_device_bad");
    // Counts the records of each item seen so far, since the same furniture may stand in several
    // places.
    std::map<int, std::int64_t> placed;
    for (const Value& record : list->items()) {
        require(record["base_id"].isInteger() && record["x"].isInteger() && record["y"].isInteger(), "home_device_bad");
        // The angle may be left out, but must be an integer when given.
        require(!record.has("angle") || record["angle"].isInteger(), "home_device_bad");
        const auto item = static_cast<int>(record["base_id"].integer());
        // The count goes up before the comparison. With two of an item held, its first and second
        // records pass (1 and 2), and a third makes 3 <= 2 false.
        require(itemOfType(item, kDevice) && ++placed[item] <= held(account, item), "home_device_bad");
    }
    // The limit belongs to the map that the home has now, not to one named in the request. With a
    // device_max of 30, 30 records pass and 31 are refused.
    const Row map = CsvParser::findCsvData("home_map", *own(account).info->map_id);
    require(map && static_cast<std::int64_t>(list->size()) <= map.integer("device_max"), "home_device_max");
}

void checkMusic(Account& account, const std::string& text) {
    const std::optional<Value> settings = Json::tryDecode(text);
    require(settings && settings->isObject(), "home_music_bad");
    const Value& list = (*settings)["list"];
    // Both the list and the order may be left out; what is given must be valid.
    require(list.isNull() || list.isArray(), "home_music_bad");
    const auto most = CsvParser::getCsvData("config", "home_music_max").integer("value");
    require(static_cast<std::int64_t>(list.size()) <= most, "home_music_bad");
    for (const Value& song : list.items()) {
        require(song.isInteger() && itemOfType(song.integer(), kSong), "home_music_bad");
        // Holding a song once is enough, however often the list names it, unlike furniture, where
        // each record needs its own piece.
        require(held(account, static_cast<int>(song.integer())) > 0, "home_music_bad");
    }
    const Value& order = (*settings)["order"];
    require(order.isNull() || order.integer() == 1 || order.integer() == 2, "home_music_bad");
}

void setPublic(Account& account, const proto::home_set_public& request, auto& /*reply*/) {
    // Just these two values are stored, because visit lets others in by comparing with 1.
    require(request.is_public == 0 || request.is_public == 1, "bad_request");
    own(account).info.edit().is_public = request.is_public;
    account.push(proto::home_sync{{.is_public = request.is_public}});
}

void shopList(Account& account, const proto::home_shop_list&, proto::shopGoods& reply) {
    proto::homeAccount& home = own(account);
    // The restock happens on request, with no timer: the first listing at or after the stored time
    // rebuilds the goods from the sheet with nothing sold. Later listings before the next time
    // keep the counts.
    if (account.now() >= home.info->shop_refresh_time) {
        auto& items = home.shop.edit().items.edit();
        items.clear();
        for (const Row& row : CsvParser::getCsvList("home_shop")) items.push_back({row.id(), 0});
        // The next time is worked out from now, not from the missed one, so a long absence leads
        // to one restock, not several.
        const auto next = static_cast<std::int64_t>(RefreshManager::getNextTime(RefreshManager::TYPE::HOME_SHOP,
                                                                                static_cast<double>(account.now()),
                                                                                account.server().options().zoneOffset));
        home.info.edit().shop_refresh_time = next;
        account.push(proto::home_sync{{.shop_refresh_time = next}});
    }
    reply = home.shop;
}

void shopBuy(Account& account, const proto::home_shop_buy& request, proto::shopPurchase& reply) {
    const Row row = CsvParser::findCsvData("home_shop", request.shop_id);
    require(row && request.num > 0, "bad_request");
    auto& items = own(account).shop.edit().items.edit();
    auto entry = std::ranges::find(items, row.id(), [](const auto& each) { return *each.shop_id; });
    // Goods get their entries in shopList, so a purchase needs a listing to have been made at some
    // time before it.
    require(entry != items.end(), "bad_request");
    const int unlock = row.integer("unlock_item");
    // An unlock_item of 0 means that the goods need no unlocking. The item is only looked for
    // here, not used up.
    require(unlock == 0 || held(account, unlock) > 0, "bad_request");
    // A "times" of 0 means no limit. With a "times" of 5 and 3 sold, a request for 2 passes and
    // one for 3 is refused.
    require(row.integer("times") == 0 || request.num <= row.integer("times") - entry->soldout, "shop_sold_out");
    // Payment comes after the checks above, so a request refused by them costs nothing, and before
    // the count and the goods change.
    pay(account, priceOf(row, static_cast<int>(*request.num)));
    entry->soldout += request.num;
    reply.item = *entry;
    // The product's own number is multiplied by the number bought: goods of 10 pieces bought 3
    // times give 30.
    reply.rewards = grant(account, {{productOf(row).base_id, productOf(row).num * request.num}});
}

// ---- Timed crafts

std::vector<proto::delayCraft>& craftsOf(Account& account) {
    // One list holds the crafts of all stations, own and visited; the type in each entry tells
    // them apart.
    return account.state<proto::delayCrafts>().crafts.edit();
}

// Leaves out the stored cost, which serves only to refund a cancelled craft.
std::vector<proto::delayItem> entriesOf(Account& account) {
    std::vector<proto::delayItem> list;
    for (const proto::delayCraft& craft : craftsOf(account)) list.push_back(craft.entry);
    return list;
}

/// Removes the craft, pushes its removal and grants what it gives.
std::vector<proto::serverReward> takeCraft(Account& account, std::int64_t id, bool wantReady) {
    // Serves both collecting (wantReady true) and cancelling (false). The caller's wish must match
    // the craft's state, so a finished craft can't be cancelled, nor a running one collected.
    auto& crafts = craftsOf(account);
    const auto found = std::ranges::find(crafts, id, [](const auto& craft) { return *craft.entry->id; });
    require(found != crafts.end(), "home_no_craft");
    // A craft is ready from the very second of end_time: one ending at 1600 can be collected at
    // 1600 and can no longer be cancelled.
    const bool isReady = found->entry->end_time <= account.now();
    require(isReady == wantReady, wantReady ? "home_craft_running" : "home_craft_done");
    std::vector<ItemCount> items;
    if (wantReady) {
        items.push_back({static_cast<int>(*found->entry->item_id), found->entry->item_num});
    } else {
        // A cancelled craft gives back the cost recorded when it began, so a later change of
        // prices in the sheet does not alter the refund.
        for (const proto::serverReward& cost : *found->cost)
            items.push_back({static_cast<int>(*cost.item_id), cost.item_num});
    }
    // Erasing makes `found` invalid, so the items had to be gathered above. The craft is also gone
    // before anything is granted.
    crafts.erase(found);
    account.push(proto::delay_item_sync_remove{.list = std::vector<std::int64_t>{id}});
    return grant(account, items);
}

// ---- The crafting stations

struct Station {
    const char* sheet;
    // The building whose "value1" limits how many crafts the owner may have here at once.
    int buildingTag;
    // Marks the crafts made at one's own station, and the next field those made at a host's.
    // runningOf counts by this mark, so the two limits do not eat into each other.
    int delayType;
    int delayTypeVisit;
    const char* visitLimit;
    /// The row of "config" that gives the gold a visitor's craft leaves the host.
    const char* visitFee;
    // When true, only rows of type kOfferedType may be crafted; when false, the sheet's "type"
    // column is not read.
    bool byType;
    // Points to the member that keeps this station's sold counts, so that the same functions serve
    // every station.
    Field<proto::shopGoods> proto::homeStations::* goods;
};

constexpr int kOfferedType = 1;
const Station kCraft{"home_craft_shop",          24, 1, 3, "visit_craft_limit", "visit_craft_fee", true,
                     &proto::homeStations::craft};
const Station kAlchemy{"home_alchemy_shop",          25, 2, 4, "visit_alchemy_limit", "visit_alchemy_fee", true,
                       &proto::homeStations::alchemy};
const Station kWorkshop{"home_workshop_shop", 30, 5, 0, "", "", false, &proto::homeStations::workshop};

/// The account's entries of the station's limited recipes, one for each, made on first use.
std::vector<proto::shopItem>& stationItems(Account& account, const Station& station) {
    // Only adds what is missing and never resets a count, so it can run at every listing and
    // craft, and a limited recipe added to the sheet later gets its entry too. Recipes without a
    // limit have none. The result is the stored list itself, so startCraft can count in it.
    auto& goods = (account.state<proto::homeStations>().*station.goods).edit();
    auto& items = goods.items.edit();
    for (const Row& row : CsvParser::getCsvList(station.sheet)) {
        if (row.integer("times") <= 0) continue;
        if (std::ranges::find(items, row.id(), [](const auto& each) { return *each.shop_id; }) != items.end()) continue;
        items.push_back({.shop_id = row.id(), .soldout = 0});
    }
    return items;
}

// Finished crafts count too until they are collected, because they stay in the list.
int runningOf(Account& account, int type) {
    return static_cast<int>(
        std::ranges::count(craftsOf(account), type, [](const auto& craft) { return *craft.entry->type; }));
}

/// Takes the materials and starts the timed craft of a recipe of `host`'s station, for `account`.
proto::shopPurchase startCraft(Account& account, Account& host, const Station& station, const proto::shopItem& request,
                               int type, int limit) {
    // `account` pays and owns the craft; `host` only lends the station and its limited counts. At
    // one's own station both are the same account.
    const Row row = CsvParser::findCsvData(station.sheet, request.shop_id);
    require(row && (!station.byType || row.integer("type") == kOfferedType), "bad_request");
    // With a limit of 2, one running craft and one finished but uncollected fill the station, and
    // a third is refused until one is taken.
    require(runningOf(account, type) < limit, "home_craft_full");
    auto& items = stationItems(host, station);
    // For a recipe without a limit this may be the end of the list, so it is read only where
    // isLimited holds. It stays valid until the count below, as nothing is added to `items` in
    // between.
    const auto entry = std::ranges::find(items, row.id(), [](const auto& each) { return *each.shop_id; });
    const bool isLimited = row.integer("times") > 0;
    require(!isLimited || (entry != items.end() && entry->soldout < row.integer("times")), "shop_sold_out");
    const std::vector<ItemCount> cost = priceOf(row);
    // Every refusal above comes before this, so none of them takes materials.
    pay(account, cost);
    auto& state = account.state<proto::delayCrafts>();
    // Despite its name, next_id holds the last id given. Taking the larger of it and the ids in
    // the list, then adding one, avoids a clash: with 7 stored and crafts 5 and 9, the new id is
    // 10, which is stored in turn. It outlives collected crafts, so their ids do not come back.
    std::int64_t id = std::max<std::int64_t>(*state.next_id, 0);
    for (const proto::delayCraft& each : *state.crafts) id = std::max<std::int64_t>(id, *each.entry->id);
    state.next_id = ++id;
    // A product_num below 1 still yields one item. The end is fixed now: started at 1000 with a
    // craft_time of 600, the craft ends at 1600, whatever the sheet says later.
    const proto::delayItem craft{.id = id,
                                 .type = type,
                                 .item_id = row.integer("product_id"),
                                 .item_num = std::max<std::int64_t>(1, row.integer("product_num")),
                                 .start_time = account.now(),
                                 .end_time = account.now() + row.integer("craft_time")};
    // Kept with the craft so that takeCraft can refund exactly this.
    std::vector<proto::serverReward> paid;
    for (const ItemCount& each : cost) paid.push_back({.item_id = each.base_id, .item_num = each.num});
    craftsOf(account).push_back({.entry = craft, .cost = paid});
    account.push(proto::delay_item_sync{.list = std::vector<proto::delayItem>{craft}});
    proto::shopPurchase reply;
    // The reply carries an entry only when a count changed. It has no rewards, since the product
    // is granted by takeCraft once the time is over.
    if (isLimited) {
        ++entry->soldout.edit();
        reply.item = *entry;
    }
    return reply;
}

// Grows with the owner's building, while a visitor's limit comes from "config".
int ownLimit(Account& account, const Station& station) {
    return buildingValue(account, station.buildingTag, "value1");
}

/// The host whose home the account stands in; never the account itself.
Account& visitedHost(Account& account) {
    // at_home changes when the account visits or enters its own home, so a visit must come before
    // any use of a host's station.
    Account* host = account.server().findAccount(static_cast<std::int64_t>(*own(account).at_home));
    require(host != nullptr && host != &account, "home_no_home");
    return *host;
}

template <class List, class Buy>
void addStation(Server& server, const Station& station) {
    // The handlers keep a reference to the station, so it must outlive the server; the stations
    // are constants of this namespace for that reason among others.
    server.on<List>([&station](Account& account, const auto&, proto::shopGoods& reply) {
        // One's own list names just the limited recipes, with their counts; the visit list below
        // names the unlimited ones as well.
        reply.items = stationItems(account, station);
    });
    server.on<Buy>([&station](Account& account, const auto& request, proto::shopPurchase& reply) {
        reply = startCraft(account, account, station, {.shop_id = request.shop_id}, station.delayType,
                           ownLimit(account, station));
    });
}

/// The host is paid for a station that a visitor borrowed; the fees wait until the host next comes home.
void leaveFee(Account& host, std::int64_t gold) {
    // A fee of 0 leaves no entry, so tips has nothing to grant for it.
    if (gold <= 0) return;
    auto& fees = own(host).tips.edit();
    const auto found = std::ranges::find(fees, kGold, [](const proto::serverReward& fee) { return *fee.item_id; });
    if (found == fees.end()) {
        fees.push_back({.item_id = kGold, .item_num = gold});
    } else {
        // Gold gathers in a single entry: 200 waiting and a fee of 50 make 250, not two records.
        found->item_num = *found->item_num + gold;
    }
}

template <class List, class Buy>
void addVisitStation(Server& server, const Station& station) {
    // A visitor sees every recipe that the host's station offers, the host's counts of the limited ones included.
    server.on<List>([&station](Account& account, const auto&, proto::shopGoods& reply) {
        const std::vector<proto::shopItem>& limited = stationItems(visitedHost(account), station);
        std::vector<proto::shopItem> offered;
        for (const Row& row : CsvParser::getCsvList(station.sheet)) {
            // The same condition as in startCraft, so the list does not offer a recipe that buying
            // would refuse for its type.
            if (station.byType && row.integer("type") != kOfferedType) continue;
            const auto found = std::ranges::find(limited, row.id(), [](const auto& each) { return *each.shop_id; });
            offered.push_back(found != limited.end() ? *found : proto::shopItem{.shop_id = row.id(), .soldout = 0});
        }
        reply.items = offered;
    });
    server.on<Buy>([&station](Account& account, const auto& request, proto::shopPurchase& reply) {
        const int limit = CsvParser::getCsvData("config", station.visitLimit).integer("value");
        Account& host = visitedHost(account);
        // The craft comes first: if it is refused, the host gets no fee. The fee is a fixed sum
        // from "config" and is not taken from the visitor, who pays the recipe's price.
        reply = startCraft(account, host, station, {.shop_id = request.shop_id}, station.delayTypeVisit, limit);
        leaveFee(host, CsvParser::getCsvData("config", station.visitFee).integer("value"));
    });
}

}

void addHome(Server& server) {
    // Ties each request to its handler; the functions above are reached only from here.
    server.onNewAccount(setUp);
    server.on<proto::home_query>(
        [](Account& account, const auto&, proto::home_query::Reply& reply) { reply = {own(account).info}; });
    server.on<proto::home_enter>(enter);
    server.on<proto::home_visit>(visit);
    server.on<proto::home_get_visitors>(visitors);
    server.on<proto::home_get_tips>(tips);
    server.on<proto::home_check_visitor>([](Account& account, const auto&, auto& reply) {
        reply.last_visit_time = own(account).last_visit_time;
        reply.visit_get_time = own(account).visit_get_time;
    });
    // The check comes before the write, so a refused layout leaves the saved one in place. Saving
    // music works the same way.
    server.on<proto::home_device_save>([](Account& account, const auto& request, auto&) {
        checkDevices(account, request.device_str);
        own(account).device_str = request.device_str;
    });
    server.on<proto::home_music_save>([](Account& account, const auto& request, auto&) {
        checkMusic(account, request.music_str);
        own(account).music_str = request.music_str;
    });
    // Changes the map under the same deed rule as home_enter, but leaves at_home alone and sends
    // no view of the home.
    server.on<proto::home_set_map>(
        [](Account& account, const auto& request, auto&) { moveToMap(account, mapOfDeed(account, request.item_id)); });
    server.on<proto::home_set_public>([](Account& account, const proto::home_set_public& request, auto& reply) {
        setPublic(account, request, reply);
    });
    server.on<proto::home_shop_list>(shopList);
    server.on<proto::home_shop_buy>(shopBuy);
    server.on<proto::delay_item_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = entriesOf(account); });
    server.on<proto::delay_item_get>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = takeCraft(account, request.id, true);
    });
    server.on<proto::delay_item_cancel>([](Account& account, const auto& request, auto& reply) {
        reply.rewards = takeCraft(account, request.id, false);
    });
    addStation<proto::home_craft_shop_list, proto::home_craft_shop_buy>(server, kCraft);
    addStation<proto::home_alchemy_shop_list, proto::home_alchemy_shop_buy>(server, kAlchemy);
    addStation<proto::home_workshop_shop_list, proto::home_workshop_shop_buy>(server, kWorkshop);
    // Only these two stations can be borrowed. The workshop has no visit requests, so its visit
    // fields are not read.
    addVisitStation<proto::home_craft_visit_list, proto::home_craft_visit_buy>(server, kCraft);
    addVisitStation<proto::home_alchemy_visit_list, proto::home_alchemy_visit_buy>(server, kAlchemy);
}

}

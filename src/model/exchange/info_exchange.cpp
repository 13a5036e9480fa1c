/*
 * Models the player market: the own stall with its listings, decoration and name, the price table,
 * and the goods that can be bought by catalog. State lives in the variables below; init empties
 * them, replies and pushes fill them, and changes to the own stall's listings are told under
 * kTopic. For buying, onBuyOpen first discards outdated goods, getBuyItems then builds the first
 * rows, and getMoreGoods is called with the index of the last waiting row until a page has come.
 */
#include "model/exchange/info_exchange.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "engine/scheduler.h"
#include "model/item/info_item.h"
#include "net/connection.h"
#include "proto/exchange.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/sheet_util.h"
#include "runtime/spine_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace InfoExchange {

namespace {

/// The catalogs of a player who never chose.
constexpr int kDefaultCatalogs[] = {1, 2, 3, 4};
/// The price table is fetched again at every call.
constexpr double kPriceLifetime = 0;
// Prices are percentages of a row's base cost, so 100 leaves it unchanged.
constexpr int kFullPercent = 100;
// The star columns run from "star_1" to "star_3".
constexpr int kStarTiers = 3;

// By sell index. getSellInfo hands out these very records, so a push merged into one shows through
// handles already taken.
std::map<int, Ref<proto::exchangeSell>> listings;
Value plan = Value::object();
std::string stallName;
std::int64_t stallScore = 0;
// Absent means that the player never chose, which gives the defaults; an empty list is a choice of
// nothing.
std::optional<std::vector<int>> catalogChoice;

struct PriceTable {
    std::map<int, int> percents;
    double expiry = 0;
};
// Absent until the first reply, and until then getPricePercent answers 100.
std::optional<PriceTable> prices;

// Goods hidden from the stall's and the recommended rows until the set is cleared.
std::set<std::int64_t> closedIds;
// Goods taken up from a visited stall, which the recommended rows leave out so that they do not
// appear twice.
std::set<std::int64_t> stalledIds;

struct GoodsCache {
    // Where the next page starts, counted from 1.
    std::int64_t index = 1;
    std::vector<Good> arr;
    bool fin = false;
    /// Of the device's clock; absent before the first reply.
    std::optional<double> fetched;
    /// Counts the caches that replaced this catalog's, so that a late reply for one of them lands nowhere.
    int generation = 0;
};
std::map<int, GoodsCache> caches;

/// Each catalog pages on its own: a reply clears only its own mark, and its page map takes a page's start index to
/// where its goods begin in the cache.
struct PageState {
    /// The page request on its way. One that went down with the line is never answered, and no longer holds the
    /// next.
    std::optional<Session> inFlight;
    /// A refused page is asked again only once the catalog's rows are built anew.
    bool failed = false;
    std::map<std::int64_t, std::size_t> pages;
};
std::map<int, PageState> pageStates;

/// A catalog id, also written as text.
std::optional<int> idOf(const Value& id) {
    if (id.isInteger()) return static_cast<int>(id.integer());
    const std::string text = id.isText() ? id.text() : std::string();
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: "12" gives 12, while "12a" and an empty text give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

void applyRecord(const proto::exchangeInfo& record) {
    // The record replaces the whole state, so listings it does not name are gone afterwards.
    listings.clear();
    for (const proto::exchangeSell& listing : *record.list) {
        listings[static_cast<int>(*listing.sell_index)] = make<proto::exchangeSell>(listing);
    }
    const std::string appr = *record.appr;
    // An empty text and "0" both stand for no decoration. Those, and anything that is not a JSON
    // object, leave an empty object, so that readers can look up keys without checking the type.
    const std::optional<Value> decoded = appr.empty() || appr == "0" ? std::nullopt : Json::tryDecode(appr);
    plan = decoded && decoded->isObject() ? *decoded : Value::object();
    stallName = *record.stall_name;
    stallScore = *record.score;
    // Reset first, so that an empty or unreadable selection falls back to the defaults. Within a
    // readable array, entries that are not ids are skipped one by one.
    catalogChoice.reset();
    const std::optional<Value> choice =
        record.catalog_select->empty() ? std::nullopt : Json::tryDecode(*record.catalog_select);
    if (choice && choice->isArray()) {
        catalogChoice.emplace();
        for (const Value& id : choice->items()) {
            if (const std::optional<int> catalog = idOf(id)) catalogChoice->push_back(*catalog);
        }
    }
}

bool isSet(std::int64_t itemID) {
    return itemID != 0;
}

// A good needs to be open, not hidden, and of an item that has a row in the sheet.
bool isShownGood(const proto::exchangeGood& good) {
    return *good.open != 0 && !closedIds.contains(*good.id) && isSet(*good.item_id) &&
           CsvParser::findCsvData("exchange_items", *good.item_id);
}

bool isRecommended(const proto::exchangeGood& good) {
    return isShownGood(good) && !stalledIds.contains(*good.id);
}

// Hidden goods are skipped here but stay in the cache, so the offsets in PageState::pages keep
// their meaning whatever is hidden later.
void addRecommended(std::vector<BuyRow>& rows, const GoodsCache& cache, std::size_t from) {
    for (std::size_t at = from; at < cache.arr.size(); ++at) {
        if (isRecommended(*cache.arr[at])) rows.emplace_back(GoodsRow{kRecommendedGood, cache.arr[at]});
    }
}

// Not a pure question: a mark whose request the connection no longer waits for is removed, which
// lets the caller ask again.
bool isAsking(PageState& state) {
    if (!state.inFlight) return false;
    const auto waiting = Connection::instance().unanswered();
    if (std::ranges::find(waiting, *state.inFlight) != waiting.end()) return true;
    state.inFlight.reset();
    return false;
}

void fetchPage(int catalog, std::int64_t index) {
    // Captured with the request, so that the reply can tell whether onBuyOpen has replaced the
    // cache since.
    const int generation = caches[catalog].generation;
    pageStates[catalog].inFlight = Connection::request(
        proto::exchange_get_list{.catalog = catalog, .start_index = index},
        [catalog, index, generation](const proto::exchange_get_list::Reply& reply) {
            PageState& replied = pageStates[catalog];
            // The mark goes before the generation is compared. Otherwise a reply for a replaced
            // cache would leave it standing.
            replied.inFlight.reset();
            GoodsCache& cache = caches[catalog];
            if (cache.generation != generation) return;
            // Must come before the goods are appended, as it notes where they begin. With 20 goods
            // cached, the page that starts at 21 is noted as 21 to 20, and its first good then
            // lands at offset 20.
            replied.pages[index] = cache.arr.size();
            for (const proto::exchangeGood& good : *reply.list) cache.arr.push_back(make<proto::exchangeGood>(good));
            cache.fin = *reply.fin == 1;
            // A page that ends at 40 makes 41 the start of the next.
            cache.index = *reply.end_index + 1;
            cache.fetched = Time::time();
        },
        [catalog](const std::string&) {
            PageState& refused = pageStates[catalog];
            refused.inFlight.reset();
            // Keeps getMoreGoods, which may be called again and again, from repeating the refused
            // request.
            refused.failed = true;
        });
}

void checkDue() {
    checkSys();
}

}

void init() {
    listings.clear();
    plan = Value::object();
    stallName.clear();
    stallScore = 0;
    catalogChoice.reset();
    prices.reset();
    closedIds.clear();
    stalledIds.clear();
    caches.clear();
    pageStates.clear();
    Connection::listen<proto::exchange_sync>(sync);
    // Besides the pushes, this regular check asks the server about listings whose time has passed.
    engine::Scheduler::every(kCheckInterval, [](double) { checkDue(); });
}

void onQuery(const proto::exchangeInfo& record) {
    applyRecord(record);
    ManagerInfo::dataChange(kTopic);
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::exchange_query{},
        [onSuccess](const proto::exchange_query::Reply& reply) {
            // The state is replaced and told before onSuccess, so the caller already finds the new
            // stall.
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

// A known listing is changed in place, so handles to it stay current and fields that the push
// leaves out keep their values. An unknown index gets a new record.
void sync(const proto::exchange_sync& push) {
    for (const proto::exchangeSell& change : *push.list) {
        const int index = static_cast<int>(*change.sell_index);
        if (const auto found = listings.find(index); found != listings.end()) {
            proto::merge(*found->second, change);
        } else {
            listings[index] = make<proto::exchangeSell>(change);
        }
    }
    ManagerInfo::dataChange(kTopic);
}

void clear() {
    clearClosedID();
}

// Empties just the listings; decoration, prices and cached goods stay. The listings come back with
// the next query or push.
void clearOnReconnect() {
    listings.clear();
}

// ---- The own stall

Ref<proto::exchangeSell> getSellInfo(int index) {
    const auto found = listings.find(index);
    return found == listings.end() ? nullptr : found->second;
}

std::optional<int> getFreeSellIndex() {
    // Indexes count from 1. With 1 open and 2 closed the answer is 2: a closed listing is as good
    // as none. If all are open there is no answer.
    for (int index = 1; index <= GameConfig::exchange_sell_max; ++index) {
        const auto listing = getSellInfo(index);
        if (!listing || *listing->open == 0) return index;
    }
    return std::nullopt;
}

void sell(int index, int itemID, int count, std::int64_t price, OnReply<proto::exchange_sell> onSuccess,
          OnError onFailure) {
    Connection::request(proto::exchange_sell{.sell_index = index, .item_id = itemID, .num = count, .price = price},
                        onSuccess, [onFailure](const std::string& err) {
                            // This refusal means that the prices held here are out of step, so the
                            // table is fetched again. The caller hears of the failure without
                            // waiting for it; kPriceChanged tells when the new prices are in.
                            if (err == "exchange_sell_err_price") getPrice();
                            onFailure(err);
                        });
}

void takeback(std::int64_t id, OnReply<proto::exchange_takeback> onSuccess, OnError onFailure) {
    Connection::request(proto::exchange_takeback{.id = id}, onSuccess, onFailure);
}

// Marks the listing closed on this side alone, without a request, which frees its index for
// getFreeSellIndex.
void closeListing(int index) {
    const auto listing = getSellInfo(index);
    if (!listing) return;
    listing->open = 0;
    ManagerInfo::dataChange(kTopic);
}

void checkSys(OnSuccess onSuccess, OnError onFailure) {
    std::vector<std::int64_t> due;
    for (const auto& [index, listing] : listings) {
        if (*listing->open != 0 && static_cast<double>(*listing->sys_time) < Time::now()) due.push_back(*listing->id);
    }
    // With nothing due no request goes out, and neither callback runs.
    if (due.empty()) return;
    Connection::request(proto::exchange_check_sys{.list = due}, onSuccess, onFailure);
}

// Like checkSys, but for all open listings, whatever their time.
void testFake(OnSuccess onSuccess, OnError onFailure) {
    std::vector<std::int64_t> open;
    for (const auto& [index, listing] : listings) {
        if (*listing->open != 0) open.push_back(*listing->id);
    }
    if (open.empty()) return;
    Connection::request(proto::exchange_test_fake{.list = open}, onSuccess, onFailure);
}

// ---- Prices

void getPrice(OnSuccess onSuccess, OnError onFailure) {
    if (prices && Time::time() < prices->expiry) return onSuccess();
    // The lifetime counts from the question and not from the answer, so a slow reply does not
    // lengthen it.
    const double start = Time::time();
    Connection::request(
        proto::exchange_get_price{},
        [onSuccess, start](const proto::exchange_get_price::Reply& reply) {
            PriceTable table{.expiry = start + kPriceLifetime};
            // Each listed item starts at 100, and the reply then overwrites those it names. An
            // item without an entry therefore costs its base price.
            for (const Row& item : CsvParser::getCsvList("exchange_items")) table.percents[item.id()] = kFullPercent;
            for (const proto::exchangePrice& entry : *reply.price_arr) {
                table.percents[static_cast<int>(*entry.item_id)] = static_cast<int>(*entry.price);
            }
            prices = std::move(table);
            notify::dispatch(kPriceChanged);
            onSuccess();
        },
        onFailure);
}

int getPricePercent(int itemID) {
    if (!prices) return kFullPercent;
    const auto found = prices->percents.find(itemID);
    return found == prices->percents.end() ? kFullPercent : found->second;
}

std::int64_t unitPrice(const Row& item, int percent) {
    // The cost is multiplied before it is divided, in floating point. Written as percent /
    // kFullPercent first, it would be an integer division, and 90 / 100 would give 0. A cost of 15
    // at 90 percent is 13.5, rounded down to 13.
    return static_cast<std::int64_t>(std::floor(item.number("cost_num") * percent / kFullPercent));
}

// Rounding comes before the count: three pieces at 13.5 cost 3 * 13 = 39, not the 40 that rounding
// the total would give.
std::int64_t listingTotal(const Row& item, int percent, int count) {
    // What the listing will cost a buyer: the unit price that is sent, times the count.
    return count * unitPrice(item, percent);
}

// ---- Decoration and name

const Value& getApprData() {
    return plan;
}

const std::string& getStallName() {
    return stallName;
}

std::int64_t getStallScore() {
    return stallScore;
}

// Either part alone is not enough; a plan without a name counts as empty too.
bool isApprEmpty() {
    return plan.size() == 0 || stallName.empty();
}

void setAppr(const Value& newPlan, const std::string& name, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(
        proto::exchange_set_appr{.appr = Json::encode(newPlan), .stall_name = name},
        [newPlan, name, onSuccess](const auto&) {
            // The plan and the name are kept only after the server has accepted them, so a refusal
            // leaves the old ones in place.
            plan = newPlan;
            stallName = name;
            onSuccess();
        },
        onFailure);
}

Row getStallStar(std::int64_t score) {
    Row reached;
    for (const Row& row : CsvParser::getCsvList("exchange_score")) {
        // The early end relies on rows in ascending id, where the id is the score needed. With
        // rows 0, 100 and 500, a score of 250 reaches the row 100. A score below the first row
        // gives an empty one.
        if (row.id() > score) break;
        reached = row;
    }
    return reached;
}

std::vector<std::string> starIcons(std::int64_t score) {
    std::vector<std::string> icons;
    const Row row = getStallStar(score);
    if (!row) return icons;
    // The highest tier comes first: one star of tier 3 and two of tier 1 give the icons 3, 1, 1. A
    // score that reaches no row gives none.
    for (int tier = kStarTiers; tier >= 1; --tier) {
        const int count = row.integer(Column("star_", tier));
        for (int n = 0; n < count; ++n) icons.push_back(IconManager::getMiscIcon(fmt::format("stall_star_{}", tier)));
    }
    return icons;
}

std::string getBlanketByItem(std::int64_t itemID) {
    // Item 0 and an item without a blanket row both end at the default blanket.
    const Row row = isSet(itemID) ? CsvParser::findCsvData("exchange_blanket", itemID) : Row();
    return (row ? row : CsvParser::getCsvData("exchange_blanket", MiscConfig::DEFAULT_BLANKET)).text("model");
}

std::vector<rewardInfo> getBlanketList() {
    std::vector<rewardInfo> entries;
    for (const Row& row : CsvParser::getCsvList("exchange_blanket")) {
        // Lists an owned blanket once with a count of 1, however many are held.
        if (InfoItem::getNum(row.id()) > 0) entries.push_back({DropType::ITEM, ItemCount{row.id(), 1}});
    }
    return entries;
}

namespace {

/// A whole number, and not a text that reads as one.
std::optional<int> numberOf(const Value& value) {
    if (!value.isInteger()) return std::nullopt;
    return static_cast<int>(value.integer());
}

// One bad field refuses the whole figure, so that a caller gets either a figure whose fields all
// passed or nothing. `hasModels` adds the check of the hair and body models, which just the hero
// has.
std::optional<StallLook::Figure> readFigure(const Value& figure, const char* sheet, bool hasModels) {
    if (!figure.isObject()) return std::nullopt;
    const std::optional<int> id = numberOf(figure["id"]);
    if (!id || !CsvParser::findCsvData(sheet, *id)) return std::nullopt;
    StallLook::Figure read{.id = *id};
    // A quality may be left out, and then the default of the figure stays; one of another type
    // refuses the figure.
    if (figure.has("q")) {
        const std::optional<int> quality = numberOf(figure["q"]);
        if (!quality) return std::nullopt;
        read.quality = *quality;
    }
    if (!hasModels) return read;
    const Value& hair = figure["h"];
    const Value& body = figure["b"];
    if ((!hair.isNull() && !hair.isText()) || (!body.isNull() && !body.isText())) return std::nullopt;
    read.hair = hair.text();
    read.body = body.text();
    // Both names must be of packed models before they are handed on, since the text comes from a
    // stall's record and not from a sheet.
    if (!SpineHelper::isPackedModel(read.hair) || !SpineHelper::isPackedModel(read.body)) return std::nullopt;
    return read;
}

}

std::optional<StallLook> readLook(const Value& appr) {
    if (!appr.isObject()) return std::nullopt;
    StallLook look;
    // The parts are judged apart from each other: a refused pet leaves the hero and the blanket as
    // they are. Only a decoration that is not an object gives no look at all.
    look.hero = readFigure(appr["hero"], "hero", true);
    look.pet = readFigure(appr["pet"], "pet", false);
    if (const Value& blanket = appr["blanket"]; blanket.isObject()) {
        const std::optional<int> id = numberOf(blanket["id"]);
        if (id && CsvParser::findCsvData("exchange_blanket", *id)) look.blanket = *id;
    }
    return look;
}

std::optional<StallLook> readLook(const std::string& appr) {
    const std::optional<Value> decoded = Json::tryDecode(appr);
    return decoded ? readLook(*decoded) : std::nullopt;
}

// ---- Stalls of other players

void getStalls(OnReply<proto::exchange_get_stalls> onSuccess, OnError onFailure) {
    Connection::request(proto::exchange_get_stalls{}, onSuccess, onFailure);
}

// ---- Catalogs and goods

std::set<std::string> getCatalogMap() {
    // The ids are written as text, the form in which need takes them.
    std::set<std::string> chosen;
    if (!catalogChoice) {
        for (const int id : kDefaultCatalogs) chosen.insert(std::to_string(id));
        return chosen;
    }
    for (const int id : *catalogChoice) chosen.insert(std::to_string(id));
    return chosen;
}

std::vector<Row> getBuyCatalog() {
    const std::set<std::string> chosen = getCatalogMap();
    std::vector<Row> rows;
    // The rows follow the sheet and not the order of the choice, and a chosen id without a row
    // drops out.
    for (const Row& row : CsvParser::getCsvList("exchange_catalog")) {
        if (chosen.contains(std::to_string(row.id()))) rows.push_back(row);
    }
    return rows;
}

void setCatalog(const std::vector<int>& catalogs, OnSuccess onSuccess, OnError onFailure) {
    // Sent as a JSON array such as [2,5], the form that applyRecord reads back. The local choice
    // changes once the server has agreed.
    Value list = Value::array();
    for (const int id : catalogs) list.push(id);
    Connection::request(
        proto::exchange_select_catalog{.catalog_select = Json::encode(list)},
        [catalogs, onSuccess](const auto&) {
            catalogChoice = catalogs;
            onSuccess();
        },
        onFailure);
}

void need(const std::set<std::string>& catalogs, OnSuccess onSuccess, OnError onFailure) {
    // Nothing is sent for a player who never chose or for an empty set, and then neither callback
    // runs.
    if (!catalogChoice || catalogs.empty()) return;
    std::vector<std::int64_t> ids;
    for (const std::string& id : catalogs) {
        if (const std::optional<int> catalog = idOf(Value(id))) ids.push_back(*catalog);
    }
    Connection::request(proto::exchange_need{.list = ids}, onSuccess, onFailure);
}

// An item can belong to several catalogs, one in each of its "catalog_" columns. An item without a
// row belongs to none.
bool inCatalog(int itemID, int catalog) {
    const Row item = CsvParser::findCsvData("exchange_items", itemID);
    if (!item) return false;
    return std::ranges::any_of(SheetUtil::getColumnValueList(item, "catalog_"),
                               [catalog](const Cell& cell) { return cell.integer() == catalog; });
}

void onBuyOpen() {
    clearClosedID();
    clearStalledID();
    for (const Row& row : CsvParser::getCsvList("exchange_catalog")) {
        GoodsCache& cache = caches[row.id()];
        // A cache that was never filled has no time and is replaced as well, even if its first
        // page is still on the way.
        if (cache.fetched && Time::time() - *cache.fetched <= kGoodsLifetime) continue;
        // Starts again at index 1 with no goods. The higher generation makes fetchPage drop a
        // reply that was asked for the old cache.
        cache = GoodsCache{.generation = cache.generation + 1};
    }
}

// The visited stall comes before the recommended goods for more than display: its goods must be in
// stalledIds before addRecommended filters by them. Calling this also resets the paging of the
// catalog, so the rows returned earlier should be replaced by these.
std::vector<BuyRow> getBuyItems(int catalog, const proto::exchangeStall* stall) {
    std::vector<BuyRow> rows;
    if (stall) {
        rows.emplace_back(HeaderRow{*stall->name, *stall->score});
        for (const proto::exchangeGood& good : *stall->goods) {
            if (*good.open == 0 || closedIds.contains(*good.id) ||
                !inCatalog(static_cast<int>(*good.item_id), catalog)) {
                continue;
            }
            addStalledID(*good.id);
            if (isShownGood(good)) rows.emplace_back(GoodsRow{kStallGood, make<proto::exchangeGood>(good)});
        }
    }
    rows.emplace_back(HeaderRow{getSrcText("推荐的商品")});
    const GoodsCache& cache = caches[catalog];
    addRecommended(rows, cache, 0);
    // Carries the index to pass to getMoreGoods. It is absent once the last page is in.
    if (!cache.fin) rows.emplace_back(WaitingRow{cache.index});
    PageState& state = pageStates[catalog];
    // The rows above already cover the whole cache, so old page offsets would bring the same goods
    // a second time. Clearing the failure allows one new attempt.
    state.pages.clear();
    state.failed = false;
    return rows;
}

// Meant to be called repeatedly with the same index. The first call sends the request and returns
// nothing, calls in between just wait, and once the reply has noted the page its goods are
// returned. After a refusal the answer stays empty until getBuyItems runs again.
std::optional<MoreGoods> getMoreGoods(int catalog, std::int64_t index) {
    PageState& state = pageStates[catalog];
    const auto page = state.pages.find(index);
    if (page == state.pages.end()) {
        if (!isAsking(state) && !state.failed) fetchPage(catalog, index);
        return std::nullopt;
    }
    const GoodsCache& cache = caches[catalog];
    MoreGoods more{.fin = cache.fin};
    // Reads from the start of the page to the end of the cache. The rows can be few or none if the
    // goods are hidden or already shown in the stall.
    addRecommended(more.rows, cache, page->second);
    if (!cache.fin) more.rows.emplace_back(WaitingRow{cache.index});
    return more;
}

void addClosedID(std::int64_t id) {
    closedIds.insert(id);
}

void clearClosedID() {
    closedIds.clear();
}

void addStalledID(std::int64_t id) {
    stalledIds.insert(id);
}

void clearStalledID() {
    stalledIds.clear();
}

// Sends the number and price of the good that the caller holds, next to its ids.
void buy(std::int64_t type, std::int64_t id, const proto::exchangeGood& good, OnReply<proto::exchange_buy> onSuccess,
         OnReply<proto::exchange_buy> onFailure) {
    Connection::request(
        proto::exchange_buy{
            .type = type, .id = id, .item_id = *good.item_id, .item_num = *good.item_num, .price = *good.price},
        [onSuccess, onFailure](const proto::exchange_buy::Reply& reply) {
            // A refusal can come inside an ordinary reply, so the error field decides which
            // callback runs. Both get the full reply.
            if (reply.err.has()) return onFailure(reply);
            onSuccess(reply);
        });
}

}

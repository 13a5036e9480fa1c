/*
 * Holds the server's record of gift packs and joins it with the sheet "payment_gift" to decide
 * which packs show, in what order and with which marks. A query replaces the record and rebuilds
 * two lookup maps, entries by shop id and switches by group; pushes then update both record and
 * maps before listeners are told. Visibility, sold-out state and red dots are worked out from
 * those maps at each call, so nothing derived needs refreshing. The marks for packs already seen
 * live apart from the record, in the user's cookie.
 */
#include "model/paygift/info_paygift.h"

#include "base/checked_math.h"
#include "model/dungeon/dungeon_where.h"
#include "model/festival/info_festival.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "net/connection.h"
#include "proto/paygift.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoPaygift {
namespace {

constexpr const char* kNewKey = "paygift_new";
// Values of the `type` column, both used by isVisible().
constexpr int kVanishing = 5;
constexpr int kFestival = 4;

proto::paygiftInfo record;
/// The entries by shop id, and the group switches by group.
std::map<int, proto::paygiftItem> entries;
std::map<int, std::int64_t> switches;

/// Group switches by group; one whose id an int cannot hold switches no group.
void takeSwitches() {
    // Emptied first, so a group missing from the newest list loses its switch and checkOpen()
    // treats it as closed.
    switches.clear();
    for (const auto& open : record.open_list.get()) {
        if (fitsIntID(open.id)) switches[static_cast<int>(open.id.get())] = open.open;
    }
}

void rebuild() {
    entries.clear();
    for (const auto& entry : record.list.get()) {
        if (fitsIntID(entry.shop_id)) entries[static_cast<int>(entry.shop_id.get())] = entry;
    }
    takeSwitches();
}

void sync(const proto::paygift_sync& push) {
    proto::paygiftInfo fields = push;
    // The lists are taken out of the copy so that the merge touches just the other fields; the
    // pushed packs are merged one by one below, and packs not in the push stay as they are.
    fields.list.clear();
    fields.open_list.clear();
    proto::merge(record, fields);
    for (const auto& element : push.list.get()) {
        // A shop id cut to 32 bits would name another pack.
        if (!fitsIntID(element.shop_id)) continue;
        const int shopID = static_cast<int>(element.shop_id.get());
        // A shop id seen for the first time starts from an empty entry, which the merge then
        // fills.
        auto& kept = entries[shopID];
        proto::merge(kept, element);
        auto& list = record.list.edit();
        // The record's own list is kept in step with the map, by replacing the pack's element or
        // adding it at the end.
        const auto found =
            std::ranges::find(list, element.shop_id.get(), [](const auto& e) { return e.shop_id.get(); });
        // The trailing `void()` gives both arms of the conditional the same type, as push_back
        // returns nothing.
        found == list.end() ? list.push_back(kept) : (*found = kept, void());
    }
    notify::dispatch(InfoOrder::kCampaignChanged);
    ManagerInfo::dataChange(kTopic, {.changed = push});
}

void syncOpen(const proto::paygift_open_sync& push) {
    // The switches are replaced as a whole, unlike the packs, which are merged.
    record.open_list = push.open_list.get();
    takeSwitches();
    ManagerInfo::dataChange(kOpenTopic);
}

/// 0 available, 1 sold out, 2 owned.
int soldoutClass(const Row& row, std::int64_t soldout) {
    // Ownership is tested first, so an owned pack gives 2 even when its limit is used up. After
    // that, `times` of 0 means no limit; with `times` 3, a count of 2 gives 0 and a count of 3
    // gives 1.
    if (isOwned(row)) return 2;
    const std::int64_t times = row.integer64("times");
    return times != 0 && times <= soldout ? 1 : 0;
}

bool festivalOpen(const Row& row) {
    const int festival = row.integer("festival_id");
    return festival == 0 || InfoFestival::checkOpening(festival);
}

// Every test must pass: level range with both ends included, group switch, an entry from the
// server, the pack to be bought before, and the festival. getItems() relies on the entry being
// there.
bool isVisible(const Row& row) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    if (level < row.integer("level_min") || level > row.integer("level_max")) return false;
    if (!checkOpen(row.integer("group"))) return false;
    const auto entry = entries.find(row.id());
    if (entry == entries.end()) return false;
    if (const int unlock = row.integer("unlock_id"); unlock != 0) {
        const auto before = entries.find(unlock);
        // The pack named by `unlock_id` must have been bought at least once.
        if (before == entries.end() || before->second.soldout.get() <= 0) return false;
    }
    // This type disappears at its limit, while packs of other types stay listed and sort behind
    // those available.
    if (row.integer("type") == kVanishing && entry->second.soldout.get() >= row.integer64("times")) return false;
    // Needed before festivalOpen(), which takes a festival of 0 as no restriction and would let
    // the row through.
    if (row.integer("type") == kFestival && row.integer("festival_id") == 0) return false;
    return festivalOpen(row);
}

Value seenMarks() {
    const Value marks = UserCookie::get(kNewKey);
    return marks.isObject() ? marks : Value::object();
}

}

void init() {
    Connection::listen<proto::paygift_sync>(sync);
    Connection::listen<proto::paygift_open_sync>(syncOpen);
}

void onQuery(const proto::paygiftInfo& query) {
    record = query;
    rebuild();
}

void query(OnSuccess onSuccess, Callback<void()> onFailure) {
    Connection::request(
        proto::paygift_query{},
        [onSuccess](const auto& reply) {
            onQuery(reply);
            onSuccess();
        },
        [onFailure](const std::string&) { onFailure(); });
}

void clear() {
    record = {};
    // Rebuilding from the empty record empties both maps as well, so no pack is visible until the
    // next query or push.
    rebuild();
}

void buy(int shopID, Callback<void(const std::vector<proto::serverReward>&)> onSuccess, OnError onFailure) {
    Connection::request(
        proto::paygift_buy{.shop_id = shopID},
        [shopID, onSuccess](const auto& reply) {
            // Tracking is sent after the server has accepted the purchase and before the caller
            // hears of it. The sold count is not changed here; it moves with the next push or
            // query.
            if (CONFIG.is_ta) {
                const Row row = CsvParser::getCsvData("payment_gift", shopID);
                TaHelper::taTrack("buy_item", Value::object({{"buy_num", 1},
                                                             {"shop_id", shopID},
                                                             {"item_id", shopID},
                                                             {"item_price", row.integer64("cost_num")},
                                                             {"cost_type", row.integer64("cost_id")}}));
            }
            onSuccess(reply.rewards);
        },
        onFailure);
}

std::int64_t getRefreshInfo(int type) {
    return record.refresh_time.get(type).get();
}

std::vector<Row> getLabels() {
    std::vector<Row> labels;
    for (const Row& label : CsvParser::getCsvList("payment_gift_label", {.sortKey = "index"})) {
        // A label shows only while at least one of its packs is visible.
        if (!getItems(label.id()).empty()) labels.push_back(label);
    }
    return labels;
}

std::vector<Pack> getItems(int label) {
    struct Sorted {
        int soldoutClass;
        Pack pack;
    };
    std::vector<Sorted> kept;
    for (const Row& row : CsvParser::getCsvList("payment_gift", {.filters = {{"label", label}}})) {
        if (!isVisible(row)) continue;
        // at() cannot fail here, because isVisible() has already required the entry.
        const std::int64_t soldout = entries.at(row.id()).soldout;
        kept.push_back({soldoutClass(row, soldout), {row.id(), soldout, row}});
    }
    // Available packs come first, then sold out, then owned, whatever their index: an available
    // pack at index 9 precedes a sold-out one at index 1. The shop id settles equal indexes, which
    // keeps the order the same from call to call.
    std::ranges::sort(kept, [](const Sorted& a, const Sorted& b) {
        return std::tuple(a.soldoutClass, a.pack.row.integer("index"), a.pack.shopID) <
               std::tuple(b.soldoutClass, b.pack.row.integer("index"), b.pack.shopID);
    });
    std::vector<Pack> packs;
    for (const Sorted& entry : kept) packs.push_back(entry.pack);
    return packs;
}

bool checkSoldout(int shopID) {
    const auto entry = entries.find(shopID);
    // A pack without an entry or without a row counts as sold out.
    if (entry == entries.end()) return true;
    const Row row = CsvParser::findCsvData("payment_gift", shopID);
    return !row || soldoutClass(row, entry->second.soldout) != 0;
}

int countNotSoldout(const std::vector<Pack>& packs) {
    // Asks the current entries and not the count stored in each Pack, so a list fetched earlier is
    // still counted correctly after a push.
    return static_cast<int>(std::ranges::count_if(packs, [](const Pack& pack) { return !checkSoldout(pack.shopID); }));
}

int countRedot(int label) {
    const int level = InfoDungeon::getAbyssMaxLevel();
    const double now = Time::now();
    int count = 0;
    for (const Row& row : CsvParser::getCsvList("payment_gift", {.filters = {{"label", label}}})) {
        const auto entry = entries.find(row.id());
        if (entry == entries.end()) continue;
        const std::int64_t times = row.integer64("times");
        const bool left = times == 0 || entry->second.soldout.get() < times;
        // A start or end of 0 leaves that side open, and both moments themselves are included.
        const bool begun = row.integer64("start_time") == 0 || row.number("start_time") <= now;
        const bool unended = row.integer64("end_time") == 0 || now <= row.number("end_time");
        const bool inLevel = row.integer("level_min") <= level && level <= row.integer("level_max");
        // Only packs priced at 0 under kPayItem raise the dot.
        const bool isFree = row.integer("pay_type") == kPayItem && row.integer64("cost_num") == 0;
        if (left && begun && unended && inLevel && isFree) ++count;
    }
    return count;
}

bool isNew(int shopID) {
    const Row row = CsvParser::findCsvData("payment_gift", shopID);
    return row && row.integer("is_show_new") == 1 && seenMarks()[Cell(shopID).text()].integer() != 1;
}

bool isNewList(int label) {
    return std::ranges::any_of(getItems(label), [](const Pack& pack) { return isNew(pack.shopID); });
}

void markNewList(int label) {
    Value marks = seenMarks();
    bool isMarked = false;
    // getItems() returns just the visible packs, so a hidden one keeps its mark for when it
    // appears.
    for (const Pack& pack : getItems(label)) {
        if (!isNew(pack.shopID)) continue;
        marks.set(Cell(pack.shopID).text(), 1);
        isMarked = true;
    }
    if (!isMarked) return;
    UserCookie::set(kNewKey, marks, true);
    notify::dispatch(InfoOrder::kCampaignChanged);
}

void clearNew() {
    // An empty value is not an object, so seenMarks() reads it as nothing seen.
    UserCookie::set(kNewKey, Value(), true);
    notify::dispatch(InfoOrder::kCampaignChanged);
}

bool checkOpen(int group) {
    // Group 0 needs no switch; any other group is closed unless the server has sent 1 for it.
    if (group == 0) return true;
    const auto found = switches.find(group);
    return found != switches.end() && found->second == 1;
}

bool isOwned(const Row& pack) {
    const int item = pack.integer("item_check");
    // Holding at least one of the checked item makes the pack owned; a pack with no such item is
    // never owned.
    return item != 0 && InfoItem::getNum(item) > 0;
}

}

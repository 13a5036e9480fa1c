/*
 * Keeps the item records by id and answers counts from them. For an item that grows, the count
 * adds what has accrued by the hour since the stored time, up to the cap of the storage building.
 * A query replaces the store; a push merges into it and announces the ids it touched. The cost
 * check and the lists read through `getNum`, so they see grown counts, while `storedNum` gives the
 * bare record.
 */
#include "model/item/info_item.h"

#include "base/checked_math.h"
#include "model/building/info_building.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <cmath>

namespace InfoItem {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr int kItemsPage = 1;

RecordStore<proto::itemInfo, &proto::itemInfo::base_id> store;

Row entryRowOf(const rewardInfo& entry) {
    return CsvParser::getCsvData("item", entry.baseId());
}

Row storageRow() {
    return InfoBuilding::getBuildingData(InfoBuilding::TAG::STORAGE).current;
}

// The cap stands in the storage row, in the "value" column of the item's index in
// `item_growth_map`. Without an index or a storage row there is none, and `grownCount` then adds
// nothing.
std::optional<std::int64_t> capOf(int baseID, const Row& storage) {
    const auto index = GameConfig::item_growth_map(baseID);
    if (!index || !storage) return std::nullopt;
    return storage.integer64({"value", *index});
}

// The count as the server last told it, without growth, and 0 where there is no record.
std::int64_t storedNum(int baseID) {
    const ItemRef record = store.find(baseID);
    return record ? *record->num : 0;
}

bool isTracked(const proto::itemInfo& pushed) {
    const Row item = CsvParser::getCsvData("item", pushed.base_id);
    return pushed.num.has() && item && item.integer("item_track") == 1;
}

bool isOfType(const Row& item, const std::vector<int>& types) {
    return item && (types.empty() || std::ranges::count(types, item.integer("type")) > 0);
}

}

void init() {
    forget();
    Connection::listen<proto::item_sync>(sync);
}

void forget() {
    store.clear();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        store.replace(reply.list);
        onSuccess();
    };
    Connection::request(proto::item_query{}, load, onFailure);
}

void sync(const proto::item_sync& push) {
    std::map<std::int64_t, std::int64_t> tracked;
    std::vector<std::int64_t> changed;
    for (const proto::itemInfo& pushed : push.list) {
        if (CONFIG.is_ta && isTracked(pushed)) {
            auto& change = tracked[pushed.base_id];
            // This has to run before the merge below, while the store still holds the old count.
            // Two entries for one item add up: with 10 stored, pushes of 15 and then 12 give +5
            // and -3, so a change of 2.
            change = saturatingAdd(change, saturatingSub(pushed.num, storedNum(pushed.base_id)));
        }
        store.merge(pushed);
        // Keeps each id once, in the order of first appearance, however often the push names it.
        if (std::ranges::count(changed, *pushed.base_id) == 0) changed.push_back(pushed.base_id);
    }
    if (!tracked.empty()) TaHelper::onItemSync(tracked);
    ManagerInfo::dataChange(InfoItem::kTopic, changed);
}

std::vector<ItemRef> getRawData() {
    return store.select();
}

ItemRef getItemInfo(int baseID) {
    return store.find(baseID);
}

std::int64_t getNum(int baseID) {
    if (!CsvParser::getCsvData("item", baseID)) return 0;
    if (!isGrowth(baseID)) return storedNum(baseID);
    return grownCount(baseID, getGrowth(baseID), storageRow(), Time::now());
}

Growth getGrowth(int baseID) {
    const ItemRef record = store.find(baseID);
    // An item without a record has no growth, so `grownCount` returns 0 for it.
    if (!record) return {0, 0, Time::now()};
    return {record->num, record->growth, static_cast<double>(record->growth_time)};
}

std::int64_t grownCount(int baseID, const Growth& stored, const Row& storage, double now) {
    const auto cap = capOf(baseID, storage);
    // A stored count at or above the cap is returned as it is, not cut down to the cap.
    if (stored.growth <= 0 || !cap || stored.num >= *cap) return stored.num;
    // A clock behind `growth_time` counts as no time passed, so the result does not fall below the
    // stored count.
    const double elapsed = std::max(0.0, now - stored.growth_time);
    // Only whole units count. With 100 stored, a growth of 30 an hour and 5400 seconds passed,
    // floor(30 * 5400 / 3600) is 45, which gives 145, or the cap if that is lower.
    return toInteger64(std::min<double>(*cap, stored.num + std::floor(stored.growth * elapsed / kSecondsPerHour)));
}

std::optional<std::int64_t> getGrowthMax(int baseID) {
    return capOf(baseID, storageRow());
}

bool isGrowth(int baseID) {
    return GameConfig::item_growth_list.contains(baseID);
}

bool checkPermitItem(int baseID) {
    return baseID == 0 || getNum(baseID) > 0;
}

CostCheck checkCost(const std::vector<ItemCount>& costArr) {
    CostCheck check;
    for (const auto& [item, need] : costArr) {
        // With 5 needed and 3 held, 2 are missing: `lack` gets {item, 2} and the text gets the
        // item's name followed by "x2".
        const std::int64_t missing = need - getNum(item);
        if (missing <= 0) continue;
        if (!check.lack.empty()) check.lackText += ",";
        check.lack.push_back({item, missing});
        check.lackText += fmt::format("{}x{}", CsvParser::getCsvData("item", item).text("name"), missing);
    }
    return check;
}

std::vector<ItemCount> mixItemArr(const std::vector<std::vector<ItemCount>>& lists) {
    // The ordered map both sums repeats and sorts by id: {7, 2} in one list and {7, 3} in another
    // become a single {7, 5}.
    std::map<int, std::int64_t> totals;
    for (const auto& list : lists) {
        for (const auto& [item, num] : list) totals[item] += num;
    }
    std::vector<ItemCount> mixed;
    for (const auto& [item, num] : totals) mixed.push_back({item, num});
    return mixed;
}

std::vector<ItemRef> getList(const std::vector<int>& types, std::optional<int> subtype) {
    return store.select([&](const proto::itemInfo& record) {
        const Row item = CsvParser::getCsvData("item", record.base_id);
        return isOfType(item, types) && (!subtype || item.integer("subtype") == *subtype) &&
               (item.integer("show_empty") == 1 || getNum(item.id()) > 0);
    });
}

std::vector<rewardInfo> getWareList(const std::vector<int>& types, const RewardFilter& filterFunc,
                                    const RewardOrder& sortFunc) {
    std::vector<rewardInfo> entries;
    for (const ItemRef& record : store.select()) {
        const Row item = CsvParser::getCsvData("item", record->base_id);
        if (!isOfType(item, types)) continue;
        const rewardInfo entry{DropType::ITEM, ItemCount{item.id(), getNum(item.id())}};
        // The filter runs before the test of the count, so it also sees entries that stand at 0.
        if ((!filterFunc || filterFunc(entry)) && entry.item().num > 0) entries.push_back(entry);
    }
    // The sort is stable, so entries that compare equal keep the id order in which the store gave
    // them.
    std::ranges::stable_sort(entries, [&](const rewardInfo& a, const rewardInfo& b) {
        return sortFunc ? sortFunc(a, b) : entryRowOf(a).integer("quality") > entryRowOf(b).integer("quality");
    });
    return entries;
}

std::vector<Row> getResourceList() {
    return CsvParser::getCsvList("item", {.sortKey = "resource_index", .filters = {{"is_resource", 1}}});
}

std::optional<int> getGemComposeInWare() {
    const auto pageOrder = [](const rewardInfo& entry) {
        const Row item = entryRowOf(entry);
        // Pairs compare in rising order, so the negated quality puts the better item first within
        // one `page_index`: (2, -5) comes before (2, -3).
        return std::pair(item.integer("page_index"), -item.integer("quality"));
    };
    const auto page = getWareList(
        {}, [](const rewardInfo& entry) { return entryRowOf(entry).integer("type_page") == kItemsPage; },
        [&](const rewardInfo& a, const rewardInfo& b) { return pageOrder(a) < pageOrder(b); });
    // The place counts every entry of the page, not only gems, so it is a position in the page as
    // sorted above.
    for (int place = 1; const rewardInfo& entry : page) {
        const Row item = entryRowOf(entry);
        if (item.integer("type") == kGemType && isCompose(item) && entry.item().num >= item.integer("compose_num"))
            return place;
        ++place;
    }
    return std::nullopt;
}

}

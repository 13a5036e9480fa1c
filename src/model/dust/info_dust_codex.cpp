/*
 * Keeps the discovered entries in one map, which a query replaces whole and later pushes merge
 * into, and answers the codex screen from it. The grid joins that map with the sheets and ranks
 * its cells by state, where the locked state also depends on the depth in the season record of
 * InfoDust. An entry counts as undiscovered simply because the map lacks it. Claiming a reward
 * sends a request and leaves the map alone, so the red dots follow the records that arrive.
 */
#include "model/dust/info_dust_codex.h"

#include "base/wire/record.h"
#include "model/dust/info_dust.h"
#include "model/load_then.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <map>

namespace InfoDustAttrManual {
namespace {

std::map<std::int64_t, proto::dustManualEntry> records;

// The states lie 100 apart and a star costs 10, so up to nine stars keep an entry within its
// state. An unclaimed entry with three stars and id 12 sorts at 500 - 30 - 0.00000012, above a
// claimed one, which has 400 at most. The id breaks ties as long as it stays below a thousand
// million.
constexpr double kUnclaimed = 500;
constexpr double kClaimed = 400;
constexpr double kUndiscovered = 300;
constexpr double kLocked = 200;
constexpr double kPerStar = 10;
constexpr double kPerId = 100000000;

bool hasUnclaimed(std::int64_t id) {
    const auto found = records.find(id);
    return found != records.end() && found->second.rewarded == 0;
}

/// The deepest floor of the season record that the codex reads: the run's, else that of the hub's season.
std::int64_t reachedLevel() {
    // During a run its own season decides, even if `getState` names another.
    if (const auto run = InfoDust::getData().record) return run->max_level;
    const auto season = InfoDust::getState().id;
    const auto record = season ? InfoDust::getDataByID(*season) : InfoDust::RecordRef();
    return record ? *record->max_level : 0;
}

}

void init() {
    Connection::listen<proto::dust_attr_manual_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::dust_attr_manual_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::dustManualInfo& loaded) {
    // Clearing first drops entries that the new list no longer holds. Unlike `sync`, this tells no
    // topic.
    records.clear();
    for (const auto& entry : *loaded.list) records[entry.base_id] = entry;
}

void sync(const proto::dust_attr_manual_sync& push) {
    for (const auto& entry : *push.list) {
        // A new entry is stored whole; one already held is merged, not replaced.
        auto [stored, isNew] = records.try_emplace(entry.base_id, entry);
        if (!isNew) proto::merge(stored->second, entry);
    }
    ManagerInfo::dataChange(InfoDust::kAttrManualTopic);
}

std::optional<proto::dustManualEntry> getData(int manualID) {
    const auto found = records.find(manualID);
    return found != records.end() ? std::optional(found->second) : std::nullopt;
}

void getReward(int id, OnReply<proto::dust_attr_manual_reward> onSuccess, OnError onFailure) {
    Connection::request(proto::dust_attr_manual_reward{.base_id = id}, onSuccess, onFailure);
}

bool isLocked(const Row& entry) {
    if (records.contains(entry.id())) return false;
    const Row attr = CsvParser::findCsvData("dust_attr", entry.integer("dust_attr_id"));
    // A missing attribute row reads as a least level of 0, which never locks the entry.
    const std::int64_t least = attr ? attr.integer64("dust_level_min") : 0;
    return least > 0 && least > reachedLevel();
}

double getSort(const Row& entry) {
    const auto record = getData(entry.id());
    double base = kUndiscovered;
    if (record)
        base = record->rewarded == 0 ? kUnclaimed : kClaimed;
    else if (isLocked(entry))
        base = kLocked;
    return base - entry.number("star") * kPerStar - entry.number("id") / kPerId;
}

Grid getList() {
    std::map<int, std::vector<Row>> byLabel;
    for (const Row& entry : CsvParser::getCsvList("dust_attr_manual"))
        byLabel[entry.integer("manual_label")].push_back(entry);

    Grid grid;
    for (const auto& [label, entries] : byLabel) {
        LabelGroup group{.label = label};
        grid.items.push_back({.line = true, .labelCSV = CsvParser::findCsvData("dust_attr_manual_label", label)});
        for (int filler = 1; filler < kColumns; ++filler) grid.items.push_back({.line = true, .empty = true});
        // Taken after the filler is pushed: for the first label, heading and filler make it 2.
        group.jumpIndex = static_cast<int>(grid.items.size());

        std::vector<Item> cells;
        for (const Row& entry : entries) {
            // Filled before the sort, so it keeps the sheet's order and not the grid's.
            group.arr.push_back(entry.id());
            cells.push_back({.csv = entry, .sort = getSort(entry)});
        }
        std::ranges::stable_sort(cells, [](const Item& a, const Item& b) { return a.sort > b.sort; });
        std::ranges::copy(cells, std::back_inserter(grid.items));
        // An odd count leaves half a row open; the hidden cell makes the next heading start a row
        // of its own. One is enough because there are two columns.
        if (cells.size() % kColumns != 0) grid.items.push_back({.empty = true});
        grid.groups.push_back(std::move(group));
    }
    return grid;
}

int countRedotLabel(const std::vector<int>& ids) {
    return std::ranges::any_of(ids, hasUnclaimed) ? 1 : 0;
}

int countRedot(int passID) {
    int count = 0;
    for (const auto& [id, record] : records) {
        if (record.rewarded != 0) continue;
        // A record whose row is not in the sheet counts for no season.
        const Row entry = CsvParser::findCsvData("dust_attr_manual", id);
        if (entry && entry.integer("dust_id") == passID) ++count;
    }
    return count;
}

}

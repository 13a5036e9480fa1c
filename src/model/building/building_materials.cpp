/*
 * Tells which resource items buildings are raised with, and how far the player's stock of one goes
 * towards the next level of the buildings that use it. Both public functions start from one index,
 * from first material to building tags, and `progressOf` then judges a single building.
 */
#include "model/building/info_building.h"

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/sheets_kept.h"

#include <algorithm>
#include <map>
#include <set>

namespace InfoBuilding {
namespace {

/// Every first material, with the buildings whose lowest level that costs anything names it.
const std::map<int, std::set<int>>& tagsByMaterial() {
    const auto& index = CsvParser::kept([] {
        std::map<int, std::set<int>> tags;
        std::set<int> filed;
        for (const Row& row : CsvParser::getCsvList("building")) {
            if (!row.isSet("mat_id_1")) continue;
            // Taking the entry before the test lists a material even if no tag is filed under it.
            // If a tag's first costing row names 10 and a later one 11, then 10 gets the tag and
            // 11 an empty set.
            std::set<int>& users = tags[row.integer("mat_id_1")];
            if (filed.insert(row.integer("tag")).second) users.insert(row.integer("tag"));
        }
        return tags;
    });
    return index;
}

MatProgress::Entry progressOf(int tag, std::int64_t owned) {
    const Rows data = getBuildingData(tag);
    MatProgress::Entry entry{.tag = tag, .csv = data.current, .level = getBuildingLevel(tag).effective};
    if (entry.level == 0) {
        entry.isEmpty = true;
    } else if (!data.next) {
        entry.isMax = true;
    } else if (data.current.isSet("mat_num_1")) {
        // Not capped: owning twice the need gives 2. It stays unset for unbuilt and topmost
        // buildings, which then count as 0 towards `best`.
        entry.percent = owned / data.current.number("mat_num_1");
    }
    return entry;
}

}

std::vector<int> getBuildingMatList() {
    std::vector<int> resources;
    for (const auto& [itemID, tags] : tagsByMaterial()) {
        const Row item = CsvParser::findCsvData("item", itemID);
        if (item && item.integer("is_resource") == 1) resources.push_back(itemID);
    }
    return resources;
}

MatProgress getProgressByMat(int itemID) {
    MatProgress progress;
    const auto filed = tagsByMaterial().find(itemID);
    if (filed == tagsByMaterial().end()) return progress;
    for (const int tag : filed->second) {
        progress.entries.push_back(progressOf(tag, InfoItem::getNum(itemID)));
        progress.best = std::max(progress.best, progress.entries.back().percent.value_or(0));
    }
    return progress;
}

}

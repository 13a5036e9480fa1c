/*
 * Handles the plug-ins that sit in building slots: how many slots a level opens, what is in them,
 * which plug-ins the player owns and which are better than the slotted one. Slots come from the
 * building records and numbers from the sheets "building" and "building_plus", while ownership is
 * asked of `InfoItem`. Setting a plug-in only sends a request; the slot records are not changed
 * here.
 */
#include "model/building/info_building.h"
#include "runtime/ports/map_state.h"
#include "runtime/ports/screens.h"

#include "model/item/info_item.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sheets_kept.h"
#include "ui/alert.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace InfoBuilding {
namespace {

int slotCount(const Rows& data) {
    return data ? data.current.integer("building_plus_num") : 0;
}

int itemInSlot(int tag, int index) {
    const auto record = getRecord(tag);
    return record ? *record->plus.get(index) : 0;
}

bool isOwned(const Row& plugIn) {
    return InfoItem::getNum(plugIn.integer("item_id")) > 0;
}

std::vector<Row> plugInsFor(int tag) {
    return CsvParser::getCsvList("building_plus", {.filters = {{"tag", tag}}});
}

// Keeps one owned plug-in per class, the highest in level. A class seen for the first time has an
// empty row, which any owned plug-in fills; on equal levels the earlier row stays.
std::map<int, Row> bestOwnedByClass(const std::vector<Row>& plugIns) {
    std::map<int, Row> best;
    for (const Row& plugIn : plugIns) {
        if (!isOwned(plugIn)) continue;
        Row& held = best[plugIn.integer("class")];
        if (!held || plugIn.integer("level") > held.integer("level")) held = plugIn;
    }
    return best;
}

PlusEntry entryOf(const Row& plugIn) {
    return {.csv = plugIn,
            .tag = plugIn.integer("tag"),
            .class_ = plugIn.integer("class"),
            .level = plugIn.integer("level"),
            .itemID = plugIn.integer("item_id"),
            .exist = isOwned(plugIn)};
}

}

Slots getPlus(int tag) {
    // Open slots follow the building's present level and `max` its topmost one. Slots count from
    // 1, so `items[0]` is slot 1, and an empty slot is listed as 0 to keep the places aligned.
    Slots slots{.open = slotCount(getBuildingData(tag))};
    if (const auto top = getBuildingMaxLevel(tag)) slots.max = slotCount(getBuildingData(tag, *top));
    for (int index = 1; index <= slots.open; ++index) slots.items.push_back(itemInSlot(tag, index));
    return slots;
}

int getPlusOpen(int tag, int n) {
    const auto& levelByTagAndSlots = CsvParser::kept([] {
        std::map<std::pair<int, int>, int> levels;
        for (const Row& row : CsvParser::getCsvList("building")) {
            // `emplace` keeps the first row for a slot number, so with levels in rising order it
            // is the level that opens it: levels 1, 2 and 3 with 0, 1 and 1 slots give level 2 for
            // one slot. A number that no level has exactly reads 0.
            levels.emplace(std::pair(row.integer("tag"), row.integer("building_plus_num")), row.integer("level"));
        }
        return levels;
    });
    const auto found = levelByTagAndSlots.find({tag, n});
    return found != levelByTagAndSlots.end() ? found->second : 0;
}

std::vector<PlusEntry> getPlusList(int tag) {
    std::vector<PlusEntry> entries;
    for (const Row& plugIn : plugInsFor(tag)) {
        const PlusEntry candidate = entryOf(plugIn);
        const auto held = std::ranges::find(entries, candidate.class_, &PlusEntry::class_);
        if (held == entries.end()) {
            // The first row of a class stands for it even if not owned, so the list also shows
            // classes the player lacks. An owned row of a higher level then takes its place: with
            // levels 1, 2 and 3 and only 2 owned, the entry ends at 2.
            entries.push_back(candidate);
        } else if (candidate.exist && candidate.level > held->level) {
            *held = candidate;
        }
    }
    std::ranges::sort(entries, {}, [](const PlusEntry& entry) {
        // False sorts before true, so owned plug-ins lead. The class settles the rest without
        // ties, as each class has one entry.
        return std::tuple(!entry.exist, entry.csv.integer("group"), entry.class_);
    });
    return entries;
}

std::vector<ItemCount> getAllPlusItems() {
    std::vector<Row> best;
    for (const auto& [plusClass, plugIn] : bestOwnedByClass(CsvParser::getCsvList("building_plus"))) {
        best.push_back(plugIn);
    }
    // The map hands the plug-ins over by class; the result is wanted in sheet id order.
    std::ranges::sort(best, {}, &Row::id);

    std::vector<ItemCount> items;
    for (const Row& plugIn : best) items.push_back({plugIn.integer("item_id"), 1});
    return items;
}

Row getPlusCSV(int plusClass, int level) {
    return CsvParser::getFilteredData("building_plus", {{"class", plusClass}, {"level", level}});
}

Row getPlusByItem(int itemID) {
    return CsvParser::getFilteredData("building_plus", {{"item_id", itemID}});
}

bool isPlusLvup(int tag, int index) {
    const Row slotted = getPlusByItem(itemInSlot(tag, index));
    if (!slotted) return false;
    // Indexing adds an empty row if nothing of the class is owned, hence the test of `best` before
    // its item is compared.
    const Row best = bestOwnedByClass(plugInsFor(tag))[slotted.integer("class")];
    return best && best.integer("item_id") != slotted.integer("item_id");
}

void setPlus(int tag, int index, int itemID) {
    const auto set = [](const auto& reply) {
        ports::refreshNearbyRings();
        // The server may take out another plug-in of the same class to make room, and the player
        // is told so.
        if (reply.class_removed == 1) Alert::open(getSrcText("移除同类插件"));
    };
    Connection::request(proto::building_plus_set{.tag = tag, .index = index, .item_id = itemID}, set, {});
}

void onPlusPush(const proto::building_plus_push& push) {
    ports::openPlugInChange(push.tag, push.item_id, push.pre_item_id);
}

Row getPlusData(int tag, int type) {
    const std::vector<Row> plugIns = getPlusDataList(tag, type);
    return plugIns.empty() ? nullptr : plugIns.front();
}

std::vector<Row> getPlusDataList(int tag, int type) {
    const auto record = getRecord(tag);
    return record ? plugInsOf(*record, type) : std::vector<Row>();
}

std::vector<Row> plugInsOf(const proto::buildingInfo& building, int type) {
    std::vector<Row> plugIns;
    // Goes through all slots the game allows, not just the open ones, and skips those whose item
    // has no plug-in row. It works on the record passed in, so it does not depend on the player's
    // own buildings.
    for (int index = 1; index <= GameConfig::building_plug_num; ++index) {
        const Row plugIn = getPlusByItem(building.plus[index]);
        if (plugIn && plugIn.integer("type") == type) plugIns.push_back(plugIn);
    }
    return plugIns;
}

}

/*
 * Keeps a stored level, a guide time and fitted plug-ins for each of an account's buildings, found
 * by tag. Rows, values and costs go by the effective level, which levelOf works out from the
 * stored one and the items held. Changes of the stored level pass through setBuildingLevel, which
 * stores, pushes and then calls the observer of that tag. Granted items arrive through notePlugIn,
 * which may swap a fitted plug-in for a better one.
 */
#include "standin/building.h"

#include "model/building/info_building.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

using proto::buildingInfo;

// Shared by all accounts, with one observer to a tag: a second registration for the same tag
// replaces the first.
std::map<int, void (*)(Account&)> levelObservers;

/// Made on first use, so that the sheet may grow.
buildingInfo& buildingOf(Account& account, int tag) {
    return findOrAdd(account.state<proto::buildingState>().list, &buildingInfo::tag, tag);
}

void pushBuilding(Account& account, int tag) {
    account.push(proto::building_sync{.list = std::vector{buildingOf(account, tag)}});
}

// The result can change with the items held while the stored level stays the same, so callers ask
// anew instead of keeping it.
InfoBuilding::Level levelOf(Account& account, int tag) {
    const auto owns = [&](int itemID) { return held(account, itemID) > 0; };
    return InfoBuilding::levelFrom(tag, buildingOf(account, tag).level, owns);
}

/// The slot that holds a plug-in of the same class.
std::optional<int> slotOfClass(const buildingInfo& building, const Row& plugIn) {
    // Slots count from 1. An empty slot yields no row and is passed over.
    for (int index = 1; index <= GameConfig::building_plug_num; ++index) {
        const Row slotted = InfoBuilding::getPlusByItem(building.plus[index]);
        if (slotted && slotted["class"] == plugIn["class"]) return index;
    }
    return std::nullopt;
}

void query(Account& account, const proto::building_query&, proto::building_query::Reply& reply) {
    // The rows of level 0 name each site; without the filter, the rows of higher levels would list
    // buildings again.
    for (const Row& site : CsvParser::getCsvList("building", {.filters = {{"level", 0}}})) {
        reply.list.edit().push_back(buildingOf(account, site.integer("tag")));
    }
}

void levelUp(Account& account, const proto::building_levelup& request, proto::building_levelup::Reply&) {
    const InfoBuilding::Level level = levelOf(account, request.tag);
    require(static_cast<bool>(level));
    // The materials stand in the row being left: going from level 2 to 3 costs what row 2 says.
    const auto [current, next] = InfoBuilding::getBuildingData(request.tag, level.effective);
    require(static_cast<bool>(next), "building_top_level");
    require(!current.isSet("permit_item") || held(account, current.integer("permit_item")) > 0, "building_no_permit");
    pay(account, InfoBuilding::getMaterials(current));
    // Counts from the effective level, not the stored one: with 1 stored but 2 in effect, 3 is
    // stored.
    setBuildingLevel(account, request.tag, level.effective + 1);
}

void guide(Account& account, const proto::building_guide& request, proto::building_guide::Reply&) {
    for (const auto& entry : request.tag_arr) {
        const InfoBuilding::Level level = levelOf(account, entry.tag);
        require(static_cast<bool>(level));
        // The time is set first because setBuildingLevel pushes the building, and the push is to
        // carry it. Storing the effective level also brings the stored one up to date.
        buildingOf(account, entry.tag).guided = account.now();
        setBuildingLevel(account, entry.tag, level.effective);
    }
}

void setPlugIn(Account& account, const proto::building_plus_set& request, proto::building_plus_set::Reply& reply) {
    const Row row = buildingRow(account, request.tag);
    require(row && request.index >= 1 && request.index <= row.integer("building_plus_num"), "building_slot_closed");

    buildingInfo& building = buildingOf(account, request.tag);
    // Emptied before the class is looked for, so the slot's old plug-in does not count as a clash.
    // With item 0, this is the whole change.
    building.plus[request.index] = 0;
    if (request.item_id != 0) {
        const Row plugIn = InfoBuilding::getPlusByItem(request.item_id);
        require(plugIn && plugIn.integer("tag") == request.tag && held(account, request.item_id) > 0);
        // A class may sit in one slot only: fitting into slot 1 what slot 2 already has in another
        // level empties slot 2, and the reply says so.
        if (const auto other = slotOfClass(building, plugIn)) {
            building.plus[*other] = 0;
            reply.class_removed = 1;
        }
        building.plus[request.index] = request.item_id;
    }
    pushBuilding(account, request.tag);
}

}

int buildingLevel(Account& account, int tag) {
    return levelOf(account, tag).effective;
}

Row buildingRow(Account& account, int tag) {
    return InfoBuilding::getBuildingData(tag, buildingLevel(account, tag)).current;
}

int buildingValue(Account& account, int tag, std::string_view column) {
    const Row row = buildingRow(account, tag);
    return row ? row.integer(column) : 0;
}

Row buildingPlugIn(Account& account, int tag, int type) {
    const std::vector<Row> plugIns = InfoBuilding::plugInsOf(buildingOf(account, tag), type);
    return plugIns.empty() ? nullptr : plugIns.front();
}

void setBuildingLevel(Account& account, int tag, int level) {
    buildingOf(account, tag).level = level;
    pushBuilding(account, tag);
    // The test comes first because reading a missing tag from the map would add a null pointer and
    // then call it.
    if (levelObservers.contains(tag)) levelObservers[tag](account);
}

void introduceBuildings(Account& account, std::int64_t at) {
    for (const Row& site : CsvParser::getCsvList("building", {.filters = {{"level", 0}}})) {
        buildingOf(account, site.integer("tag")).guided = at;
    }
}

void onBuildingLevel(int tag, void (*observer)(Account&)) {
    levelObservers[tag] = observer;
}

void notePlugIn(Account& account, int itemID, bool isNew) {
    const Row plugIn = InfoBuilding::getPlusByItem(itemID);
    // Expects the item to be in the account already: exactly one held means that this is the
    // first, and further copies change nothing.
    if (!plugIn || held(account, itemID) != 1) return;

    int previous = 0;
    for (const Row& other : CsvParser::getCsvList("building_plus", {.filters = {{"class", plugIn["class"]}}})) {
        if (other.id() == plugIn.id() || held(account, other.integer("item_id")) == 0) continue;
        // A better one of the class is already held, so the slots stay as they are and nothing is
        // announced.
        if (other.integer("level") > plugIn.integer("level")) return;
        previous = other.integer("item_id");
    }

    const int tag = plugIn.integer("tag");
    // Replaces only where the class is fitted already: with level 1 in slot 2, a new level 2 takes
    // slot 2. Otherwise the player has to fit it.
    if (const auto index = slotOfClass(buildingOf(account, tag), plugIn)) {
        buildingOf(account, tag).plus[*index] = itemID;
        pushBuilding(account, tag);
    }
    // pre_item_id stays 0 when no other plug-in of the class is held.
    if (isNew) account.push(proto::building_plus_push{.tag = tag, .item_id = itemID, .pre_item_id = previous});
}

void addBuildings(Server& server) {
    server.on<proto::building_query>(query);
    server.on<proto::building_levelup>(levelUp);
    server.on<proto::building_guide>(guide);
    server.on<proto::building_plus_set>(setPlugIn);
}

}

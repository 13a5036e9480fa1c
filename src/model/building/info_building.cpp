/*
 * Holds the player's building records and works out from them and the sheet "building" what level
 * a building counts as, what the next one costs and which buildings can be built or pointed out.
 * Nearly every answer goes through `getBuildingLevel`, which separates the level stored by the
 * server from the effective one. `query` and `sync` fill the store, and `levelup` and `setGuided`
 * only send requests, leaving the records to those two.
 */
#include "model/building/info_building.h"

#include "model/item/info_item.h"
#include "model/load_then.h"
#include "model/record_store.h"
#include "model/union/info_union.h"
#include "net/connection.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/sheets_kept.h"
#include "runtime/sound.h"
#include "runtime/ta_helper.h"
#include "runtime/time.h"

#include <algorithm>
#include <map>

namespace InfoBuilding {
namespace {

constexpr int kFurniture[] = {TAG::HOME_CRAFT, TAG::HOME_ALCHEMY, TAG::HOME_WORKSHOP, TAG::HOME_POSTBOX, TAG::HOME_DJ};

RecordStore<proto::buildingInfo, &proto::buildingInfo::tag> buildings;

using ByTag = std::map<int, int>;

std::optional<int> lookUp(const ByTag& table, int tag) {
    const auto found = table.find(tag);
    return found != table.end() ? std::optional(found->second) : std::nullopt;
}

/// For every tag that has rows.
const ByTag& topLevels() {
    const ByTag& levels = CsvParser::kept([] {
        ByTag top;
        for (const Row& row : CsvParser::getCsvRaw("building")) {
            int& level = top[row.integer("tag")];
            level = std::max(level, row.integer("level"));
        }
        return top;
    });
    return levels;
}

ByTag rowIdsByTag(std::string_view sheet, std::string_view column) {
    ByTag ids;
    for (const Row& row : CsvParser::getCsvRaw(sheet)) {
        // The first row naming a building wins, since `emplace` does not replace an entry.
        if (row.isSet(column)) ids.emplace(row.integer(column), row.id());
    }
    return ids;
}

Row rowAt(int tag, int level) {
    return CsvParser::getFilteredData("building", {{"tag", tag}, {"level", level}});
}

bool playerOwns(int itemID) {
    return InfoItem::getNum(itemID) > 0;
}

// A row without a `permit_item` is open to everyone. The ownership test can be swapped, so that
// `levelFrom` can judge by another stock than the player's.
bool isPermitted(const Row& row, const Callback<bool(int)>& owns = playerOwns) {
    return !row.isSet("permit_item") || owns(row.integer("permit_item"));
}

bool buildsItself(const Row& row) {
    return row && row.integer("auto_build") == 1;
}

/// The tags with a level that passes, ascending.
std::vector<int> tagsWhere(const Callback<bool(int tag, const Level&)>& passes) {
    std::vector<int> tags;
    for (const auto& [tag, top] : topLevels()) {
        // A tag whose stored level has no row is passed over, so `passes` can rely on `level.row`.
        if (const Level level = getBuildingLevel(tag); level && passes(tag, level)) tags.push_back(tag);
    }
    return tags;
}

void trackLevelUp(int tag) {
    const bool isFurniture = std::ranges::count(kFurniture, tag) > 0;
    TaHelper::taTrack(isFurniture ? "furniture_levelup" : "building_levelup",
                      Value::object({{"building_id", tag}, {"after_level", getBuildingLevel(tag).effective}}));
}

void playSoundOf(int tag, std::string_view column) {
    const Row row = getBuildingData(tag).current;
    if (row && row.isSet(column)) Sound::playSound(row.text(column));
}

}

void init() {
    Connection::listen<proto::building_sync>(sync);
    Connection::listen<proto::building_plus_push>(onPlusPush);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::building_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::building_query::Reply& reply) {
    buildings.replace(reply.list);
}

void sync(const proto::building_sync& push) {
    // The store is merged before the change is told, and the merge's result goes along with it.
    ManagerInfo::dataChange(InfoBuilding::kTopic, buildings.merge(*push.list));
}

Ref<const proto::buildingInfo> getRecord(int tag) {
    return buildings.find(tag);
}

Level getBuildingLevel(int tag) {
    const auto record = getRecord(tag);
    // A building without a record counts as stored level 0, so it still gets a level if the sheet
    // has a row for 0.
    return levelFrom(tag, record ? *record->level : 0, playerOwns);
}

Level levelFrom(int tag, int stored, const Callback<bool(int)>& owns) {
    const Row row = rowAt(tag, stored);
    if (!row) return {};
    // A level that builds itself counts as the next one as soon as its permit item is owned,
    // before the server stores it. With 0 stored and `auto_build` 1, the effective level is 1, but
    // the row handed back is still that of level 0. Only one such step is taken.
    return {buildsItself(row) && isPermitted(row, owns) ? stored + 1 : stored, stored, row};
}

Rows getBuildingData(int tag, std::optional<int> level) {
    if (!level) {
        const Level own = getBuildingLevel(tag);
        if (!own) return {};
        level = own.effective;
    }
    const Row current = rowAt(tag, *level);
    // At the topmost level `next` is an empty row, which callers use to recognise it. A level
    // without a row gives empty `Rows`.
    return current ? Rows{current, rowAt(tag, *level + 1)} : Rows{};
}

bool getBuildingFin(int id) {
    const Row step = CsvParser::findCsvData("building", id);
    if (!step) return false;
    const Level level = getBuildingLevel(step.integer("tag"));
    // The id names one level of one building, and any effective level at or above it counts as
    // done: at level 3, the rows for 1 to 3 are finished and 4 is not.
    return level && step.integer("level") <= level.effective;
}

std::optional<int> getBuildingMaxLevel(int tag) {
    return lookUp(topLevels(), tag);
}

std::vector<Row> getBuildingList() {
    std::vector<Row> rows;
    for (const auto& [tag, top] : topLevels()) {
        if (const Rows data = getBuildingData(tag)) rows.push_back(data.current);
    }
    return rows;
}

std::vector<ItemCount> getMaterials(const Row& row) {
    return itemCounts(row, "mat_id_", "mat_num_");
}

void levelup(int tag, OnSuccess onSuccess, OnError onFailure) {
    // Captured by value, because the reply comes after this function has returned. The level-up
    // event goes out before the caller's own callback.
    const auto raised = [=] {
        playBuildSfx(tag);
        if (CONFIG.is_ta) trackLevelUp(tag);
        notify::dispatch(kLevelUp, tag);
        onSuccess();
    };
    Connection::request(proto::building_levelup{.tag = tag}, raised, onFailure);
}

bool checkLvupResource(int tag, bool isUnion) {
    const Rows data = isUnion ? InfoUnion::getBuildingData(tag) : getBuildingData(tag);
    // The cost of a level-up stands on the row of the present level. A row that names no materials
    // passes, while a building without data fails. For the union both the rows and the stock come
    // from `InfoUnion`.
    return data && std::ranges::all_of(getMaterials(data.current), [&](const ItemCount& need) {
               return (isUnion ? InfoUnion::getResourceNum(need.base_id) : InfoItem::getNum(need.base_id)) >= need.num;
           });
}

std::vector<int> getNewBuildList() {
    // Uses the effective level, so a building that has already put itself up is not offered as
    // new.
    return tagsWhere([](int, const Level& level) { return level.effective == 0 && isPermitted(level.row); });
}

std::vector<int> getBuildGuideList() {
    return tagsWhere([](int tag, const Level& level) {
        const auto record = getRecord(tag);
        // Here the stored level decides, so buildings that build themselves are pointed out too
        // while the server still has them at 0. The wait since the last guidance must be fully
        // over: with `guided` 1000 and a wait of 60, the tag returns after 1060.
        return level.stored == 0 && isPermitted(level.row) && level.row.isSet("build_hint") && record &&
               record->guided + MiscConfig::build_guide_time < Time::now();
    });
}

void setGuided(const std::vector<int>& tags, OnSuccess onSuccess, OnError onFailure) {
    std::vector<proto::buildingGuide> entries;
    for (const int tag : tags) {
        entries.push_back({.tag = tag});
        // Tells the server which of the guided buildings go up by themselves; for the others the
        // field is left unset.
        if (buildsItself(getBuildingLevel(tag).row)) entries.back().auto_ = 1;
    }
    Connection::request(proto::building_guide{.tag_arr = std::move(entries)}, onSuccess, onFailure);
}

Row getBuildingNPC(int tag) {
    const std::optional<int> id = getNpcByBuilding(tag);
    return id ? CsvParser::getCsvData("npc", *id) : nullptr;
}

std::optional<int> getNpcByBuilding(int tag) {
    // Built on the first call and kept from then on, as are the two tables below, so later calls
    // only look up.
    static const ByTag npcs = rowIdsByTag("npc", "building");
    return lookUp(npcs, tag);
}

std::optional<int> getNpcByBuilding0(int tag) {
    static const ByTag sites = rowIdsByTag("npc", "building0");
    return lookUp(sites, tag);
}

std::optional<int> getDeviceByBuilding(int tag) {
    static const ByTag devices = rowIdsByTag("device", "building");
    return lookUp(devices, tag);
}

void playOpenSfx(int tag) {
    // The sound is taken from the row of the effective level and can differ between levels; a row
    // that names none stays silent.
    playSoundOf(tag, "open_sfx");
}

void playBuildSfx(int tag) {
    playSoundOf(tag, "build_sfx");
}

}

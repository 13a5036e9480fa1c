/*
 * Joins the levels the server keeps for each skill type with the rows of mirror_skill, which
 * getTypeMap arranges by type and level. The store changes only through onQuery and sync; lvup
 * just sends the request and raises nothing itself. Nearly every question about a level goes
 * through rowAt, where an absent row means that the ladder has no such step.
 */
#include "model/mirror/info_mirror.h"

#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "model/load_then.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/sheets_kept.h"

#include <algorithm>

namespace InfoMirror {
namespace {

RecordStore<proto::mirrorInfo, &proto::mirrorInfo::type> skills;

/// Absent when the ladder has no such level.
Row rowAt(int type, int level) {
    const auto ladder = getTypeMap().find(type);
    if (ladder == getTypeMap().end() || !ladder->second.contains(level)) return {};
    return ladder->second.at(level);
}

bool canRaise(const Info& skill) {
    // This also turns away a skill at its top level, so the row of the next level exists when its
    // materials are read below.
    if (isBuildingLimit(skill.type, skill.level)) return false;
    const std::vector<ItemCount> materials = getMaterials(rowAt(skill.type, skill.level + 1));
    const ItemCount& need = checkedAt(materials, 0);
    return InfoItem::getNum(need.base_id) >= need.num;
}

}

void init() {
    Connection::listen<proto::mirror_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::mirror_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::mirror_query::Reply& reply) {
    skills.replace(reply.list);
}

void sync(const proto::mirror_sync& push) {
    // The merge is done while the arguments are worked out, before dataChange runs, so listeners
    // read the new levels.
    ManagerInfo::dataChange(InfoMirror::kTopic, skills.merge(*push.list), push);
}

void lvup(int next_id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::mirror_lvup{.next_id = next_id}, onSuccess, onFailure);
}

std::vector<Info> getList() {
    std::vector<Info> list;
    for (const auto& [type, ladder] : getTypeMap()) {
        if (const auto skill = getInfo(type)) list.push_back(*skill);
    }
    return list;
}

std::optional<Info> getInfo(int type, std::optional<int> level) {
    const int at = level ? *level : getLevel(type);
    // A skill at level 0 borrows the row of level 1 to have something to show, but the Info keeps
    // level 0. A level beyond the ladder gives no Info.
    const Row shown = rowAt(type, std::max(at, 1));
    return shown ? std::optional(Info{type, at, shown}) : std::nullopt;
}

int getLevel(int type) {
    const auto record = skills.find(type);
    // A recorded level above the ladder is cut to its top: 12 on a ladder of 10 gives 10. This
    // keeps rowAt from missing.
    return record ? std::min<int>(record->level, getMaxLevel(type)) : 0;
}

int getMaxLevel(int type) {
    const auto ladder = getTypeMap().find(type);
    // The last key is the highest level. A ladder is created only together with a row, so it is
    // not empty here.
    return ladder != getTypeMap().end() ? ladder->second.rbegin()->first : 0;
}

Row getCurrent(int type) {
    const int level = getLevel(type);
    return level > 0 ? rowAt(type, level) : nullptr;
}

bool isMax(int type, int level) {
    return !rowAt(type, level + 1);
}

bool isBuildingLimit(int type, int level) {
    const Row next = rowAt(type, level + 1);
    // The absent row is tested first, so need_building_id is read only from a real one.
    return !next || !InfoBuilding::getBuildingFin(next.integer("need_building_id"));
}

std::vector<ItemCount> getMaterials(const Row& row) {
    return itemCounts(row, "mat_id", "mat_num");
}

int countLvup() {
    // Skills not yet learned are in the list at level 0, so one whose first level can be paid for
    // counts too.
    return static_cast<int>(std::ranges::count_if(getList(), canRaise));
}

bool checkLvupResource(int checkItemID) {
    return std::ranges::all_of(CsvParser::getCsvRaw("mirror_skill"),
                               [&](const Row& row) { return row.integer("mat_id1") == checkItemID; });
}

const std::map<int, std::map<int, Row>>& getTypeMap() {
    const auto& ladders = CsvParser::kept([] {
        std::map<int, std::map<int, Row>> byType;
        for (const Row& row : CsvParser::getCsvList("mirror_skill")) {
            // If a type and level repeat, the later row replaces the earlier.
            byType[row.integer("type")][row.integer("level")] = row;
        }
        return byType;
    });
    return ladders;
}

}

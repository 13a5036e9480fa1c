/*
 * Holds the values shared by the whole server in one map by id, and derives the abyss area and the
 * arena texts from it. A full list clears the map before it is taken in, while a push overwrites
 * only the ids that it carries and then tells the topic.
 */
#include "model/world/info_world.h"

#include "model/load_then.h"
#include "net/connection.h"
#include "proto/world.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"

#include <algorithm>
#include <map>

namespace InfoWorld {
namespace {

struct ArenaArea {
    const char* letter;
    /// The world value that tells the abyss level of the next area.
    const char* nextLevel = nullptr;
};

// From lowest to highest, with area 1 at index 0. The last entry has no `nextLevel`, which is how
// `getArenaAreaDesc` knows the top area.
constexpr ArenaArea kArenaAreas[] = {{"C", "arena_ranking_level_B"}, {"B", "arena_ranking_level_A"}, {"A"}};

std::map<std::string, Cell> values;

void take(const proto::worldList& world) {
    for (const proto::worldValue& entry : world.list) values[entry.id] = entry.value.optional();
}

}

void init() {
    Connection::listen<proto::world_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::world_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::worldList& all) {
    values.clear();
    take(all);
}

void sync(const proto::worldList& changed) {
    take(changed);
    ManagerInfo::dataChange(InfoWorld::kTopic);
}

int getAbyssArea() {
    if (const Cell& area = values["abyss_area"]; area.has()) return area.integer();
    return CsvParser::getConfig("world_abyss_area_default").integer();
}

AreaDesc getArenaAreaDesc(int area) {
    // Clamping before the subtraction keeps the index inside the table: 0 becomes area 1 at index
    // 0, and 7 becomes area 3 at index 2.
    const ArenaArea& facts = kArenaAreas[std::clamp<int>(area, 1, std::size(kArenaAreas)) - 1];
    const std::string name = StringUtil::replace(getSrcText("{1}赛区"), facts.letter);
    if (!facts.nextLevel) return {name, getSrcText("已达到最高赛区")};
    return {name, StringUtil::replace(getSrcText("下周结算奖励时，如果达到深渊{1}层则进入下一赛区"),
                                      values[facts.nextLevel])};
}

}

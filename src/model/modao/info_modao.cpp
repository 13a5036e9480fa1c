/*
 * Keeps the server's skill records in one store and answers questions about them by joining it
 * with the "modao_skill" and "skill" sheets. `query` replaces the store through `onQuery`, while
 * pushes reach `sync`, which merges them and tells the change. `init` has to run first, since it
 * registers the listener for those pushes. Equipping and levelling only send requests: nothing
 * here changes the store on their replies.
 */
#include "model/modao/info_modao.h"

#include "model/building/info_building.h"
#include "model/item/info_item.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>

namespace InfoModao {
namespace {

using InfoBuilding::TAG::MONO;

RecordStore<proto::modaoSkillInfo, &proto::modaoSkillInfo::base_id> skills;

int familyOf(int baseId) {
    return CsvParser::getCsvData("modao_skill", baseId).integer("skill_id");
}

// Rows without "category" are passed over. A new family starts at 0, so rows of levels 1, 2 and 3
// leave 3 for it.
std::map<int, int> readMaxLevels() {
    std::map<int, int> byFamily;
    for (const Row& skill : CsvParser::getCsvRaw("skill")) {
        if (!skill.isSet("category")) continue;
        int& highest = byFamily[skill.integer("category")];
        highest = std::max(highest, skill.integer("level"));
    }
    return byFamily;
}

bool canLevelUp(const SkillEntry& skill) {
    const auto [level, max] = getSkillLevel(skill.base_id);
    // `level` is already capped at `max`, so a skill at its family's top stops here, and so does
    // one whose family has no rows, as its `max` is 0.
    if (skill.level <= 0 || level >= max) return false;
    // The building sets a ceiling that the level must still be below: with `value2` 10, level 9
    // passes and level 10 does not.
    if (skill.level >= InfoBuilding::getBuildingData(MONO).current.integer("value2")) return false;
    const Row row = getLevelRow(skill.base_id, level);
    return row && InfoItem::getNum(row.integer("cost_id")) >= row.integer64("cost");
}

}

void init() {
    skills.clear();
    forgetMp();
    Connection::listen<proto::modao_sync>(sync);
}

bool enabled() {
    return InfoBuilding::getBuildingLevel(MONO).effective > 0;
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        onQuery(reply);
        onSuccess();
    };
    Connection::request(proto::modao_query{}, load, onFailure);
}

void onQuery(const proto::modaoInfo& data) {
    skills.replace(data.list);
}

void sync(const proto::modao_sync& push) {
    ManagerInfo::dataChange(InfoModao::kTopic, skills.merge(push.list), push);
}

std::vector<SkillEntry> getSkills() {
    std::vector<SkillEntry> entries;
    for (const Row& row : CsvParser::getCsvList("modao_skill", {.sortKey = "index"})) {
        SkillEntry& entry = entries.emplace_back(SkillEntry{.base_id = row.id(), .index = row.integer("index")});
        // A skill that the store lacks is listed too, with level and position left at 0.
        if (const SkillRef skill = getSkill(row.id())) {
            entry.level = skill->level;
            entry.pos = skill->pos;
        }
    }
    return entries;
}

SkillRef getSkill(int baseId) {
    return skills.find(baseId);
}

SkillLevel getSkillLevel(int baseId) {
    // Read from the sheet at the first call and kept until the program ends.
    static const std::map<int, int> maxLevels = readMaxLevels();
    const auto found = maxLevels.find(familyOf(baseId));
    const int max = found != maxLevels.end() ? found->second : 0;
    const SkillRef skill = getSkill(baseId);
    // A stored level above the sheet's top is cut to it: level 12 with a top of 10 gives 10 of 10.
    return {skill ? std::min<int>(skill->level, max) : 0, max};
}

std::optional<int> getPosBySkill(int baseId) {
    const SkillRef skill = getSkill(baseId);
    // Empty means that the store lacks the skill. A held skill that is not equipped gives 0, so
    // test for a value before comparing.
    return skill ? std::optional<int>(skill->pos.get()) : std::nullopt;
}

SkillRef getSkillByPos(int pos) {
    return skills.findIf([&](const proto::modaoSkillInfo& skill) { return skill.pos == pos; });
}

Row getLevelRow(int baseId, int level) {
    return CsvParser::getFilteredData("skill", {{"category", familyOf(baseId)}, {"level", level}});
}

void equipSkill(int baseId, int pos, OnReply<proto::modao_equip> onSuccess, OnError onFailure) {
    Connection::request(proto::modao_equip{.base_id = baseId, .pos = pos}, onSuccess, onFailure);
}

void skillLvup(int baseId, OnReply<proto::modao_lvup> onSuccess, OnError onFailure) {
    Connection::request(proto::modao_lvup{.base_id = baseId}, onSuccess, onFailure);
}

bool checkLvupResource(int itemId) {
    // One row with a "category" and another `cost_id` is enough to make this false.
    return std::ranges::all_of(CsvParser::getCsvRaw("skill"), [&](const Row& skill) {
        return !skill.isSet("category") || skill.integer("cost_id") == itemId;
    });
}

int countLvup() {
    return static_cast<int>(std::ranges::count_if(getSkills(), canLevelUp));
}

}

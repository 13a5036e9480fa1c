/*
 * Teaches modao skills as their building grows, and lets the player equip them and pay for their
 * levels. The skills lie in one list per account, each with a position, where 0 means not
 * equipped. Learning runs both on a query and on a building level, so either one catches up on
 * what is still lacking. Changes to position and level push the whole list.
 */
#include "model/building/info_building.h"
#include "model/modao/info_modao.h"
#include "runtime/game_config.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

using InfoBuilding::TAG::MONO;
using proto::modaoSkillInfo;

std::vector<modaoSkillInfo>& skillsOf(Account& account) {
    return account.state<proto::modaoInfo>().list.edit();
}

modaoSkillInfo* findSkill(Account& account, Field<std::int64_t> modaoSkillInfo::* field, std::int64_t value) {
    return find(account.state<proto::modaoInfo>().list, field, value);
}

modaoSkillInfo& learntSkill(Account& account, std::int64_t id) {
    modaoSkillInfo* skill = findSkill(account, &modaoSkillInfo::base_id, id);
    require(skill != nullptr, "modao_not_learnt");
    return *skill;
}

void pushSkills(Account& account) {
    account.push(proto::modao_sync{account.state<proto::modaoInfo>()});
}

/// 0 when all are taken.
int freePosition(Account& account) {
    // Positions count from 1, and the lowest free one is taken.
    for (int pos = 1; pos <= GameConfig::modao_skill_num; ++pos) {
        if (!findSkill(account, &modaoSkillInfo::pos, pos)) return pos;
    }
    return 0;
}

/// Each level of the building teaches the skill of its `value1`, which is equipped if there is room.
void learnSkills(Account& account) {
    for (int level = 1; level <= buildingLevel(account, MONO); ++level) {
        const int id = InfoBuilding::getBuildingData(MONO, level).current.integer("value1");
        // An id of 0 marks a level that teaches nothing. Skipping known skills lets this loop run
        // again from level 1 without adding duplicates or resetting levels.
        if (id == 0 || findSkill(account, &modaoSkillInfo::base_id, id)) continue;
        // Adding to the vector can move its entries, so a pointer from findSkill must not be kept
        // across this call.
        skillsOf(account).push_back({.base_id = id, .level = 1, .pos = freePosition(account)});
    }
}

/// A skill that held the position takes the place of the one that moves.
void equip(Account& account, const proto::modao_equip& request, proto::modao_equip::Reply&) {
    require(request.pos >= 0 && request.pos <= GameConfig::modao_skill_num);
    modaoSkillInfo& skill = learntSkill(account, request.base_id);
    // Position 0 is not looked up, since several skills may share it and none of them has to give
    // way.
    modaoSkillInfo* displaced = request.pos != 0 ? findSkill(account, &modaoSkillInfo::pos, request.pos) : nullptr;
    // The two trade places: if the skill moves from 1 to 2, the one at 2 goes to 1. If the mover
    // was not equipped, the displaced skill becomes unequipped.
    if (displaced) displaced->pos = skill.pos;
    skill.pos = request.pos;
    pushSkills(account);
}

void levelUpModao(Account& account, const proto::modao_lvup& request, proto::modao_lvup::Reply&) {
    modaoSkillInfo& skill = learntSkill(account, request.base_id);
    require(static_cast<bool>(InfoModao::getLevelRow(skill.base_id, skill.level + 1)), "gear_at_max");
    // The building's `value2` is the highest level allowed: at 5, a skill of level 4 may still
    // rise, one of level 5 may not.
    require(skill.level < buildingRow(account, MONO).integer("value2"), "modao_building_low");
    // The price stands in the row of the current level, while the next level's row is merely
    // required to exist. Going from 3 to 4 costs what row 3 says.
    const Row row = InfoModao::getLevelRow(skill.base_id, skill.level);
    pay(account, {{row.integer("cost_id"), row.integer64("cost")}});
    skill.level += 1;
    pushSkills(account);
}

}

void addModao(Server& server) {
    server.on<proto::modao_query>([](Account& account, const auto&, auto& reply) {
        learnSkills(account);
        reply.list = skillsOf(account);
    });
    server.on<proto::modao_equip>(equip);
    server.on<proto::modao_lvup>(levelUpModao);
    onBuildingLevel(MONO, [](Account& account) {
        learnSkills(account);
        pushSkills(account);
    });
}

}

/*
 * Answers questions about the running battle and passes commands on to the battle, skill, story
 * and team managers. It keeps no state of its own, so each answer is as current as the manager
 * behind it.
 */
#include "runtime/ports/battle_state.h"

#include "model/battle/dmg_count.h"
#include "proto/records/hero.h"
#include "world/battle/core_waves.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/story/drama_manager.h"
#include "world/unit/monster.h"
#include "world/unit/team_manager.h"

namespace ports {

bool isBattleOn() {
    return WarMachine::on();
}

int battleFrame() {
    return WarMachine::getFrame();
}

int battlePreFrame() {
    return WarMachine::preFrame();
}

std::string battleCheckSum() {
    return WarMachine::getCheckSum();
}

// Lists the buff ids of living units in the own camp, and is empty outside a battle. An id appears
// once for each buff found, so two units with buff 5 give 5 twice.
std::vector<int> buffsOnOwnSide() {
    if (!WarMachine::on()) return {};
    std::vector<int> ids;
    for (const auto& unit : WarMachine::getUnits()) {
        if (unit->battleData.camp != WarMachine::kOwnCamp || unit->isDead()) continue;
        for (const BUFF_TYPE stack : {BUFF_TYPE::NORMAL, BUFF_TYPE::SHRINE, BUFF_TYPE::CARD, BUFF_TYPE::TEST}) {
            for (const Ref<Buff>& buff : unit->getBuffs(stack)) ids.push_back(buff->id);
        }
    }
    return ids;
}

bool isNoneAttrBuff(int buffId) {
    return SkillManager::isNoneAttrBuff(buffId);
}

void markNoneAttrBuff(int buffId) {
    SkillManager::markNoneAttrBuff(buffId);
}

// Empty when no hero stands at the position. The hp comes from the unit, the damage from the count
// kept under the hero's id.
std::optional<Fighter> fighterAt(int position) {
    const Ref<Hero> hero = TeamManager::getHeroByPos(position);
    if (!hero) return {};
    return Fighter{hero->battleData.hp, DmgCount::getHeroDmg(hero->info->id)};
}

void showBattleLose() {
    WarMachine::showBattleLose();
}

void clearOnRetry() {
    Monster::noCheckBattle = false;
    DramaManager::clearOnRetry();
    WarMachine::clearOnRetry();
}

void startCoreWaves() {
    CoreWaves::start();
}

}

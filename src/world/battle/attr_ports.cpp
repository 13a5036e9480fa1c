/*
 * Answers the questions that the attribute and modao models ask about the running battle, by
 * passing them on to WarMachine and SkillManager.
 */
#include "model/attr/ports.h"
#include "model/modao/ports.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

namespace attr::ports {

std::vector<int> buffsOnOwnSide() {
    // Outside a battle the list is empty.
    if (!WarMachine::on()) return {};
    std::vector<int> ids;
    for (const auto& unit : WarMachine::getUnits()) {
        if (unit->battleData.camp != WarMachine::kOwnCamp || unit->isDead()) continue;
        // Only these four stacks count. An id appears once for each buff that carries it, so the
        // result may hold duplicates.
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

}

namespace modao::ports {

bool isBattleOn() {
    return WarMachine::on();
}

int battleFrame() {
    return WarMachine::getFrame();
}

}

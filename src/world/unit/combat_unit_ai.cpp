// What a combat unit offers its script of its own skills.
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

// Lets a unit's script ask after a skill, set its cooldown and cast it. Casting goes through
// castManualSkill, which tests neither cd nor power, so a script that means to respect them must
// ask first.
bool CombatUnit::aiCheckSkillReady(int skillID) const {
    const auto pack = getSkillPack(skillID);
    if (!pack || getState(UnitState::kNoSkill)) return false;
    const int now = WarMachine::getFrame();
    return pack->cd + pack->cdPenal <= now && SkillManager::checkPower(*pack, now);
}

void CombatUnit::aiSetSkillCD(int skillID, std::optional<double> customCD) {
    const auto pack = getSkillPack(skillID);
    if (!pack) return;
    // A given 0 counts as a cooldown.
    startCooldown(*pack, customCD ? *customCD : drawNumber(pack->data["cd"]));
    startSharedCooldown();
}

void CombatUnit::aiCastSkill(int skillID, const SkillTarget& target) {
    if (target) {
        castManualSkill(skillID, target);
    } else {
        castManualSkill(skillID, battleData.target ? battleData.target : refOf(this));
    }
}

/*
 * Works in two steps. `generateAttackPack` gathers the caster's side at the time of the cast:
 * attributes, row, level and what the owner's gear adds. `getDamageValue` later joins that pack
 * with the target as it stands at the hit, and has `DamageFormula::resolve` decide. The caster's
 * health and shield are not in the pack but read at the hit as well.
 */
#include "world/battle/damage_rule.h"

#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <map>

namespace DamageRule {
namespace {

using DamageFormula::Fighter;

/// Keeps the row that was last seen under each id: one that a buff has rewritten, or a reloaded one, is parsed anew.
const DamageFormula::Terms& termsOf(const AttackPack& pack) {
    struct Parsed {
        Row row;
        DamageFormula::Terms terms;
    };
    static std::map<int, Parsed> ofSkills;
    static std::map<int, Parsed> ofBuffs;

    // Skills and buffs are kept apart because an id is unique only within its own sheet: skill 101
    // and buff 101 would otherwise replace each other's terms. A pack without a `skillPack` counts
    // as a buff.
    Parsed& parsed = (pack.skillPack ? ofSkills : ofBuffs)[pack.skillData.id()];
    if (parsed.row != pack.skillData) parsed = {pack.skillData, DamageFormula::Terms(pack.skillData)};
    return parsed.terms;
}

std::optional<int> monsterClassOf(const CombatUnit& unit) {
    return unit.type == UnitType::kMonster ? unit.data.integerIf("class") : std::nullopt;
}

// Attributes, level and monster class are those of the pack, while health and shield are the
// caster's of this moment. Without a caster the latter two keep their defaults.
Fighter attackerOf(const AttackPack& pack) {
    Fighter attacker{.attrs = pack.attrs, .level = pack.level, .monsterClass = pack.monsterClass};
    if (!pack.caster) return attacker;
    if (const auto& hp = pack.caster->casterBattleData().hp; hp.has()) attacker.hp = hp.get();
    if (const CombatUnit* unit = pack.caster->asUnit()) attacker.shield = unit->getShield().points;
    return attacker;
}

DamageFormula::Circumstances circumstancesOf(const AttackPack& pack) {
    DamageFormula::Circumstances at{.levelRange = CsvParser::getConfig("level_advance_range").number(),
                                    .levelRatio = CsvParser::getConfig("level_advance_ratio").number(),
                                    .dmgRatio = WarMachine::dmg_ratio(),
                                    .healRatio = WarMachine::heal_ratio()};
    if (pack.suitSkill) at.suitCritical = pack.suitSkill->skill_critical_add;
    if (pack.dustSkill) {
        at.ignoreDefense = pack.dustSkill->skill_ignore_def;
        at.ignoreResistance = pack.dustSkill->skill_ignore_res;
    }
    // This bonus is read at the hit, and for packs of the support caster only.
    if (pack.type == UnitType::kModao) at.supportBonus = InfoModao::getModaoData()["levipower_dmgadd"];
    return at;
}

/// What the unit's kind, suits and season gear add to a pack.
void addOwnerTraits(AttackPack& pack, const CombatUnit& owner) {
    // Season gear is looked up by the skill's family, so it holds for all rows that share a
    // "base_id"; the suit below is looked up by the exact row.
    const int family = pack.skillData.integer("base_id");
    if (const AttrSet* additions = owner.getDustSkillAttrs(family)) pack.attrs.addWherePresent(*additions);
    if (const auto* props = owner.getDustSkill(family)) pack.dustSkill = *props;
    pack.monsterClass = monsterClassOf(owner);
    if (owner.type == UnitType::kHero && !pack.skillData["select_type"].isAbsent()) {
        pack.suitSkill = CombatAttr::getSuitSkill(owner.infoID(), pack.skillData.id());
    }
}

}

Ref<const AttackPack> generateAttackPack(const Ref<Caster>& caster, const AttrSet& attrs, const Row& skillData,
                                         const Ref<SkillPack>& skillPack) {
    const std::string_view type = caster->casterType();
    if (type == UnitType::kOnlinePlayer) return {};
    const auto pack = make<AttackPack>();
    pack->type = type;
    // The support caster has a level of its own, but its packs are left without one.
    if (type != UnitType::kModao) pack->level = caster->casterLevel();
    // The caller chooses the attributes; they need not be the caster's present ones.
    pack->attrs = attrs;
    pack->skillData = skillData;
    pack->skillPack = skillPack;
    pack->caster = caster;
    // Must follow the lines above: it reads the pack's row and adds to the pack's attributes,
    // which a later assignment would overwrite.
    if (const CombatUnit* owner = caster->ownerUnit()) addOwnerTraits(*pack, *owner);
    return pack;
}

DamageResult getDamageValue(const AttackPack& attackPack, const CombatUnit& target) {
    const Fighter struck{.attrs = target.attrs,
                         .level = target.level,
                         .monsterClass = monsterClassOf(target),
                         .hp = target.battleData.hp.get(),
                         .shield = target.getShield().points};
    const DamageResult result = DamageFormula::resolve(termsOf(attackPack), attackerOf(attackPack), struck,
                                                       circumstancesOf(attackPack), WarMachine::random());
    // This only reports: the result goes back to the caller as the formula gave it.
    if (result.wasNotANumber) {
        Log::debug("the damage of {} {} from a {} to {} is no number", attackPack.skillPack ? "skill" : "buff",
                   attackPack.skillData.id(), attackPack.type, target.tag);
    }
    return result;
}

}

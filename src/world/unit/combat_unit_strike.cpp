/*
 * Carries out one cast of a combat unit's skill and all that follows from it. castDo settles the
 * target and the caster, strikes through SkillManager::cast, and passes the resulting attack pack
 * on to the unit's own buffs and buff triggers. Combined skills and the follow-up skill go through
 * castDo again, so one cast can grow into a tree of casts. The ids of units already struck travel
 * in the skill pack, where the chain picks them up. attackAnimation is separate from the strike
 * and only shows the running cast.
 */
#include "runtime/global.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/battle/attack_pack.h"
#include "world/battle/skill_chain.h"
#include "world/battle/skill_shape.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

namespace {

// The combined skills share the target and caster of the main one, but not its snapshot or its
// isBuffTrigger mark. They therefore strike with the unit's present attributes and can wake attack
// and skill triggers themselves.
void castCombinedSkills(CombatUnit& unit, const Row& skill, const CastOptions& options) {
    for (const Cell& id : SheetUtil::getColumnValueList(skill, "combine_")) {
        const Ref<SkillPack> pack = unit.getOrAddSkill(id.integer(), true);
        if (!pack) continue;
        unit.castDo(pack->data, {.castPosition = options.castPosition,
                                 .skillPack = pack,
                                 .target = options.target,
                                 .caster = options.caster});
    }
}

// Clears come before additions, so a skill can remove a buff and put it on afresh in one cast.
// Only entries aimed at the caster count here. A random number is drawn only after the other tests
// pass, so reordering them would shift the later draws from warRandom.
void changeOwnBuffs(CombatUnit& unit, const Row& skill, const Ref<const AttackPack>& attackPack,
                    const Ref<const AttrSet>& snapshot) {
    for (const SkillBuffClear& clear : skillBuffClears(skill)) {
        if (clear.target == BuffTarget::kCaster && unit.warRandom->next() < clear.prob) unit.clearBuffTo(clear.id);
    }
    for (const SkillBuff& buff : skillBuffs(skill)) {
        if (buff.target != BuffTarget::kCaster || buff.lastsJump || unit.warRandom->next() >= buff.prob) continue;
        const auto* dust = unit.getDustSkill(skill.integer("base_id"));
        // The bonus can also shorten the buff, but not below zero: 100 with a bonus of -120 gives
        // 0.
        unit.addBuff(buff.id, {.time = std::max(0.0, buff.time + (dust ? dust->skill_buff_exist_1 : 0)),
                               .attackPack = attackPack,
                               .casterID = unit.id,
                               .originalAttrs = snapshot});
    }
}

void playCastEffect(CombatUnit& unit, const Row& skill) {
    if (!skill.isSet("cast_effect")) return;
    // The effect points at the target of the running cast, not at the one given to castDo, and has
    // angle 0 if there is none.
    const SkillTarget& aim = unit.casting.target;
    const double angle = aim ? angleBetween(unit.position(), aim.position()) : 0;
    unit.getEffectGen()->castEffect(skill.text("cast_effect"), &unit, {}, angle);
}

void chainTriggerSkill(const Ref<CombatUnit>& unit, const Row& skill, const Ref<SkillPack>& pack,
                       const Ref<Caster>& caster, const SkillTarget& struck) {
    const Ref<SkillPack> followUp = unit->getOrAddSkill(skill.integer("trigger_skill"), false);
    if (!followUp) return;
    const SkillChain chain{.skill = skill,
                           .alreadyStruck = pack ? pack->already : nullptr,
                           .followUp = followUp,
                           .source = unit,
                           .shooter = caster,
                           .struck = struck,
                           .repeats = skill.integer("no_multiple_trigger") != 1,
                           .lockTargets = unit->lockedTargets()};
    // A link without delay is cast at once, inside run. A delayed one is cast after this function
    // has returned, so castLink holds its own copies of the link, the target and both Refs.
    chain.run([&](const SkillChain::Link& link) {
        const auto castLink = [unit, followUp, struck, link] {
            unit->castDo(followUp->data,
                         {.castPosition = struck, .skillPack = followUp, .target = link.target, .caster = link.proxy});
        };
        if (link.delay <= 0) return castLink();
        MapFrameManager::setTimeout(castLink, link.delay, unit.get());
    });
}

}

void CombatUnit::castDo(const Row& skillData, const CastOptions& options) {
    // Copies, since the strike may end or replace the running cast that they come from.
    const Row skill = skillData; // NOLINT(performance-unnecessary-copy-initialization)
    // A target given in the options wins over that of the running cast. With neither, nothing is
    // struck and none of the later steps happen.
    const SkillTarget target = options.target ? options.target : casting.target;
    if (!target) return;
    const Ref<CombatUnit> self = refOf(this);
    const Ref<Caster> caster = options.caster ? options.caster : Ref<Caster>(self);

    // The struck unit is entered before the strike, so the follow-up chain, which gets this same
    // set, already knows of it.
    if (options.skillPack && target.unit() && selectTypeOf(skill) == SelectType::kUnit) {
        options.skillPack->already->insert(target.unit()->id);
    }
    // The snapshot sets the strength only when useSnapshot asks for it. changeOwnBuffs gets the
    // snapshot in either case, to store with the buffs it adds.
    const AttrSet& strength = options.useSnapshot && options.snapshot ? *options.snapshot : attrs;
    const Ref<const AttackPack> attackPack =
        SkillManager::cast(skill, options.skillPack, strength, target, caster, options.castPosition)->attackPack;

    castCombinedSkills(*this, skill, options);
    changeOwnBuffs(*this, skill, attackPack, options.snapshot);
    playCastEffect(*this, skill);
    // A cast that is itself a buff's answer wakes no attack or skill triggers. Without this test
    // such answers could keep setting each other off.
    if (!options.isBuffTrigger) {
        const int kind = skill.integer("type");
        if (kind == SkillKind::kAttack) castBuffTrigger(BUFF_TIMING::ATTACK_TRIGGER, attackPack);
        if (kind == SkillKind::kSkill) castBuffTrigger(BUFF_TIMING::SKILL_TRIGGER, attackPack);
    }
    if (skill.isSet("trigger_skill")) chainTriggerSkill(self, skill, options.skillPack, caster, target);
}

void CombatUnit::attackAnimation(const SkillTarget& target, std::optional<double> limitedActionTime) {
    if (!map->isBattle() && !global.isTestBattle) return setAction("idle");
    if (isSkillFree() || !casting.skillData) return;
    if (target && target.unit() != this) faceTo(target.position());

    const std::string name = casting.skillData.text("action");
    double startFrame = 1;
    // To fit the time limit, the action skips its beginning: with 40 frames in all and a limit
    // worth 25, it starts at frame 15. A limit longer than the action would give a negative start,
    // so 1 is the least.
    if (limitedActionTime)
        startFrame = std::max(1.0, getFrameCount(name) - getFrameByFrameTime(name, *limitedActionTime));
    setAction(name, 1, [this] { setAction("idle"); }, startFrame);
    playEffect(casting.skillData.text("action_effect"));
}

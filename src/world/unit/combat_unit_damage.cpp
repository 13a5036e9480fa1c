// What one hit does to the unit that it strikes.
#include "model/battle/dmg_count.h"
#include "model/modao/info_modao.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "world/battle/damage_rule.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

// Works out what one hit does to the unit that it strikes, and what follows from it. beDamage
// turns away hits that cannot land and gives the rest to a Hit, made for that one call. Its apply
// runs fixed steps: buffs that precede the hit, damage and shields, display, health, buffs that
// follow, triggers and reflection. workOut settles the damage, the healing and the shield flags,
// and the later steps only read them. A trigger may cast and so run another hit inside this one,
// which is why health is read afresh where it matters.
constexpr double kCriticalQuake = 3;
constexpr int kCriticalDepth = 100;

/// Adds damage to the battle's figures for a hero or a pet.
void credit(const CombatUnit& unit, double damage, bool isSkill) {
    if (unit.isHero()) DmgCount::addHeroDmg(unit.infoID(), damage, isSkill);
    if (unit.type == UnitType::kPet) DmgCount::addPetDmg(unit.infoID(), damage, isSkill);
}

const CombatUnit& rootSummoner(const CombatUnit& unit) {
    // Goes up the whole chain: a unit summoned by a hero's summoned unit leads to the hero. A
    // summoned unit without a summoner stands for itself.
    return unit.type == UnitType::kSummoned && unit.summoner ? rootSummoner(*unit.summoner) : unit;
}

/// The change of health that the developer console's switches make of `change`.
double withCheats(const CombatUnit& unit, double change) {
    if (!DEV_MODE || change == 0) return change;
    const auto& [safe, god, super] = CombatUnit::cheats;
    if (safe || (god && unit.battleData.camp != WarMachine::kEnemyCamp)) return 0;
    const bool isMonster = unit.type == UnitType::kMonster || unit.summonerType == UnitType::kMonster;
    const bool falls = (super && isMonster) || (global.weak && unit.type == UnitType::kHero);
    // Replaces any change, healing included, by the loss of all health.
    return falls ? -unit.battleData.hp : change;
}

}

/// One hit on its way through the struck unit. Each step may set off other casts, and so other hits.
class CombatUnit::Hit {
public:
    Hit(CombatUnit& unit, Ref<const AttackPack> attackPack)
        : unit_(unit), pack_(std::move(attackPack)), skill_(pack_->skillData), caster_(*pack_->caster),
          attacker_(caster_.ownerUnit()), buffs_(skillBuffs(skill_)), clears_(skillBuffClears(skill_)) {}

    Damage apply(std::optional<double> customDmgRatio) {
        // Clearing comes before giving, so that a hit does not take away the buffs it brings. Both
        // precede workOut, whose figures can then depend on them.
        clearBuffs(BuffTarget::kBeforeHit);
        if (skill_.isSet("debuff_clear_prob") && succeeds(skill_.number("debuff_clear_prob"))) unit_.clearDebuff();
        for (const SkillBuff& buff : buffs_) {
            if (buff.target == BuffTarget::kBeforeHit) giveToUnit(buff);
        }

        workOut(customDmgRatio);
        if (damage_ > 0) takeDamage();
        if (heal_ > 0) takeHealing();
        drain();
        unit_.runAiHook("onBeDamage", damage_ - heal_);

        // The moment decides what a health condition sees. A unit at 150 of 200 that takes 120
        // stands at 75 percent before changeHealth and at 15 after, so a trigger for less than 50
        // fires only in the later case.
        const bool triggersAfter = skill_.integer("damage_trigger_after") == 1;
        if (!triggersAfter) fireDamageTrigger();
        changeHealth();
        if (shieldChanged_) reportShield();
        applyAfterEffects();
        if (triggersAfter) fireDamageTrigger();

        fireHitTriggers();
        // Read after the triggers, which may have healed the unit or hurt it further.
        if (unit_.battleData.hp <= 0) {
            rewardKill();
        } else {
            fireHealthTriggers();
        }
        reflect();
        return {damage_, heal_};
    }

private:
    // Each call takes one number from the struck unit's sequence, even for a chance of 0 or 1, so
    // adding or moving a call shifts the later draws.
    bool succeeds(double chance) const { return unit_.warRandom->next() < chance; }
    bool isAttack() const { return skill_.integer("type") == SkillKind::kAttack; }
    bool hasLivingAttacker() const { return attacker_ && !attacker_->isDead(); }

    /// What the season adds to the times of the skill's buffs.
    double prolonged(double time, double CombatAttr::SkillProps::* bonus) const {
        return pack_->dustSkill ? std::max(0.0, time + (*pack_->dustSkill).*bonus) : time;
    }

    void clearBuffs(BuffTarget when) {
        for (const SkillBuffClear& clear : clears_) {
            if (clear.target == when && succeeds(clear.prob)) unit_.clearBuffTo(clear.id);
        }
    }

    void giveToUnit(const SkillBuff& buff) {
        if (!succeeds(buff.prob)) return;
        // Resistance scales the time first and the season's bonus is added whole: 100 frames at a
        // ratio of 0.25 with a bonus of 20 make 95. A negative bonus stops at 0, and then the buff
        // is not given.
        const double resisted = unit_.calculateBuffResist(buff.id, buff.time);
        const double time = prolonged(resisted, &CombatAttr::SkillProps::skill_buff_exist_2);
        if (time <= 0) return;
        const auto giver = attacker_ ? std::optional(attacker_->id) : std::nullopt;
        unit_.addBuff(buff.id, {.time = time, .attackPack = pack_, .casterID = giver});
    }

    void giveToAttacker(const SkillBuff& buff) {
        if (!hasLivingAttacker() || caster_.casterRandom().next() >= buff.prob) return;
        const double time = prolonged(buff.time, &CombatAttr::SkillProps::skill_buff_exist_1);
        attacker_->addBuff(buff.id, {.time = time, .attackPack = pack_, .casterID = attacker_->id});
    }

    void workOut(std::optional<double> customDmgRatio) {
        result_ = DamageRule::getDamageValue(*pack_, unit_);
        damage_ = customDmgRatio ? std::floor(result_.damage * *customDmgRatio) : result_.damage;
        heal_ = unit_.attrs["no_heal"] != 0 ? 0 : result_.heal;

        const double pierce = skill_.number("pierce_ratio");
        // Of 100 damage with a pierce_ratio of 0.25 the shields face 75 and the unit 25. That
        // holds even if the shields had just 10 points left between them.
        wearShields(std::ceil(damage_ * (1 - pierce)));
        if (result_.isDodge) unit_.jumpDmg("m", "font_misc_");
        // Comes after the shields have met the full damage and before the pierced part is taken,
        // so a shielded unit with a pierce of 0.25 still loses 1.
        if (unit_.attrs["hit_hp"] != 0) damage_ = std::min(damage_, 1.0);
        // What the shields could not absorb is lost.
        if (isShielded_) damage_ = std::ceil(damage_ * pierce);
        if (!std::isfinite(damage_)) damage_ = 0;

        if (WarMachine::log_on()) {
            WarMachine::log(fmt::format("id:{} dmgValue:{} healValue:{}", unit_.id, Cell(damage_), Cell(heal_)));
        }
    }

    // With a shield_dmgadd of 50 the factor is 1.5, so 100 damage can take 150 points. A shield of
    // 120 gives up all its points, which uses up 120 / 1.5 = 80 of the damage, and the other 20
    // goes on to the next shield.
    void wearShields(double shieldDamage) {
        const double factor = 1 + pack_->attrs["shield_dmgadd"] / 100;
        double shieldBreak = result_.shieldBreak;
        std::vector<Ref<Buff>> broken;
        for (const auto& buff : unit_.getBuffs()) {
            if (!buff->shield) continue;
            double& points = *buff->shield;
            const double before = points;
            // Asked before the wear, so a shield that this hit breaks still covers the unit.
            isShielded_ |= points > 0;

            const double worn = std::min(points, shieldBreak);
            points -= worn;
            shieldBreak -= worn;
            // A factor of 0 or less absorbs nothing and must not reach the division below.
            if (points > 0 && shieldDamage > 0 && factor > 0) {
                const double absorbed = std::min(points, std::floor(shieldDamage * factor));
                points -= absorbed;
                shieldDamage -= std::ceil(absorbed / factor);
            }

            shieldChanged_ |= points != before;
            shieldLeft_ += points;
            if (points <= 0) broken.push_back(buff);
        }
        for (const auto& buff : broken) {
            unit_.removeBuff(buff);
            unit_.onRemoveBuff(*buff);
        }
    }

    void takeDamage() {
        countDamage();
        if (hasLivingAttacker()) unit_.addHate(refOf(attacker_), damage_);
        unit_.hurtAnimation();
        if (result_.isCritical) {
            unit_.raise(kHurt, Hurt{.isCritical = true});
            MapEffect::quake(kCriticalQuake);
        }
        showBlow();
        unit_.damageAddon(damage_, pack_);
        if (result_.isCritical) {
            unit_.jumpDmg(numberText(damage_), "font_dmg_s_", kCriticalDepth);
        } else {
            unit_.jumpDmg(numberText(damage_), "font_dmg_");
        }
    }

    void countDamage() const {
        if (caster_.casterBattleData().camp != WarMachine::kOwnCamp) return;
        if (!attacker_) return DmgCount::addModaoDmg(damage_);
        // What a summoned unit does goes to the one at the top of its chain, and as skill damage
        // even when it was a plain attack.
        credit(rootSummoner(*attacker_), damage_, attacker_->type == UnitType::kSummoned || !isAttack());
    }

    /// The developer's switch of effects leaves only the skill's own; an undrawn map not even those pictures.
    void showBlow() const {
        if (!unit_.map) return;
        const bool showsOwn = !global.noEffect && Map::isDrawn;
        if (result_.isBlock && showsOwn) {
            const auto block = unit_.addEffect(MiscConfig::block_effect);
            block->setAngle(unit_.getAngle(caster_.casterPosition()));
        }
        unit_.playEffect(skill_.text("hurt_effect"), caster_.casterAnchor());
        if (!showsOwn || !isAttack() || result_.bestElement.empty()) return;
        if (const auto effect = CombatAttr::getElementEffect(result_.bestElement); effect && !effect->empty()) {
            unit_.addEffect(*effect);
        }
    }

    void takeHealing() const {
        unit_.jumpDmg(numberText(heal_), "font_heal_");
        if (attacker_ && attacker_->isHero()) DmgCount::addHeroHeal(attacker_->infoID(), heal_);
        unit_.playEffect(skill_.text("hurt_effect"), caster_.casterAnchor());
    }

    void drain() const {
        if (result_.bloodDrain > 0 && attacker_) attacker_->gainHp(result_.bloodDrain);
        unit_.dotFin(skill_);
        if (result_.mpDrain <= 0) return;
        InfoModao::addMp(result_.mpDrain);
        if (CombatUnit* striker = caster_.asUnit()) striker->jumpDmg(numberText(result_.mpDrain), "font_mana_");
    }

    bool meetsTriggerCondition() const {
        const Cell value = skill_["damage_trigger_value"];
        switch (DAMAGE_TRIGGER(skill_.integer("damage_trigger_cond"))) {
        case DAMAGE_TRIGGER::CRITICAL: return result_.isCritical;
        case DAMAGE_TRIGGER::HP_LOWER: return unit_.hpRatio() * 100 < value.number();
        case DAMAGE_TRIGGER::HP_HIGHER: return unit_.hpRatio() * 100 > value.number();
        case DAMAGE_TRIGGER::HAS_BUFF: return unit_.hasBuff(value.integer());
        case DAMAGE_TRIGGER::NONE_BUFF: return !unit_.hasBuff(value.integer());
        }
        // An absent or unknown condition lets the trigger pass.
        return true;
    }

    void fireDamageTrigger() const {
        CombatUnit* striker = caster_.asUnit();
        if (!striker || !skill_.isSet("damage_trigger") || !meetsTriggerCondition()) return;
        if (const auto pack = striker->getOrAddSkill(skill_.integer("damage_trigger"), false)) {
            striker->castDo(pack->data, {.skillPack = pack, .target = &unit_});
        }
    }

    void changeHealth() const {
        Field<double>& hp = unit_.battleData.hp;
        // One net change, so healing can save the unit: at 50 health, 80 damage and 40 healing
        // leave 10.
        const double change = withCheats(unit_, heal_ - damage_);
        hp = std::min(hp + change, unit_.getHpMax());
        WarMachine::onHpChange(unit_, hp, change);
        if (hp < 1 && (unit_.undeadable || unit_.checkBuffNoDie())) {
            // The rescue is reported as a change of its own: from -30 to 1 it adds 31.
            const double before = std::exchange(hp, 1);
            WarMachine::onHpChange(unit_, 1, 1 - before);
        }
        unit_.showHealth();
    }

    void reportShield() const {
        unit_.onShieldChanged();
        // A broken shield beside a standing one counts as a mere hit; the break trigger waits for
        // the last.
        if (shieldLeft_ > 0) return unit_.playEffect(MiscConfig::shield_hit_effect);
        unit_.castBuffTrigger(BUFF_TIMING::SHIELD_BREAK, pack_);
        unit_.playEffect(MiscConfig::shield_broken_effect);
    }

    void applyAfterEffects() {
        clearBuffs(BuffTarget::kAfterHit);
        for (const SkillBuff& buff : buffs_) {
            if (buff.target == BuffTarget::kAfterHit) giveToUnit(buff);
            if (buff.target == BuffTarget::kCasterOnHit) giveToAttacker(buff);
        }
        if (pack_->skillPack) unit_.addPowerToAll(PowerType::kHitsTaken);
    }

    /// A proxy has no triggers of its own, and does not fire its owner's.
    void fireOnStriker(BUFF_TIMING timing, const Ref<CombatUnit>& target = {}) const {
        if (CombatUnit* striker = caster_.asUnit()) striker->castBuffTrigger(timing, pack_, target);
    }

    void fireHitTriggers() const {
        if (result_.isDodge) unit_.castBuffTrigger(BUFF_TIMING::DODGE_TRIGGER, pack_);
        // A shield that had points keeps the critical and hurt triggers quiet, even if part of the
        // damage pierced it.
        if (isShielded_) return;
        if (result_.isCritical) {
            unit_.castBuffTrigger(BUFF_TIMING::BE_CRITICAL_TRIGGER, pack_);
            fireOnStriker(BUFF_TIMING::CRITICAL_TRIGGER);
        }
        if (damage_ > 0) {
            unit_.castBuffTrigger(BUFF_TIMING::BEHURT_TRIGGER, pack_, refOf(attacker_));
            fireOnStriker(BUFF_TIMING::HURT_TRIGGER, refOf(&unit_));
        }
    }

    void rewardKill() const {
        if (damage_ > 0) fireOnStriker(BUFF_TIMING::KILL_TRIGGER);
        // Health is asked beside isDead, so an attacker down to 0 gets nothing. Otherwise a
        // heal_kill of 20 plus 5 percent of 1000 hp is 70, and a getheal_dmgadd of 50 makes it
        // 105.
        if (hasLivingAttacker() && attacker_->battleData.hp > 0) {
            const AttrSet& own = attacker_->attrs;
            const double base = own["heal_kill"] + own["hp"] * own["heal_kill_pro"] / 100;
            const double heal = std::ceil(base * (1 + own["getheal_dmgadd"] / 100));
            if (heal > 0) attacker_->gainHp(heal);
        }
        unit_.onDieTrigger(pack_);
    }

    void fireHealthTriggers() const {
        // Whole percent, rounded down: 299 of 600 counts as 49, which is not higher than a
        // threshold of 49.
        const double percent = std::floor(unit_.hpRatio() * 100);
        const auto fire = [&](BUFF_TIMING timing, auto isBeyond) {
            BuffAnswers answers = unit_.triggerBuff(timing, pack_);
            std::erase_if(answers, [&](const BuffAnswer& answer) {
                return !isBeyond(percent, answer.pack->data.number("trigger_value_1"));
            });
            unit_.castBuffSkill(answers, pack_);
        };
        fire(BUFF_TIMING::HP_LOWER_REPLACE, std::less());
        fire(BUFF_TIMING::HP_HIGHER_REPLACE, std::greater());
    }

    void reflect() const {
        const AttrSet& own = unit_.attrs;
        if (damage_ <= 0 || own["dmgref_hit"] <= 0 || skill_.integer("can_dmgref") != 1) return;
        if (DEV_MODE && cheats.safe) return;
        if (WarMachine::random().next() >= own["dmgref_hit"] / 100) return;
        if (!attacker_ || attacker_->noEntity || attacker_->battleData.hp <= 0) return;
        const double amount =
            std::ceil(own["dmgref_val"] * WarMachine::dmg_ratio() + damage_ * own["dmgref_pro"] / 100);
        if (amount <= 0) return;

        // Taken straight from the health and not through beDamage, so shields do not stop it and
        // two reflecting units cannot send damage back and forth.
        attacker_->battleData.hp -= amount;
        if (attacker_->battleData.hp <= 0) attacker_->onDieTrigger();
        if (unit_.battleData.camp == WarMachine::kOwnCamp) credit(unit_, amount, !isAttack());
        WarMachine::onHpChange(*attacker_, attacker_->battleData.hp, -amount);
        attacker_->damageAddon(amount, pack_);
        attacker_->jumpDmg(numberText(amount), "font_dmg_");
        attacker_->showHealth();
    }

    CombatUnit& unit_;
    // Declared ahead of skill_ and caster_, which are bound through it, as members are set up in
    // this order. Holding the attack keeps its row in place for skill_ while triggers run.
    const Ref<const AttackPack> pack_;
    const Row& skill_;
    Caster& caster_;
    CombatUnit* const attacker_; ///< also behind a proxy; null for the support caster
    const std::vector<SkillBuff> buffs_;
    const std::vector<SkillBuffClear> clears_;

    DamageResult result_;
    double damage_ = 0;
    double heal_ = 0;
    bool isShielded_ = false;
    bool shieldChanged_ = false;
    double shieldLeft_ = 0;
};

CombatUnit::Damage CombatUnit::beDamage(const Ref<const AttackPack>& attackPack, std::optional<double> customDmgRatio) {
    if (!WarMachine::on() || isDead() || isProtected()) return {};
    return Hit(*this, attackPack).apply(customDmgRatio);
}

void CombatUnit::damageAddon(double value, const Ref<const AttackPack>& attackPack) {
    BuffAnswers firing;
    for (const BuffAnswer& answer : selectBuffs(BUFF_TIMING::DMG_ADDON, attackPack)) {
        TriggerBuffPack& pack = *answer.pack;
        // Gathered even while the pack is not ready, so the first hit after that can fire it.
        pack.dmgAddon += value;
        const Cell amount = pack.data["trigger_value_2"];
        // With an attribute named in trigger_value_1, trigger_value_2 is a share of it: 0.25 of
        // 1000 gives 250. Unset, it counts as the whole. Without an attribute it is the threshold
        // itself.
        const double threshold = pack.data.isSet("trigger_value_1")
                                     ? attrs[pack.data.text("trigger_value_1")] * (amount.isSet() ? amount.number() : 1)
                                     : amount.number();
        if (!pack.isReady(WarMachine::getFrame()) || pack.dmgAddon < threshold) continue;
        // The surplus is dropped: 200 and then 90 against 250 starts again from 0, not 40.
        // Resetting before castBuffSkill matters, as that cast may do damage and come back here.
        pack.dmgAddon = 0;
        firing.push_back(answer);
    }
    castBuffSkill(firing, attackPack);
}

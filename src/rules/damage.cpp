/*
 * Computes one hit from a parsed row, two fighters and the circumstances. Terms reads the cells
 * once; resolve then runs a short-lived Hit that refers to its inputs and fills one result. Dodge
 * and critical are settled first, because the amount depends on both. The amount then passes
 * through defence, elements, type, class, critical and level, and block and rounding come last.
 */
#include "rules/damage.h"

#include "runtime/random.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <cmath>

namespace DamageFormula {
namespace {

/// The column "dmg_type".
enum DmgType { kAttack = 1, kSkill = 2, kHealing = 3, kPure = 4 };

// Class 10 still counts as normal, 11 as elite.
constexpr int kHighestNormalClass = 10;
constexpr double kLeastLevelFactor = 0.1;

struct Element {
    std::string_view name;
    AttrId atk;
    AttrId bonus;
    AttrId resistance;
};

constexpr std::array<Element, 4> kElements{{
    {"fire", "fire_atk", "fire_dmgadd", "fire_res"},
    {"ice", "ice_atk", "ice_dmgadd", "ice_res"},
    {"lightning", "lightning_atk", "lightning_dmgadd", "lightning_res"},
    {"poison", "poison_atk", "poison_dmgadd", "poison_res"},
}};

using Source = Terms::Extra::Source;

// The column names mislead: "_base_multi" scales "atk", while "_atk_multi" scales the kind's own
// attack attribute.
Terms::Part partOf(const Row& row, std::string_view kind) {
    const std::string name(kind);
    return {row.number(name + "_base"), row.number(name + "_base_multi"), row.number(name + "_atk_multi")};
}

Source sourceOf(std::string_view name) {
    if (name == "curr_shield") return Source::kShield;
    if (name == "curr_hp") return Source::kHp;
    if (name == "curr_hp_lose") return Source::kHpLost;
    if (name == "curr_hp_per") return Source::kHpPercent;
    if (name == "curr_hp_lose_per") return Source::kHpLostPercent;
    return Source::kAttribute;
}

std::vector<Terms::Extra> extrasOf(const Row& row) {
    std::vector<Terms::Extra> extras;
    for (const Row& entry : SheetUtil::getColumnList(row, {"atk_target", "atk_index", "atk_multi"})) {
        const int side = entry.integer("atk_target", -1);
        // Side 0 is the attacker and 1 the target; an entry with any other side, or without an
        // index, is dropped.
        if (!entry.isSet("atk_index") || (side != 0 && side != 1)) continue;
        const std::string name = entry.text("atk_index");
        Terms::Extra extra{.ofTarget = side == 1, .source = sourceOf(name), .multi = entry.number("atk_multi")};
        if (extra.source == Source::kAttribute) extra.attr = AttrId(name);
        extras.push_back(extra);
    }
    return extras;
}

double valueOf(const Terms::Extra& extra, const Fighter& fighter) {
    if (extra.source == Source::kAttribute) return fighter.attrs[extra.attr];
    if (extra.source == Source::kShield) return fighter.shield;
    // Without a known hp, every reading based on it counts as 0; the shield was answered above.
    if (!fighter.hp) return 0;
    const double hp = *fighter.hp;
    const double hpMax = fighter.attrs["hp"];
    switch (extra.source) {
    case Source::kHpLost: return hpMax - hp;
    case Source::kHpPercent: return hp / hpMax * 100;
    case Source::kHpLostPercent: return (1 - hp / hpMax) * 100;
    default: return hp;
    }
}

/// What is no number stays so, for the caller to report.
double atLeastZero(double value) {
    // A comparison with NaN is false, so NaN passes through, where std::max(0.0, value) would give
    // 0.
    return value < 0 ? 0 : value;
}

double wholeAmount(double value) {
    // Rounds up, so 0.2 becomes 1; NaN and infinities become 0.
    return std::isfinite(value) ? std::ceil(value) : 0;
}

/// The working of one hit.
class Hit {
public:
    Hit(const Terms& terms, const Fighter& attacker, const Fighter& target, const Circumstances& circumstances)
        : row_(terms), attacker_(attacker), target_(target), a_(attacker.attrs), t_(target.attrs), at_(circumstances) {}

    DamageResult resolve(Random& random) {
        // With hit 10 and dodge 30 the threshold is 0.8, and a higher draw is a dodge. A row that
        // must hit takes no draw here, nor does a dodged hit for the critical below.
        result_.isDodge = !row_.mustHit && random.next() > 1 + (a_["hit"] - t_["dodge"]) / 100;
        if (!result_.isDodge && row_.canCritical) result_.isCritical = random.next() < criticalChance() / 100;
        if (row_.canDamage) {
            // A dodged hit goes on with amount 0, so that the block draw still happens.
            const double amount = result_.isDodge ? 0 : atLeastZero(value());
            if (row_.isHeal) {
                result_.heal = wholeAmount(amount * at_.healRatio);
            } else {
                dealDamage(amount, random);
            }
        }
        result_.mpDrain = a_["mp_drain_value"];
        return result_;
    }

private:
    // Only resistances read through here yield to ignoreRes. Defence, block, break and class
    // reductions are read directly and still apply.
    double resisted(AttrId attr) const { return row_.ignoreRes ? 0 : t_[attr]; }

    double sum(const Terms::Part& part, AttrId own) const {
        // Base 10, 200 "atk" at 0.5 and 40 of its own at 2 make 190.
        return part.base + a_["atk"] * part.atkMulti + a_[own] * part.ownMulti;
    }

    double criticalChance() const {
        double chance = a_["critical"] + row_.skillCritical - resisted("critical_resist");
        if (row_.dmgType == kSkill) chance = chance + a_["skill_critical"] - resisted("skill_critical_resist");
        return chance + at_.suitCritical;
    }

    double criticalFactor() const {
        if (!result_.isCritical) return 1;
        double percent = a_["criticalmp"] - resisted("criticalmp_resist");
        if (row_.dmgType == kSkill) percent = percent + a_["skill_criticalmp"] - resisted("skill_criticalmp_resist");
        // 150 less a resistance of 30 gives 1.2; a critical hit never falls below the plain one.
        return std::max(1.0, percent / 100);
    }

    double baseDamage() const {
        double damage = row_.atkBase + a_["atk"] * row_.atkMulti;
        for (const auto& extra : row_.extras) {
            damage += valueOf(extra, extra.ofTarget ? target_ : attacker_) * extra.multi;
        }
        return damage;
    }

    double defenceRatio() const {
        double defence = t_["def"];
        // Only positive defence is pierced, since scaling a negative one would lessen the
        // attacker's gain from it.
        if (defence > 0) defence *= 1 - at_.ignoreDefense;
        const double weighed = defence * row_.useDefense;
        // Settled apart, because zero attack and zero defence would divide 0 by 0.
        if (a_["atk"] == 0) return weighed == 0 ? 1 : 0;
        const double both = a_["atk"] + weighed;
        // Attack 100 against a weighed defence of 50 passes two thirds; against -50 it doubles.
        return both > 0 ? a_["atk"] / both : 1;
    }

    /// `value` with each element added in turn. Notes the strongest.
    double withElements(double value) {
        double general = resisted("element_res");
        if (general > 0) general *= 1 - at_.ignoreResistance;
        double best = 0;
        for (std::size_t i = 0; i < kElements.size(); ++i) {
            const Element& element = kElements[i];
            // Resistances above 100 in sum make this negative, and the part is then held at 0. A
            // sum of 50 with resistances 20 and 10 and a bonus of 50 adds 52.5.
            const double passing = 100 - resisted(element.resistance) - general;
            const double part =
                atLeastZero(sum(row_.elements[i], element.atk) * passing * (100 + a_[element.bonus]) / 10000);
            value += part;
            // On a tie the earlier element stays, and if no part is above 0 the name stays empty.
            if (part > best) {
                best = part;
                result_.bestElement = element.name;
            }
        }
        return value;
    }

    /// The suit's critical chance counts here too, in place of its damage bonus: the server does the same.
    double typePercent(AttrId bonus) const { return 100 + a_[bonus] + at_.suitCritical; }

    double reducedTypeRatio(AttrId bonus, AttrId reduction) const {
        const double against = resisted(reduction);
        // A percent of 150 gives 1.2 against 25 and 2.25 against -50. Both forms agree at 0, and
        // the second avoids a zero divisor at -100.
        return against >= 0 ? typePercent(bonus) / (100 + against) : typePercent(bonus) * (100 - against) / 10000;
    }

    double typeRatio() const {
        switch (row_.dmgType) {
        case kAttack: return reducedTypeRatio("attack_dmgadd", "attack_dmgresis");
        case kSkill: return reducedTypeRatio("skill_dmgadd", "skill_dmgresis");
        case kHealing:
            // ignoreRes also drops the target's bonus to healing received.
            if (row_.ignoreRes) return typePercent("heal_dmgadd") / 100;
            return typePercent("heal_dmgadd") * (100 + t_["getheal_dmgadd"]) / 10000;
        default: return 1;
        }
    }

    double classRatio() const {
        const auto against = [](std::optional<int> monsterClass, double normal, double elite) {
            // A fighter without a monster class brings neither bonus nor reduction into play.
            if (!monsterClass) return 0.0;
            return *monsterClass > kHighestNormalClass ? elite : normal;
        };
        const double bonus = against(target_.monsterClass, a_["normal_dmgadd"], a_["elite_dmgadd"]);
        const double reduction = against(attacker_.monsterClass, t_["normal_dmgresis"], t_["elite_dmgresis"]);
        return (100 + bonus) / (100 + reduction);
    }

    double levelFactor() const {
        if (at_.supportBonus || !attacker_.level || !target_.level) return 1;
        const double lead = *attacker_.level - *target_.level + at_.levelRange;
        // Level 40 against 55 with a range of 5 leads by -10: the factor is 0.9 at ratio 1 and
        // 0.45 at ratio 2.
        return lead < 0 ? std::max(kLeastLevelFactor, (100 + lead) / (100 * at_.levelRatio)) : 1;
    }

    double value() {
        const double typed = withElements(baseDamage() * defenceRatio()) * typeRatio();
        // Healing leaves before the class, holy, general and level terms.
        if (row_.isHeal) return typed * criticalFactor();
        double damage = typed * classRatio();
        double holy = sum(row_.holy, "holy_atk");
        if (row_.dmgType != kPure) {
            damage = damage * (100 + a_["dmgadd"]) / (100 + resisted("dmgresis"));
            // Holy damage can turn negative here and then eats into the rest; the total is held at
            // 0 later.
            holy -= resisted("holy_def");
        }
        return (damage + holy) * criticalFactor() * levelFactor();
    }

    void dealDamage(double damage, Random& random) {
        // A support bonus of 50 against a resistance of 20 scales by 1.25. In the other branch the
        // block draw is taken only if both block attributes are positive.
        if (at_.supportBonus) {
            damage *= (100 + *at_.supportBonus) / (100 + t_["levipower_res"]);
        } else if (row_.dmgType != kPure && t_["block_hit"] > 0 && t_["block_dmgresis"] > 0) {
            // A dodged hit draws too.
            result_.isBlock = random.next() < t_["block_hit"] / 100;
            if (result_.isBlock) damage *= 1 - t_["block_dmgresis"] / 100;
        }
        // Must precede the rounding, which turns NaN into 0.
        result_.wasNotANumber = std::isnan(damage);
        result_.damage = wholeAmount(atLeastZero(damage) * at_.dmgRatio);
        if (result_.isDodge) return;
        // Rounded down before the ratio and up after it: 29.7 becomes 29, and at ratio 0.5 the
        // result is 15.
        const double broken = std::floor(sum(row_.shieldBreak, "break_atk") * (100 - t_["break_res"]) / 100);
        result_.shieldBreak = wholeAmount(atLeastZero(broken) * at_.dmgRatio);
    }

    // These refer to the caller's objects, so a Hit must not outlive the call that made it.
    const Terms& row_;
    const Fighter& attacker_;
    const Fighter& target_;
    const AttrSet& a_;
    const AttrSet& t_;
    const Circumstances& at_;
    DamageResult result_;
};

}

Terms::Terms(const Row& row)
    : mustHit(row.integer("must_hit") == 1), canCritical(row.integer("can_critical", 1) != 0),
      ignoreRes(row.integer("ignore_res") == 1), canDamage(row.integer("can_dmg", 1) != 0),
      isHeal(row.integer("is_heal") == 1), dmgType(row.integer("dmg_type")),
      skillCritical(row.number("skill_critical")), atkBase(row.number("atk_base")), atkMulti(row.number("atk_multi")),
      useDefense(row.number("use_defense")), extras(extrasOf(row)), holy(partOf(row, "holyatk")),
      shieldBreak(partOf(row, "break")) {
    // Filled in the order of kElements, because withElements pairs the two by index.
    for (std::size_t i = 0; i < kElements.size(); ++i) elements[i] = partOf(row, kElements[i].name);
}

DamageResult resolve(const Terms& terms, const Fighter& attacker, const Fighter& target,
                     const Circumstances& circumstances, Random& random) {
    return Hit(terms, attacker, target, circumstances).resolve(random);
}

}

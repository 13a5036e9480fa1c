#pragma once

#include "rules/attr_set.h"
#include "runtime/row.h"

class Random;

/// What one hit comes to. The amounts are whole numbers, and never negative.
struct DamageResult {
    double damage = 0;
    double heal = 0;
    double shieldBreak = 0;
    bool isCritical = false;
    bool isDodge = false;
    bool isBlock = false;
    std::string_view bestElement; ///< empty if no element took part
    double bloodDrain = 0;        ///< always 0
    double mpDrain = 0;
    bool wasNotANumber = false; ///< the damage came out as no number, and was taken as 0
};

/// The damage formula. The server repeats it: its oddities, the order of its operations and its draws (dodge, critical,
/// block) are all part of the contract.
namespace DamageFormula {

/// The cells of a row of "skill" or "buff" that the formula reads, parsed once.
struct Terms {
    /// A base, a multiple of "atk", and a multiple of the attack attribute of its own kind.
    struct Part {
        double base = 0;
        double atkMulti = 0;
        double ownMulti = 0;
    };
    struct Extra {
        enum class Source { kAttribute, kShield, kHp, kHpLost, kHpPercent, kHpLostPercent };

        bool ofTarget = false;
        Source source = Source::kAttribute;
        AttrId attr = "hp";
        double multi = 0;
    };

    Terms() = default;
    explicit Terms(const Row& row);

    bool mustHit = false;
    bool canCritical = true;
    bool ignoreRes = false;
    bool canDamage = true;
    bool isHeal = false;
    int dmgType = 0;
    double skillCritical = 0;
    double atkBase = 0;
    double atkMulti = 0;
    double useDefense = 0;
    std::vector<Extra> extras;
    std::array<Part, 4> elements; ///< fire, ice, lightning, poison
    Part holy;
    Part shieldBreak;
};

struct Fighter {
    const AttrSet& attrs;
    std::optional<int> level = {};
    std::optional<int> monsterClass = {};
    std::optional<double> hp = {};
    double shield = 0;
};

/// All that bears on a hit besides the row and the two fighters.
struct Circumstances {
    double suitCritical = 0; ///< counts toward the critical chance, and toward the type bonus too
    double ignoreDefense = 0;
    double ignoreResistance = 0;
    /// Only for the support caster, whose hits know no level penalty and are never blocked.
    std::optional<double> supportBonus = {};
    double levelRange = 0; ///< how far below its target an attacker may be without a penalty
    double levelRatio = 1;
    double dmgRatio = 1;
    double healRatio = 1;
};

DamageResult resolve(const Terms& terms, const Fighter& attacker, const Fighter& target,
                     const Circumstances& circumstances, Random& random);

}

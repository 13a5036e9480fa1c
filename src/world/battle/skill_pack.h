#pragma once

#include "base/ref.h"
#include "runtime/row.h"

#include <optional>
#include <set>
#include <vector>

class Caster;

/// The column "type" of "skill". Only these two are cast of a unit's own accord.
namespace SkillKind {
enum : int { kAttack = 1, kSkill = 2 };
}

/// The column "power_type" of "skill": what fills the gauge.
namespace PowerType {
enum : int { kNone = 0, kFrames = 1, kAttacks = 2, kHitsTaken = 3 };
}

using UnitIds = std::set<int>;

/// No units: the default of a parameter of units to pass over, made once rather than at every call.
inline const UnitIds& noUnitIds() {
    static const UnitIds none;
    return none;
}

/// The cells of a row of "skill" that the search for a target reads, which runs for every unit in every frame: parsed
/// once for a pack's own row.
struct SkillTargeting {
    static SkillTargeting of(const Row& skill);

    int selectType = 0; ///< "select_type"
    int selectAuto = 0; ///< "select_auto"
    bool aimsAtEnemies = true;
    bool isHeal = false;   ///< "is_heal" is 1
    bool isJump = false;   ///< "is_jump" is set
    bool isLeap = false;   ///< "is_jump" is 1
    double range = 0;      ///< "range"
    bool isAttack = false; ///< of the type of normal attacks
};

/// One caster's state of one skill. Times are battle frames.
struct SkillPack {
    /// The health, in percent, within which the skill becomes usable.
    struct HpWindow {
        double min = 0;
        double max = 100;
    };
    struct Args {
        std::optional<HpWindow> hp;
    };
    struct Multiple {
        int leftTimes = 0;
        double interval = 0;
    };

    explicit SkillPack(Row row, bool isAutomatic = true);

    const Row data;
    // The cells of `data` that are read in every frame.
    const int id;
    const int type;
    const int powerType;
    const SkillTargeting aim;

    bool trigger; ///< it may be chosen automatically
    Args args;
    bool inited = false;
    double cd = 0; ///< when its cooldown ends
    double cdMax = 0;
    double cdPenal = 0;
    std::optional<double> safeCD; ///< guards heroes against a double cast
    std::optional<int> opCD;      ///< up to which the player cannot order it again
    double power = 0;
    double powerValue = 0;
    /// Those whom the current cast has struck. A chain may share the set.
    Ref<UnitIds> already = make<UnitIds>();
    std::optional<Multiple> multiple;

    int itemID = 0;     ///< of a battle item's skill
    Ref<Caster> caster; ///< the proxy that casts a support skill
};

/// For whom, and when, a skill adds or clears a buff.
enum class BuffTarget { kAfterHit = 1, kCaster = 2, kBeforeHit = 3, kCasterOnHit = 4 };

struct SkillBuff {
    int id = 0;
    double prob = 0;
    double time = 0;
    bool lastsJump = false; ///< its time is the word "jump"
    BuffTarget target{};
};

struct SkillBuffClear {
    int id = 0;
    double prob = 0;
    BuffTarget target{};
};

/// The numbered families of a row of "skill", each up to its first incomplete entry.
std::vector<SkillBuff> skillBuffs(const Row& skill);
std::vector<SkillBuffClear> skillBuffClears(const Row& skill);

/// Whether the column "friend" aims the skill at the enemy camp rather than the caster's own.
bool aimsAtEnemies(const Row& skill);
/// Whether the caster jumps with it, and whether it then lands on a tile chosen by a draw.
bool isLeap(const Row& skill);
bool leapsAtRandom(const Row& skill);

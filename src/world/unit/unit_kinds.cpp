/*
 * Gives combat units their class poses, skills and buffs from their data row, scales and fills
 * their attributes, shows experience gains and takes them off the map. The functions keep no state
 * of their own and work on the unit passed in. Leaving can go in steps: `fadeAway` runs its fade
 * and then hands over to `removeLater`, which detaches the node after a further delay.
 */
#include "world/unit/unit_kinds.h"

#include "engine/action.h"
#include "model/attr/monster_birth.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "ui/style.h"
#include "world/map/map_frame_manager.h"

namespace UnitKinds {
namespace {

constexpr int kLargestSeed = 65535;
constexpr int kExpWordOrder = 90;
constexpr double kFadeSeconds = 0.5;
enum MaxType { kJobCap = 1, kBuildingCap = 2 };

struct ClassActions {
    const char* attack;
    const char* idle;
};
constexpr ClassActions kClassActions[] = {{"atk_w", "idle_w"}, {"atk_a", "idle_a"}, {"atk_m", "idle_m"}};

}

int drawSeed(Random& random) {
    return random.getInt(1, kLargestSeed);
}

// Classes count from 1, so class 2 takes "atk_a" and "idle_a"; a number outside the table changes
// nothing. The attack is mapped only if the unit has that action, but the idle name is set without
// such a check.
void takeClassActions(CombatUnit& unit, int heroClass) {
    if (heroClass < 1 || heroClass > std::ssize(kClassActions)) return;
    const ClassActions& actions = kClassActions[heroClass - 1];
    if (unit.hasAction(actions.attack)) unit.setMappedAction("attack", actions.attack);
    unit.battleIdleAction = actions.idle;
}

void addSkillOf(CombatUnit& unit, std::string_view column, bool trigger) {
    if (unit.data.isSet(column)) unit.addSkill(unit.data.integer(column), trigger);
}

// One seed is drawn per listed cell, in order, so the same unit seed and row give the same buff
// seeds. A cell added ahead of others shifts the seeds of those after it.
void addRowBuffs(CombatUnit& unit, std::string_view prefix) {
    Random seeds(unit.seed);
    for (const Cell& buffID : SheetUtil::getColumnValueList(unit.data, prefix)) {
        unit.addCardBuff(buffID.integer(), drawSeed(seeds));
    }
}

void applyRunRatios(AttrSet& attrs, int level) {
    CombatAttr::applyMonsterRatios(attrs, level, CombatAttr::currentMonsterPlace());
}

// Needs `attrs` to be worked out already. Health that is set stays, whatever its value.
void fillFirstHealth(CombatUnit& unit) {
    if (!unit.battleData.hp.has()) unit.battleData.hp = unit.attrs["hp"];
}

// A level-up is announced whatever the cap. At a cap, the cap's words replace the gain, and
// `kExpChanged` is not raised. With `max_type` 0, a gain of 50 flies its words and raises it,
// while a gain of 0 does neither.
void showExp(CombatUnit& unit, const ExpGain& gain, const std::string& buildingCapText) {
    if (gain.isLevelUp) {
        unit.playEffect(MiscConfig::effect_levelup);
        unit.dispatchEvent({std::string(kLevelChanged.text())});
    }
    if (gain.max_type == kJobCap) {
        unit.flyWord(getSrcText("到达职业上限"), {.color = Style::red}, kExpWordOrder);
    } else if (gain.max_type == kBuildingCap) {
        unit.flyWord(buildingCapText, {.color = Style::red}, kExpWordOrder);
    } else if (gain.max_type == 0 && gain.exp_add > 0) {
        const std::string words = StringUtil::replaceTag(getSrcText("经验+{1}"), {{"1", gain.exp_add}});
        unit.flyWord(words, {.color = Style::golden}, kExpWordOrder);
        unit.dispatchEvent({std::string(kExpChanged.text())});
    }
}

void playExitEffect(CombatUnit& unit, bool isBattleOver) {
    unit.playEffect(unit.data.text(isBattleOver ? "over_effect" : "die_effect"));
}

// Playing stops after the switch to idle, so the idle pose is the one held and not the action
// before it.
void standStill(CombatUnit& unit) {
    unit.setAction("idle");
    unit.stopPlay();
    unit.setShadowEnabled(false);
}

void fadeAway(CombatUnit& unit) {
    namespace action = engine::action;
    unit.runAction(action::sequence({action::fadeTo(kFadeSeconds, 0), action::call([&unit] { removeLater(unit); })}));
}

// After `fadeAway`, this delay starts only when the fade has ended, so the two times add up.
void removeLater(CombatUnit& unit) {
    MapFrameManager::setTimeout([&unit] { unit.removeFromParent(); }, MiscConfig::unit_delay_remove, &unit);
}

}

/*
 * Turns rows of the skill table into the forms that battle code works with. A pack takes over its
 * row and parses the cells needed in every frame once, deriving its targeting from the same
 * predicates that can be asked of a bare row. The numbered buff columns become plain lists.
 */
#include "world/battle/skill_pack.h"

#include "world/battle/skill_manager.h"

// `data` is declared first, so it takes over the row before the other fields are read from it;
// `row` is already moved from by then.
SkillPack::SkillPack(Row row, bool isAutomatic)
    : data(std::move(row)), id(data.id()), type(data.integer("type")), powerType(data.integer("power_type")),
      aim(SkillTargeting::of(data)), trigger(isAutomatic) {}

SkillTargeting SkillTargeting::of(const Row& skill) {
    return {.selectType = skill.integer("select_type"),
            .selectAuto = skill.integer("select_auto"),
            .aimsAtEnemies = ::aimsAtEnemies(skill),
            .isHeal = skill.integer("is_heal") == 1,
            .isJump = skill.isSet("is_jump"),
            .isLeap = ::isLeap(skill),
            .range = skill.number("range"),
            .isAttack = skill.integer("type") == SkillKind::kAttack};
}

std::vector<SkillBuff> skillBuffs(const Row& skill) {
    std::vector<SkillBuff> buffs;
    for (int n = 1; skill.isSet({"buff_", n}); ++n) {
        const Cell prob = skill[{"buff_prob_", n}];
        const Cell time = skill[{"buff_time_", n}];
        // A half-filled entry ends the list instead of being skipped: if `buff_2` lacks its time,
        // only `buff_1` is returned, even when `buff_3` is complete.
        if (!prob.isSet() || !time.isSet()) break;
        buffs.push_back({.id = skill.integer({"buff_", n}),
                         .prob = prob.number(),
                         .time = time.number(),
                         .lastsJump = time == Cell("jump"),
                         .target = BuffTarget(skill.integer({"buff_target_", n}))});
    }
    return buffs;
}

std::vector<SkillBuffClear> skillBuffClears(const Row& skill) {
    std::vector<SkillBuffClear> clears;
    for (int n = 1; skill.isSet({"buff_clear_", n}) && skill.isSet({"buff_clear_prob_", n}); ++n) {
        clears.push_back({.id = skill.integer({"buff_clear_", n}),
                          .prob = skill.number({"buff_clear_prob_", n}),
                          .target = BuffTarget(skill.integer({"buff_clear_target_", n}))});
    }
    return clears;
}

bool aimsAtEnemies(const Row& skill) {
    constexpr int kEnemiesOnly = 0;
    constexpr int kEnemiesStrikingBoth = 3;
    const int side = skill.integer("friend");
    return side == kEnemiesOnly || side == kEnemiesStrikingBoth;
}

bool isLeap(const Row& skill) {
    // Stricter than `isJump`, which is true for a cell that is merely set: a value of 2 is a jump
    // there, but not a leap here.
    return skill.integer("is_jump") == 1;
}

bool leapsAtRandom(const Row& skill) {
    constexpr int kRandomAim = 3;
    return isLeap(skill) && selectTypeOf(skill) == SelectType::kGround && skill.integer("select_auto") == kRandomAim;
}

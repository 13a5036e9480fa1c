/*
 * Builds a fighter from a stored hero record and carries it through a battle. setInfo dresses it,
 * computes its attributes from record and team, and picks its skills; onBattleStart then fills its
 * health and gives the suits' buffs. Auto mode requests and casts by hand are raised as events. On
 * death, isDieout decides whether the body stays lying or fades out and leaves the map.
 */
#include "world/unit/hero_copy.h"

#include "model/attr/copy_attr.h"
#include "model/equip/info_equip.h"
#include "model/modao/info_modao.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "world/battle/war_machine.h"
#include "world/story/guide_manager.h"
#include "world/unit/unit_kinds.h"

namespace {

/// Illusions and hidden positions do not count for a copy.
Row withLookOf(const Row& row, const proto::equipInfo& piece) {
    const Row equip = CsvParser::getCsvData("equip", piece.base_id);
    return equip && equip.isSet("avatar") ? row.with(equip.text("avatar"), equip["avatar_id"]) : row;
}

Row dressedRow(const proto::heroInfo& hero) {
    Row row = HeroBase::combineData(hero);
    for (int pos = 1; pos <= GameConfig::max_equip && hero.equips.has(); ++pos) {
        if (const EquipRef piece = InfoEquip::getEquipOnHero(hero, pos)) row = withLookOf(row, *piece);
    }
    // These go on after the worn pieces, over a row that those have already changed.
    for (const proto::equipInfo& piece : *hero.show_equips) row = withLookOf(row, piece);
    return row;
}

}

void HeroCopy::setInfo(const HeroRef& heroInfo, Ref<const TeamCopy> team) {
    info = heroInfo;
    copy = std::move(team);
    clearCardBuff();
    for (const proto::cardInfo& card : *info->cards) addBuffsOfCard(card);
    setData(dressedRow(*info));
    // Must come before updateSkill, which gets its stance from skillSwitchIndex through
    // defaultStance; otherwise a stance left from an earlier record would be used.
    if (isSwitchSkill()) skillSwitchIndex = recordedStance();
    refreshBattleData();
    updateSkill();
    autoManual = !isSwitchSkill();
    raise(kInfoSet);
}

void HeroCopy::setAutoSkill(bool isAuto) {
    if (!isSwitchSkill()) autoManual = isAuto;
    raise(kSetAutoSkill, AutoSkill{isAuto});
}

void HeroCopy::refreshBattleData() {
    customAttrLevel = CopyAttr::getAttrLevel();
    takeAttributes(CopyAttr::getHeroAttr(*info, *copy, customAttrLevel));
}

void HeroCopy::refreshHp() {
    if (isDead() && isDieout) return;
    // During a battle, health that is already set is kept even if the maximum changes. Otherwise
    // it is filled, and followHealth can then clear the death of a copy that leaves a body.
    if (!battleData.hp.has() || !WarMachine::on()) battleData.hp = getHpMax();
    followHealth();
}

void HeroCopy::onBattleStart(int battleSeed) {
    if (isSwitchSkill()) updateSwitchSkill();
    HeroBase::onBattleStart(battleSeed);
    battleData.hp = getHpMax();
    raise(kHpChanged);
    CombatAttr::suitStart(*info, [this](int buffID) { addSuitBuff(buffID); });
}

void HeroCopy::onBattleOver() {
    HeroBase::onBattleOver();
    followHealth();
    setHudVisible(false);
    GuideManager::stopGuideBattle();
}

void HeroCopy::castSkill() {
    HeroBase::castSkill();
    // Casts in auto mode, and those of skills other than the active one, are not reported.
    if (autoManual || !activeSkill || !casting.skillPack || casting.skillPack->id != activeSkill->id) return;
    if (const Ref<CombatUnit> unit = casting.target.unit()) {
        raise(kManualCast, ManualCast{.type = "unit", .index = unit->combatIndex});
    } else if (casting.target) {
        const MapPoint at = casting.target.position();
        raise(kManualCast, ManualCast{.type = "pos", .x = at.x, .y = at.y});
    }
}

void HeroCopy::die(bool isBattleOver) {
    // A repeated call ends here, so that one death reaches addMpGetKill once.
    if (isDead()) return;
    if (!isDieout) setAction("die");
    isBlock = false;
    HeroBase::die(isBattleOver);
    if (isDieout) {
        setShadowEnabled(false);
        UnitKinds::fadeAway(*this);
        removeFromMap();
    }
    InfoModao::addMpGetKill();
}

void HeroCopy::setHudVisible(bool shown, std::optional<engine::Color>, bool noSkillbar) {
    // The caller's colour is ignored; camp alone decides it.
    HeroBase::setHudVisible(shown, camp == WarMachine::kOwnCamp ? kFriendBarColor : kEnemyBarColor, noSkillbar);
}

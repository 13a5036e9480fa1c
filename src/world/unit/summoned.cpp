/*
 * Runs a summoned combat unit from its sheet row to its death. setInfo loads the row, which gives
 * skills and lifetime, then builds the attributes from those of the topmost summoner. setSummoner
 * therefore has to come before setInfo. startLife stamps the frame from which battleUpdate
 * measures age, and die takes the unit out of the battle, the map and its summoner's queue.
 */
#include "world/unit/summoned.h"

#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "world/battle/war_machine.h"
#include "world/clip/unit_effect.h"
#include "world/unit/unit_kinds.h"

namespace {

constexpr double kFadeFrames = 30;

}

void Summoned::setSummoner(const Ref<CombatUnit>& unit) {
    summoner = unit;
    // Climbs to the unit that nobody summoned: if A summoned B and B summons this one, summoner is
    // B and superSummoner is A.
    superSummoner = unit;
    if (!unit) return;
    while (superSummoner->summoner) superSummoner = Ref(superSummoner->summoner);
    eventPack = unit->eventPack;
}

void Summoned::setInfo(const CombatAttr::Summon& summon) {
    info = summon;
    summonerType = info.summonerType;
    const Row row = CsvParser::getCsvData(info.base_type, info.base_id);
    if (!row) fail("The sheet {} has no unit {}", info.base_type, info.base_id);
    setData(row);
    refreshBattleData();
}

void Summoned::setData(const Row& row) {
    CombatUnit::setData(row);
    // Without a "life" value the unit never expires by age.
    life_ = row.has("life") ? std::optional(row.number("life")) : std::nullopt;
    trapOnly = row.integer("damage_trap") == 1;
    updateAvatar();
    UnitKinds::addSkillOf(*this, "attack_id");
    for (const Cell& skillID : SheetUtil::getColumnValueList(row, "skill_")) addSkill(skillID.integer());
    UnitKinds::addSkillOf(*this, "skill_born", false);
}

void Summoned::refreshBattleData() {
    setBattleData(CombatAttr::getSummonedAttr(info, superSummoner ? &superSummoner->attrs : nullptr));
}

void Summoned::setBattleData(AttrSet base) {
    CombatUnit::setBattleData(std::move(base));
    // The ratios go in before the first health is filled.
    if (servesMonster()) UnitKinds::applyRunRatios(attrs, info.level);
    UnitKinds::fillFirstHealth(*this);
}

void Summoned::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                       const Ref<engine::Node>& customLayer) {
    CombatUnit::display(onMap, atX, atY, customLayer);
    UnitKinds::addRowBuffs(*this, "buff_");
}

void Summoned::startLife() {
    startLifeTime = WarMachine::getFrame();
    bornEffect();
}

void Summoned::battleUpdate(bool think) {
    CombatUnit::battleUpdate(think);
    if (!life_) return;
    // With life 300, a summon_time of 60 and a start at frame 1000, the unit dies at frame 1360.
    const double span = *life_ + (summoner ? summoner->attrs["summon_time"] : 0);
    if (span <= WarMachine::getFrame() - startLifeTime) die();
}

void Summoned::die(bool isBattleOver) {
    // Keeps a second call from repeating the removal and the mana gain.
    if (isDead()) return;
    UnitKinds::playExitEffect(*this, isBattleOver);
    clearEffect();
    UnitKinds::standStill(*this);
    WarMachine::removeSummoned(*this);
    // The weak handle lets the fade finish harmlessly if the unit is already gone.
    getEffectGen()->fadeTo(kFadeFrames, 0, engine::Ease::Linear, [self = weakOf(this)] {
        if (const auto unit = self.lock()) UnitKinds::removeLater(*unit);
    });
    removeFromMap();
    // Only a row of "monster" says how much mana a kill gives.
    if (servesMonster() && info.base_type == "monster" && WarMachine::checkMonsterBattle(*this)) {
        InfoModao::addMpKill(info.base_id);
    }
    leaveQueue();
    CombatUnit::die(isBattleOver);
}

void Summoned::leaveQueue() {
    if (!summoner) return;
    for (auto& [skillID, queue] : summoner->summonQueueMap) {
        // Stops at the first queue that held the unit.
        if (std::erase_if(queue, [this](const Ref<CombatUnit>& unit) { return unit.get() == this; }) > 0) return;
    }
}

void Summoned::setHudVisible(bool shown, std::optional<engine::Color>, bool noSkillbar) {
    // The caller's colour is ignored in favour of the camp's.
    CombatUnit::setHudVisible(shown, campBarColor(), noSkillbar);
}

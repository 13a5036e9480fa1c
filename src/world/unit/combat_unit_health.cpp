// A combat unit's health and shields, its death and its revival.
#include "model/dungeon/dungeon_party.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/misc_config.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/combat_unit.h"

#include <cmath>

namespace {

double regenerationInterval() {
    // Read once and kept, so a later change to the config has no effect.
    static const double frames = CsvParser::getConfig("hp_resume_interval").number();
    return frames;
}

void fireOnCamp(int camp, BUFF_TIMING timing) {
    // An answer may summon.
    for (const auto& unit : WarMachine::Units(WarMachine::getUnitsByCamp(camp))) unit->castBuffTrigger(timing);
    for (const auto& pet : WarMachine::getPetCamp(camp)) pet->castBuffTrigger(timing);
}

}

double CombatUnit::getHpMax() const {
    if (type != UnitType::kHero) return attrs["hp"];
    // The loss is a percentage: a hero with 999 health and a loss of 25 has 749.25, floored to
    // 749.
    return std::floor(attrs["hp"] * (1 - InfoDungeon::getHeroHPLose(infoID()) / 100));
}

CombatUnit::Shield CombatUnit::getShield() const {
    Shield sum;
    for (const BUFF_TYPE stack : {BUFF_TYPE::NORMAL, BUFF_TYPE::TEST}) {
        for (const auto& buff : getBuffs(stack)) {
            sum.points += buff->shield.value_or(0);
            sum.total += buff->shieldTotal;
        }
    }
    return sum;
}

void CombatUnit::onShieldChanged() {
    // Raised before the map check, so listeners hear of the change even for a unit that is on no
    // map.
    raise(kShieldChanged);
    if (!map) return;
    const std::string name = MiscConfig::shield_effect;
    if (getShield().points > 0 && !global.noEffect) {
        const auto shown = last_effects.find(name);
        const auto bubble = shown != last_effects.end() ? shown->second.clip : addLastingEffect(name);
        // An effect already showing is reused and only rescaled; a foot two tiles wide gives a
        // scale of 2.
        bubble->setScale(getFootWidth() / map->ptPerTile);
    } else {
        removeLastingEffect(name, true);
    }
    refreshShieldHud();
}

void CombatUnit::showHealth() {
    hudSetHP(hpRatio());
    raise(kHpChanged);
}

void CombatUnit::gainHp(double amount) {
    const double before = battleData.hp;
    battleData.hp = std::min(before + amount, getHpMax());
    // The full amount is reported and shown even if the cap cuts it: at 95 of 100, a gain of 20
    // shows 20 and leaves 100.
    WarMachine::onHpChange(*this, battleData.hp, amount);
    jumpDmg(numberText(amount), "font_heal_");
    if (battleData.hp != before) showHealth();
}

void CombatUnit::hpResume() {
    if (attrs["hp_resume"] == 0) return;
    const double now = WarMachine::getFrame();
    if (hpResumeFrame_ && now - *hpResumeFrame_ <= regenerationInterval()) return;
    // Later heals advance by the interval and not to the current frame, so late calls cause no
    // drift. With an interval of 30 and a first heal at 100, a call at 133 stores 130, and the
    // next heal is due after 160.
    hpResumeFrame_ = hpResumeFrame_ ? *hpResumeFrame_ + regenerationInterval() : now;
    // A resume of 10 with a heal bonus of 25 gives 12.5, rounded up to 13.
    gainHp(std::max(0.0, std::ceil(attrs["hp_resume"] * (100 + attrs["heal_dmgadd"]) / 100)));
}

void CombatUnit::refill() {
    if (isHero()) isBlock = true; // a corpse is not in the way
    clearBuff();
    // The death flag must fall before the action is set, because setAction ignores a dead unit.
    if (std::exchange(battleData.die, false)) setAction("idle");
    battleData.hp = getHpMax();
    raise(kHpChanged);
}

void CombatUnit::die(bool) {
    // Setting the flag at once makes a second call return, including one caused by the death
    // triggers below.
    if (std::exchange(battleData.die, true)) return;
    // Holds the unit until the end, since leaving the war may drop other references to it.
    const auto self = refOf(this);
    // Fired before the buffs are cleared and the battle state is reset, as the triggers and the
    // death skill still read them.
    if (WarMachine::on() && !noEntity) fireDeathTriggers();

    clearBuff();
    clearSkillWarning();
    clearBlade();
    clearEffect();
    Unit::stop();
    stopJump();
    resetBattle();
    setHudVisible(false);
    if (battleData.camp != 0 && type != UnitType::kOnlinePlayer) WarMachine::removeUnit(self);
    clearLight();
    raise(kDie);
}

void CombatUnit::fireDeathTriggers() {
    fireOnCamp(battleData.camp, BUFF_TIMING::FRIEND_DIE_TRIGGER);
    fireOnCamp(enemyCamp(), BUFF_TIMING::ENEMY_DIE_TRIGGER);
    if (!data.isSet("skill_die") || !casting.target) return;
    if (const Row skill = CsvParser::getCsvData("skill", data["skill_die"]))
        castDo(skill, {.castPosition = position()});
}

void CombatUnit::startRevive(double countTime) {
    setReviveHudVisible(true);
    battleData.reviveTotal = countTime;
    battleData.reviveCount = countTime;
    MapFrameManager::startLoop(this, &CombatUnit::reviveLoop);
}

void CombatUnit::reviveLoop(const Tick& tick) {
    battleData.reviveCount -= tick.passed;
    // A count of 0 revives on the first tick, so the division by the total is never reached with
    // zero.
    if (battleData.reviveCount > 0) {
        hudSetRevive(battleData.reviveCount / battleData.reviveTotal);
        return raise(kReviveChanged, ReviveChanged{battleData.reviveCount, battleData.reviveTotal});
    }
    stopRevive();
    refill();
    // Death took the unit out of its camp's list, so it has to be entered again, after its health
    // is restored.
    WarMachine::addUnit(refOf(this), battleData.camp, "revive");
}

void CombatUnit::stopRevive() {
    setReviveHudVisible(false);
    MapFrameManager::stopLoop(this, &CombatUnit::reviveLoop);
}

/*
 * Adds up a battle's damage and healing in one shared Sums and hands it to the HUDs. Damage goes
 * into the total and the record of its hero or pet, and the meter is redrawn while global.tongji
 * is on. Sums carry on until reset is called.
 */
#include "model/battle/dmg_count.h"

#include "runtime/cell.h"
#include "runtime/global.h"
#include "runtime/ports/hud.h"

#include <cmath>

namespace DmgCount {
namespace {

Sums sums;

void refreshMeter() {
    if (global.tongji) refreshUI();
}

void addDamage(std::map<std::int64_t, Record>& records, std::int64_t id, double dmg, bool isSkill) {
    // Leaving before the total is touched keeps it in step with the records and modao.
    if (id == 0) return;
    sums.total += dmg;
    Record& record = records[id];
    (isSkill ? record.s : record.a) += dmg;
    refreshMeter();
}

}

void reset() {
    sums = {};
    refreshMeter();
}

void addHeroDmg(std::int64_t heroID, double dmg, bool isSkill) {
    addDamage(sums.heroes, heroID, dmg, isSkill);
}

void addHeroHeal(std::int64_t heroID, double healValue) {
    // Healing causes no redraw, so the meter shows it with the next one.
    if (heroID != 0) sums.heroes[heroID].h += healValue;
}

void addPetDmg(std::int64_t petID, double dmg, bool isSkill) {
    addDamage(sums.pets, petID, dmg, isSkill);
}

void addModaoDmg(double dmg) {
    sums.total += dmg;
    sums.modao += dmg;
    refreshMeter();
}

double getHeroDmg(std::int64_t heroID) {
    // A lookup by find adds no empty record for an unknown hero.
    const auto found = sums.heroes.find(heroID);
    return found == sums.heroes.end() ? 0 : found->second.s + found->second.a + found->second.h;
}

const Sums& getSums() {
    return sums;
}

void refreshUI() {
    ports::showDamageMeter(ports::DamageHud::kBattle, sums);
}

void refreshAdvUI() {
    ports::showDamageMeter(ports::DamageHud::kMap, sums);
}

std::string transNumber(double num) {
    constexpr double kMillion = 1'000'000;
    constexpr double kThousand = 1'000;
    // Cuts off instead of rounding: 1,999 is 19 whole tenths of a thousand, so "1.9k".
    const auto inTenthsOf = [num](double unit) { return numberText(std::floor(num / (unit / 10)) / 10); };
    if (num > kMillion) return inTenthsOf(kMillion) + "m";
    if (num > kThousand) return inTenthsOf(kThousand) + "k";
    return numberText(num);
}

}

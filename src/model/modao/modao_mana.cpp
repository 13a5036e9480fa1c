/*
 * Models the mana as an amount and the battle frame at which it held, so no work is needed per
 * frame: `getMp` adds what the frames since then have brought and clamps the sum. Spending and
 * gaining go through `addMp`, which starts from that reading and moves the base frame up to now.
 * `initDungeon` has to load the attributes first, because without them the pool reads 0 of 0 and
 * `gain` does nothing.
 */
#include "model/dungeon/dungeon_party.h"
#include "model/modao/info_modao.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/ports/battle_state.h"
#include "runtime/ports/devtools.h"

#include <algorithm>

namespace InfoModao {
namespace {

constexpr double kFramesPerSecond = 60;

AttrSet attributes;
/// The mana at `baseFrame`. It may lie above the maximum, which is applied when it is read.
double stored = 0;
int baseFrame = 0;
bool regenerates = false;

double withGainBonus(double value) {
    // The rate is a percentage: at 25 a gain of 8 becomes 10.
    return value * (1 + attributes["mp_resume_rate"] / 100);
}

void storeNow(double value) {
    stored = std::max(0.0, value);
    baseFrame = ports::battleFrame();
    notify::dispatch(kManaChanged, std::nullopt);
}

void gain(double value) {
    if (!attributes.empty()) addMp(withGainBonus(value));
}

}

void forgetMp() {
    attributes = {};
    stored = 0;
    baseFrame = 0;
    regenerates = false;
}

void initDungeon(bool inBattle) {
    regenerates = inBattle;
    // Comes before `stored` is set, because in a running battle the refresh writes `stored` itself
    // through `balanceMp`. The other way round, the run's mana would be clamped to the old
    // maximum.
    refreshModaoData();
    stored = InfoDungeon::getModaoMP();
    baseFrame = ports::battleFrame();
}

bool checkModaoAttr(const std::vector<CombatAttr::BuffAttr>& attrList) {
    return std::ranges::any_of(attrList, [](const CombatAttr::BuffAttr& entry) {
        return CombatAttr::getAttrType(entry.attr) == CombatAttr::TYPE::MODAO;
    });
}

void refreshModaoData() {
    // The old speed of regeneration counts up to this frame.
    if (ports::isBattleOn() && !attributes.empty()) balanceMp();
    attributes = CombatAttr::getModaoData().attrs;
}

AttrSet& getModaoData() {
    return attributes;
}

Mana getMp() {
    if (ports::isEmulating() || attributes.empty()) return {};
    double current = stored;
    if (regenerates) {
        const double perSecond = withGainBonus(attributes["mp_resume"]);
        // At 6 a second, 30 frames after `baseFrame` add 3.
        current += perSecond / kFramesPerSecond * (ports::battleFrame() - baseFrame);
    }
    const double max = getMpMax();
    return {std::clamp(current, 0.0, max), max};
}

double getMpMax() {
    return std::max(0.0, attributes["mp"] + InfoDungeon::getModaoMax());
}

double getMpDepth() {
    return 0;
}

bool checkMp(double cost) {
    const Mana mana = getMp();
    return mana.current - cost >= -getMpDepth() * mana.max;
}

bool useMp(double cost) {
    if (!checkMp(cost)) return false;
    addMp(-cost);
    return true;
}

void addMp(double value) {
    // Starts from the clamped reading, so regeneration past the maximum is not saved up: a pool of
    // 100 that has long been full stands at 70 after a cost of 30.
    storeNow(getMp().current + value);
}

void balanceMp() {
    storeNow(getMp().current);
}

void addMpKill(int monsterBaseId) {
    const Row monster = CsvParser::findCsvData("monster", monsterBaseId);
    if (monster) gain(attributes["mp_resume_kill"] * monster.number("getkill_mpadd_ratio"));
}

void addMpKillTD(double value) {
    gain(value);
}

void addMpGetKill() {
    gain(attributes["mp_resume_getkill"]);
}

void fakeMp(double value) {
    stored = value;
    notify::dispatch(kManaChanged, value);
}

void refreshMp(bool maxChanged) {
    if (maxChanged) notify::dispatch(kManaMaxChanged);
    // In battle the local amount runs ahead of the run's, so the run's value is taken over only
    // outside one.
    if (!ports::isBattleOn()) fakeMp(InfoDungeon::getModaoMP());
}

void battleOver() {
    // Read before `baseFrame` goes back to 0, or all the frames since the battle began would be
    // counted again.
    stored = getMp().current;
    baseFrame = 0;
}

void refill() {
    const double max = getMpMax();
    InfoDungeon::debugSetModaoMP(max);
    fakeMp(max);
}

}

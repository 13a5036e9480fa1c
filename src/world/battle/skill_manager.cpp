/*
 * Works out which row a skill really has under its unit's buffs, keeps its charge, and remembers
 * facts about buff rows. getSkillData applies replacing, multiplying and knock buffs in that
 * order, and buffTriggerCD later starts the cooldowns of such buffs. Charge is tested by
 * checkPower, raised by addPowerTimes and started over by resetPower. The two switches and the
 * buff facts are global to the process, the facts lasting until the sheets are read again.
 */
#include "world/battle/skill_manager.h"

#include "model/building/building_tag.h"
#include "model/building/info_building.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/sheets_kept.h"
#include "runtime/string_util.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <optional>
#include <unordered_set>

namespace SkillManager {
namespace {

bool inGuide = false;
bool slotsLocked = false;

/// What is learnt of the buff sheet's rows as they are used, forgotten with the sheets that it was learnt from.
struct BuffMarks {
    // Keyed by the text of the list as written, so "1,2" and "2,1" are separate entries.
    std::map<std::string, std::vector<int>> dotFin;
    std::unordered_set<int> noneAttr;
    std::unordered_set<int> noneAvatar;
    std::unordered_set<int> avatar;
};

BuffMarks& buffMarks() {
    static BuffMarks marks;
    static int readIn = CsvParser::generation();
    // Checked at each access, as nothing announces a new reading here. Clearing also ends the life
    // of lists handed out by getDotFinBuffs.
    if (readIn != CsvParser::generation()) {
        marks = {};
        readIn = CsvParser::generation();
    }
    return marks;
}

/// The timing for attacks, or the one for skills; none for any other type of row.
std::optional<BUFF_TIMING> timingOfKind(int kind, BUFF_TIMING ofAttacks, BUFF_TIMING ofSkills) {
    if (kind == SkillKind::kAttack) return ofAttacks;
    if (kind == SkillKind::kSkill) return ofSkills;
    return {};
}

bool mayAnswerKind(const CombatUnit& unit, int kind, BUFF_TIMING ofAttacks, BUFF_TIMING ofSkills) {
    const auto timing = timingOfKind(kind, ofAttacks, ofSkills);
    return timing && unit.mayAnswer(*timing);
}

/// The buffs that answer the timing for attacks, or the one for skills; none for any other type of row.
BuffAnswers triggerByKind(CombatUnit& unit, int kind, BUFF_TIMING ofAttacks, BUFF_TIMING ofSkills) {
    const auto timing = timingOfKind(kind, ofAttacks, ofSkills);
    return timing ? unit.triggerBuff(*timing) : BuffAnswers{};
}

BuffAnswers replacingBuffs(CombatUnit& unit, int kind) {
    return triggerByKind(unit, kind, BUFF_TIMING::ATTACK_REPLACE, BUFF_TIMING::SKILL_REPLACE);
}

BuffAnswers multiplyingBuffs(CombatUnit& unit, int kind) {
    return triggerByKind(unit, kind, BUFF_TIMING::ATTACK_MULTIPLE, BUFF_TIMING::SKILL_MULTIPLE);
}

/// A cell "times[,interval]" with its times, or both ends of their range, multiplied by those of `by`.
Cell multiplied(const Cell& multiple, const std::string& by) {
    // A row without the cell takes the buff's text whole, interval included. Otherwise only the
    // buff's times count: "2~3,10" by "2" becomes "4~6,10".
    if (!multiple.isSet()) return Cell::parse(by);
    const double factor = toNumber(StringUtil::split(by, ",").at(0)).value_or(1);
    const std::vector<std::string> parts = StringUtil::split(multiple.text(), ",");
    std::string text;
    for (const std::string& end : StringUtil::split(parts.at(0), "~")) {
        if (!text.empty()) text += '~';
        text += numberText(toNumber(end).value_or(1) * factor);
    }
    if (parts.size() > 1) text += "," + parts[1];
    return Cell::parse(text);
}

void startTriggerCooldowns(const BuffAnswers& answers) {
    for (const BuffAnswer& answer : answers) {
        const Row& buff = answer.pack->data;
        // Stores the frame at which the cooldown ends, not its length: 40 set at frame 100 gives
        // 140.
        if (buff.isSet("trigger_cd")) answer.pack->cd = WarMachine::getFrame() + buff.number("trigger_cd");
    }
}

}

void setGuide(bool value) {
    inGuide = value;
}

bool isGuide() {
    return inGuide;
}

void setLocked(bool value) {
    slotsLocked = value;
}

bool isLocked() {
    return slotsLocked;
}

bool autoEnabled() {
    return InfoBuilding::getBuildingLevel(InfoBuilding::TAG::MONO).effective > 0;
}

bool mayChangeSkill(const CombatUnit& unit, const SkillPack& pack) {
    return mayAnswerKind(unit, pack.type, BUFF_TIMING::ATTACK_REPLACE, BUFF_TIMING::SKILL_REPLACE) ||
           mayAnswerKind(unit, pack.type, BUFF_TIMING::ATTACK_MULTIPLE, BUFF_TIMING::SKILL_MULTIPLE) ||
           unit.mayAnswer(BUFF_TIMING::KNOCK);
}

Row getSkillData(CombatUnit& unit, const SkillPack& pack) {
    // A fighter weighs its skills several times a frame, and most have no buff that could change them.
    if (!mayChangeSkill(unit, pack)) return pack.data;
    // Changes go into a copy, so the pack keeps its own row for the next call.
    Row row = pack.data;
    int kind = pack.type;
    for (const BuffAnswer& answer : replacingBuffs(unit, kind)) {
        row = CsvParser::getCsvData("skill", answer.pack->data["trigger_skill"]);
        // A replacement may be of another type, and the multiplying buffs below are then chosen by
        // the new one. If several buffs replace, the last wins.
        kind = row.integer("type");
    }
    for (const BuffAnswer& answer : multiplyingBuffs(unit, kind)) {
        const auto by = SheetUtil::getString(answer.pack->data["trigger_value_1"], unit.warRandom.get());
        // Several buffs build on each other: times of 2 under factors 2 and 3 become 12. An empty
        // draw leaves the cell alone.
        if (by && !by->empty()) row = row.with("multiple", multiplied(row["multiple"], *by));
    }
    for (const BuffAnswer& answer : unit.triggerBuff(BUFF_TIMING::KNOCK)) {
        // Overwrites the row's own knock, and the last buff wins.
        row = row.with("knock", answer.pack->data["trigger_value_1"]);
    }
    return row;
}

void buffTriggerCD(CombatUnit& unit, const SkillPack& pack) {
    startTriggerCooldowns(replacingBuffs(unit, pack.type));
    startTriggerCooldowns(multiplyingBuffs(unit, pack.type));
    startTriggerCooldowns(unit.triggerBuff(BUFF_TIMING::KNOCK));
}

bool checkPower(const SkillPack& pack, double frame) {
    if (pack.powerType == PowerType::kNone) return true;
    // For the frame type, power holds the frame of the last reset: with power 100 and powerValue
    // 50, the skill is ready from frame 150. For other types power is a count that must reach
    // powerValue.
    return (pack.powerType == PowerType::kFrames ? frame - pack.power : pack.power) >= pack.powerValue;
}

void resetPower(Caster& caster, SkillPack& pack, double frame, bool atStart) {
    if (pack.powerType != PowerType::kNone) pack.power = pack.powerType == PowerType::kFrames ? frame : 0;
    // Comes after the reset so that power_init overrides it, whatever the type. With the frame
    // type it therefore stands for a starting frame, not an amount.
    if (atStart && pack.data.isSet("power_init")) pack.power = pack.data.number("power_init");
    // Drawn anew at each reset, so a ranged cell can ask for a different charge every time. An
    // unset value becomes 0.
    pack.powerValue = SheetUtil::getNumber(pack.data["power_value"], caster.casterRandom()).value_or(0);
}

void addPowerTimes(SkillPack& pack, int powerType) {
    // Packs charged in another way are left alone, so a caller can pass every pack without sorting
    // them first.
    if (pack.powerType == powerType) ++pack.power;
}

const std::vector<int>& getDotFinBuffs(const std::string& kinds) {
    auto& dotFinBuffs = buffMarks().dotFin;
    // The sheet is searched once for each text. The returned reference holds only until the sheets
    // are read again, so callers should not store it.
    if (const auto known = dotFinBuffs.find(kinds); known != dotFinBuffs.end()) return known->second;
    std::set<double> wanted;
    for (const auto kind : StringUtil::splitViews(kinds, ",")) {
        if (const auto number = toNumber(kind)) wanted.insert(*number);
    }
    std::vector<int> ids;
    for (const Row& buff : CsvParser::getCsvList("buff")) {
        const auto kind = buff.numberIf("dot_fin_type");
        // Rows without a number in the column never match, and an empty result is remembered as
        // well.
        if (kind && wanted.contains(*kind)) ids.push_back(buff.id());
    }
    return dotFinBuffs[kinds] = std::move(ids);
}

bool isNoneAttrBuff(int buffID) {
    // False means only that nobody has marked the buff since the sheets were read, not that it was
    // found to be otherwise. The same goes for the two avatar checks below.
    return buffMarks().noneAttr.contains(buffID);
}

void markNoneAttrBuff(int buffID) {
    buffMarks().noneAttr.insert(buffID);
}

bool isNoneAvatarBuff(int buffID) {
    return buffMarks().noneAvatar.contains(buffID);
}

void markNoneAvatarBuff(int buffID) {
    buffMarks().noneAvatar.insert(buffID);
}

bool isAvatarBuff(int buffID) {
    return buffMarks().avatar.contains(buffID);
}

void markAvatarBuff(int buffID) {
    buffMarks().avatar.insert(buffID);
}

}

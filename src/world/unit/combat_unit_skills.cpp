// A combat unit's skill packs, with their cooldowns and gauges.
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "runtime/sheet_util.h"
#include "world/battle/skill_manager.h"
#include "world/battle/war_machine.h"
#include "world/unit/combat_unit.h"

#include <cmath>

// Makes a new pack on every call, even for a known id, and getSkillPack then finds the earlier one
// of the same list; getOrAddSkill is the way to have at most one. An id with no row gives an empty
// Ref. The pack is only listed here: its cooldown, gauge and start buffs wait for initSkill.
Ref<SkillPack> CombatUnit::addSkill(int skillID, bool trigger, SkillPack::Args args) {
    const Row row = CsvParser::findCsvData("skill", skillID);
    if (!row) {
        Log::warn("add skill not found id {}", skillID);
        return {};
    }
    const auto pack = make<SkillPack>(row, trigger);
    pack->args = args;
    (pack->type == SkillKind::kAttack ? autoSkills : manualSkills).push_back(pack);

    // Skills that the pack's buffs will trigger are added along with it, and through addSkill the
    // skills of their buffs in turn. The pack must already be in its list by now: two skills that
    // lead to each other then end the recursion, as getOrAddSkill finds the first one.
    for (const Cell& buffID : SheetUtil::getColumnValueList(row, "buff_")) {
        const Row buff = CsvParser::getCsvData("buff", buffID);
        if (buff && buff.isSet("trigger_skill")) getOrAddSkill(buff.integer("trigger_skill"), false);
    }
    return pack;
}

Ref<SkillPack> CombatUnit::getSkillPack(int skillID) const {
    for (const auto* packs : {&autoSkills, &manualSkills}) {
        for (const auto& pack : *packs) {
            if (pack->id == skillID) return pack;
        }
    }
    return {};
}

Ref<SkillPack> CombatUnit::getOrAddSkill(int skillID, bool trigger) {
    const auto known = getSkillPack(skillID);
    return known ? known : addSkill(skillID, trigger);
}

void CombatUnit::clearSkill() {
    autoSkills.clear();
    manualSkills.clear();
}

// The index counts from 1, so 1 gives manualSkills[0]. Zero, a negative index or one past the end
// gives an empty Ref.
Ref<SkillPack> CombatUnit::getManualSkill(int index) const {
    return index >= 1 && index <= std::ssize(manualSkills) ? manualSkills[index - 1] : Ref<SkillPack>();
}

Ref<SkillPack> CombatUnit::getItemSkill(int itemBaseID) {
    // A pack once made is handed out again for the same item, so its cooldown lasts between uses.
    // The item's row and count are looked at only while there is no pack yet.
    if (const auto known = itemSkills_.find(itemBaseID); known != itemSkills_.end()) return known->second;
    const Row item = CsvParser::getCsvData("item", itemBaseID);
    if (!item || !item.isSet("skill") || InfoItem::getNum(itemBaseID) < 1) return {};
    const Row row = CsvParser::getCsvData("skill", item["skill"]);
    if (!row) return {};
    const auto pack = make<SkillPack>(row);
    pack->itemID = itemBaseID;
    return itemSkills_[itemBaseID] = pack;
}

bool CombatUnit::isSwitchSkill() const {
    return data && data.integer("is_switch_skill") == 1;
}

// True only if the pack starts in this very call. A pack whose hp window does not fit stays
// uninited, so a later call can still start it: with a window of 0 to 50, a unit at 60 percent
// gets false, and at 40 percent the pack starts. Both bounds belong to the window.
bool CombatUnit::initSkill(SkillPack& pack) {
    if (pack.inited) return false;
    if (const auto& window = pack.args.hp) {
        const double percent = hpRatio() * 100;
        if (percent < window->min || percent > window->max) return false;
    }
    pack.inited = true;
    const double now = WarMachine::getFrame();
    // cd holds the frame at which the cooldown ends, not its length: at frame 100 a drawn pre_cd
    // of 30 gives 130. Zero means no wait.
    pack.cd = pack.data.isSet("pre_cd") ? now + drawNumber(pack.data["pre_cd"]) : 0;
    SkillManager::resetPower(*this, pack, now, true);

    // The columns are numbered from 1 and the first unset one ends the loop, so a gap hides the
    // buffs after it.
    for (int n = 1; pack.data.isSet({"start_buff_", n}); ++n) {
        addBuff(pack.data.integer({"start_buff_", n}),
                {.time = pack.data.numberIf({"start_buff_time_", n}), .casterID = id, .force = true});
    }
    return true;
}

double CombatUnit::drawNumber(const Cell& cell) {
    return SheetUtil::getNumber(cell, *warRandom).value_or(0);
}

// Starts every pack over, also those already inited, unlike reinitSkills, which leaves them alone.
void CombatUnit::initSkills() {
    const auto initAnew = [this](SkillPack& pack) {
        pack.inited = false;
        pack.safeCD.reset();
        return initSkill(pack);
    };
    // A start buff may change the lists.
    for (const auto& pack : std::vector(autoSkills)) initAnew(*pack);
    bool isFirst = true;
    for (const auto& pack : std::vector(manualSkills)) {
        // The order of the tests matters: the first manual pack that really starts uses up
        // isFirst, even if it has no pre_cd and so shows nothing. A pack kept back by its hp
        // window does not use it up.
        if (initAnew(*pack) && std::exchange(isFirst, false) && pack->data.isSet("pre_cd")) showActiveCooldown(*pack);
    }
}

// Gives manual packs that were outside their hp window another chance. For the others initSkill
// returns at once.
void CombatUnit::reinitSkills() {
    for (const auto& pack : std::vector(manualSkills)) initSkill(*pack);
}

void CombatUnit::showActiveCooldown(const SkillPack& pack) {
    casting.autoCD = pack.cd;
    casting.autoCDStart = WarMachine::getFrame();
    refreshSkillbar();
}

// The flat reduction comes off first, and not for attacks; the division applies to both kinds.
// With 300 frames, skillcd_reduce 60 and skillcd_division 20 this is 240 * 100 / 120 = 200 frames.
// A reduction larger than the cooldown gives 0, not a negative length.
void CombatUnit::startCooldown(SkillPack& pack, double frames) {
    const double reduction = pack.type == SkillKind::kAttack ? 0 : attrs["skillcd_reduce"];
    pack.cdMax = std::floor(std::max(0.0, frames - reduction) * 100 / (100 + attrs["skillcd_division"]));
    pack.cd = WarMachine::getFrame() + pack.cdMax;
}

// An attack_time of 60 at attack_speed 50 gives 60 / 1.5 = 40 frames.
void CombatUnit::startSharedCooldown() {
    casting.sharedCD = WarMachine::getFrame() + std::floor(attrs["attack_time"] / (1 + attrs["attack_speed"] / 100));
}

void CombatUnit::dispatchManualSkillsCD() {
    for (const auto& pack : std::vector(manualSkills)) {
        if (pack->data.integer("power_as_cd") == 1) {
            dispatchSkillPower(*pack);
        } else if (WarMachine::getFrame() < pack->cd) {
            dispatchSkillCD(*pack);
        }
    }
}

void CombatUnit::dispatchSkillCD(const SkillPack& pack) {
    // The end reported is the later of the pack's own and the shared cooldown, while the length
    // stays the pack's own.
    raiseForSkill(kSkillCD, SkillCD{std::max(pack.cd, casting.sharedCD), pack.cdMax, pack.id});
}

void CombatUnit::dispatchSkillPower(const SkillPack& pack) {
    raiseForSkill(kSkillPower, SkillPower{pack.power, pack.powerValue, pack.id});
}

void CombatUnit::addPowerTimes(SkillPack& pack, int powerType) {
    SkillManager::addPowerTimes(pack, powerType);
    dispatchSkillPower(pack);
}

void CombatUnit::addPowerToAll(int powerType) {
    for (const auto* packs : {&autoSkills, &manualSkills}) {
        for (const auto& pack : std::vector(*packs)) addPowerTimes(*pack, powerType);
    }
}

Ref<SkillPack> CombatUnit::getRanSkill() {
    if (!ranSkill) return {};
    // The draw is made once and kept until onRanSkillOver, so repeated calls return the same pack
    // and take no further random numbers. The index counts from 1, hence the - 1 below.
    if (!ranSkill->currentIndex) {
        std::vector<double> weights;
        for (const auto& entry : ranSkill->stack) weights.push_back(entry.weight);
        ranSkill->currentIndex = SheetUtil::getPowerRandomIndex(weights, *warRandom);
    }
    return ranSkill->currentIndex ? ranSkill->stack.at(*ranSkill->currentIndex - 1).skillPack : Ref<SkillPack>();
}

// Must be called only while ranSkill is set. The whole stack takes over the cooldown of the pack
// that was cast, so another draw cannot get round it.
void CombatUnit::onRanSkillOver(const SkillPack& cast) {
    for (const auto& [pack, weight] : ranSkill->stack) {
        pack->cdMax = cast.cdMax;
        pack->cd = cast.cd;
    }
    ranSkill->currentIndex.reset();
}

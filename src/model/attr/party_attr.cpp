/*
 * Builds, for one kind of rule, the attribute set of the whole party along with the finished set
 * of each pet and hero in the team. The party set starts from the rules' start values, takes the
 * run's buffs and then what the members bring, and is derived and clamped last. The order matters:
 * a member has to be final before it is joined, and the party set can be finished only once the
 * members are in.
 */
#include "model/attr/attr_steps.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "model/pet/info_pet.h"
#include "proto/records/dungeon.h"
#include "runtime/csv_parser.h"
#include "runtime/ports/battle_state.h"
#include "runtime/sheet_util.h"

namespace CombatAttr {
namespace {

constexpr int kAttributePlugIn = 401;
constexpr double kGuildBuffSeed = 1;
constexpr double kUnitBuffSeed = 0;

struct SeededBuff {
    std::vector<BuffAttr> entries;
    double seed = 0;
};

std::vector<BuffAttr> entriesOf(int buffId) {
    if (ports::isNoneAttrBuff(buffId)) return {};
    auto entries = getBuffAttrs(CsvParser::getCsvData("buff", buffId));
    if (entries.empty()) ports::markNoneAttrBuff(buffId);
    return entries;
}

/// The run's blessings, then the guild's buffs.
std::vector<SeededBuff> runBuffs() {
    std::vector<SeededBuff> buffs;
    for (const auto& [slot, blessing] : InfoDungeon::getShrineData()) {
        buffs.push_back({entriesOf(blessing.id), static_cast<double>(blessing.seed)});
    }
    for (const int guildBuff : InfoDungeon::getUnionBuff()) {
        for (const Cell& buff :
             SheetUtil::getColumnValueList(CsvParser::getCsvData("union_buff", guildBuff), "buff_id_")) {
            buffs.push_back({entriesOf(buff.integer()), kGuildBuffSeed});
        }
    }
    return buffs;
}

// Attributes of other kinds stay absent from the set instead of standing at 0, and finalizeParty
// skips what is absent.
AttrSet defaultsOf(TYPE kind) {
    AttrSet set;
    for (const AttrRule& rule : attrRules()) {
        if (rule.type == kind) set.set(rule.id, rule.start);
    }
    return set;
}

AttrSet buffedHero(HeroRef hero, const HeroOptions& options, const std::vector<SeededBuff>& buffs) {
    if (InfoDungeon::inDust()) {
        // `hero` is a local reference, so the swap for the sample stays in here and the caller
        // still files the result under the id of the team's own hero.
        if (const HeroRef sample = InfoDust::cloneSample(*hero)) hero = sample;
    }
    // Keeps the values from before the first buff, so each buff is handed the same reference
    // whatever its place in the list.
    const AttrSet base = getHeroAttr(*hero, options).attrs;
    AttrSet set = base;
    for (const SeededBuff& buff : buffs) attrAddup(buff.entries, set, base, BUFF_TYPE::SHRINE, buff.seed);
    return set;
}

/// Of two plug-ins for one attribute, the later holds.
AttrSet plugInBonus() {
    AttrSet bonus;
    for (const Row& plugIn : InfoBuilding::getPlusDataList(InfoBuilding::TAG::MONO, kAttributePlugIn)) {
        bonus.set(plugIn.text("value1"), plugIn.number("value2"));
    }
    return bonus;
}

void finalizeParty(AttrSet& set, const Row& levelRow) {
    const AttrSet plugIns = plugInBonus();
    for (const AttrRule& rule : attrRules()) {
        // The plug-in is added after the derivation and before the clamp, so the rule's limits
        // hold for the sum of both.
        if (set.has(rule.id))
            set.set(rule.id, clampedValue(rule, derivedValue(rule, set, levelRow) + plugIns[rule.id]));
    }
}

}

PartyAttr getModaoAndGlobalData(TYPE kind) {
    const AttrSet base = defaultsOf(kind);
    PartyAttr party{.attrs = base};

    const std::vector<SeededBuff> buffs = runBuffs();
    for (const SeededBuff& buff : buffs) attrAddupModaoAndGlobal(kind, buff.entries, party.attrs, base, buff.seed);
    if (kind == TYPE::MODAO) {
        // A buff with three stacks is listed three times and so applied three times.
        for (const int buff : ports::buffsOnOwnSide()) {
            attrAddupModaoAndGlobal(kind, entriesOf(buff), party.attrs, base, kUnitBuffSeed);
        }
    }

    const Row levelRow = getAttrLevel();
    // Takes the member by value: the finalised copy that is added to the party is also the one
    // filed under the member's id.
    const auto join = [&](AttrSet member) {
        finalize(member, levelRow);
        party.attrs.addWherePresent(member);
        return member;
    };
    for (const auto& pet : InfoPet::getTeam()) party.pets[pet->id] = join(getPetAttr(*pet));

    const AttrSet codex = InfoManual::getAttr();
    // Worked out once for the whole team. The options carry only pointers to `share` and `codex`,
    // so both have to outlive the loop.
    const AttrSet share = getPetTohero();
    for (const HeroRef& hero : InfoHero::getTeam()) {
        party.heroes[hero->id] = join(buffedHero(hero, {.petShare = &share, .codex = &codex}, buffs));
    }

    finalizeParty(party.attrs, levelRow);
    return party;
}

PartyAttr getModaoData() {
    return getModaoAndGlobalData(TYPE::MODAO);
}

PartyAttr getGlobalData() {
    return getModaoAndGlobalData(TYPE::GLOBAL);
}

PartyOverview testModaoAndGlobalData() {
    return {getModaoData(), getGlobalData().attrs};
}

void attrAddupModaoAndGlobal(TYPE kind, const std::vector<BuffAttr>& entries, AttrSet& target, const AttrSet& base,
                             double seed) {
    applyBuff(entries, target, base, kind, seed);
}

}

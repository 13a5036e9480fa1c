/*
 * Adds up a hero's attributes by passing one AttrSet through a fixed chain: body, equipment,
 * cards, codex and pets, conversions, perks, sigils and artifact. What applies to a skill rather
 * than to the hero is gathered afterwards, from the rows that the equipment and artifact steps
 * return. getBaseHeroAttr runs a shorter chain without cards, conversions and skill modifiers.
 * HeroOptions can replace the codex and the pets' share, or leave the pets out.
 */
#include "model/artifact/info_artifact.h"
#include "model/attr/attr_steps.h"
#include "model/card/info_card.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

namespace CombatAttr {
namespace {

using proto::heroInfo;

// Pairs a sheet column with the field it adds to; addSkillModifier fills `props` from these
// columns alone.
constexpr std::pair<std::string_view, double SkillProps::*> kSkillProps[] = {
    {"skill_cd_reduce", &SkillProps::skill_cd_reduce},       {"skill_buff_exist_1", &SkillProps::skill_buff_exist_1},
    {"skill_buff_exist_2", &SkillProps::skill_buff_exist_2}, {"skill_ignore_def", &SkillProps::skill_ignore_def},
    {"skill_ignore_res", &SkillProps::skill_ignore_res},
};

// Quality and affix draw from one generator in this order, so swapping them would change the
// figures of an existing hero.
AttrSet bodyWithQualityAndAffix(const heroInfo& hero) {
    AttrSet set = getBodyAttr(hero);
    Random random(hero.seed);
    drawMainAttrs(set, CsvParser::getCsvData("hero_quality", hero.quality), random);
    if (const Row affix = CsvParser::findCsvData("hero_affix", hero.affix)) {
        drawMainAttrs(set, affix, random);
        set.addWherePresent(attrColumns(affix, "attr_id", "attr_value"));
    }
    return set;
}

/// Returns the pets' share, if it counts.
std::optional<AttrSet> addCodexAndPets(AttrSet& set, const HeroOptions& options) {
    // The codex goes first, so addPetPercent receives a set that has it. What the options don't
    // supply comes from InfoManual and getPetTohero.
    set.addWherePresent(options.codex ? *options.codex : InfoManual::getAttr());
    if (options.noPet) return std::nullopt;
    AttrSet share = options.petShare ? *options.petShare : getPetTohero();
    addPetPercent(share, set);
    return share;
}

// Keeps one perk per tier, the last one listed, and ignores entries that are no number or no known
// perk. The map is ordered by tier, so the loop can stop at the first one that isn't open: with 3
// points earned, tiers 1 and 2 count and tier 4 ends it.
void addPerks(const heroInfo& hero, AttrSet& set) {
    const auto& tierOfPerk = InfoHero::getPerkLevelCache().tierOfPerk;
    std::map<int, int> perkOfTier;
    for (const auto& text : StringUtil::split(*hero.perks, ",")) {
        const auto perk = Cell::parse(text).numberIf();
        const auto tier = perk ? tierOfPerk.find(toInteger(*perk)) : tierOfPerk.end();
        if (tier != tierOfPerk.end()) perkOfTier[tier->second] = tier->first;
    }
    if (perkOfTier.empty()) return;

    const int openTiers = InfoHero::getPerkPoints(hero).earned;
    for (const auto& [tier, perk] : perkOfTier) {
        if (tier > openTiers) break;
        set.add(attrColumns(CsvParser::getCsvData("hero_peak_perk", perk), "attr_", "attr_value_"));
    }
}

void addSigils(const heroInfo& hero, AttrSet& set) {
    for (const SigilRef& sigil : InfoSigil::getSigilList(hero).sigils) {
        set.addWherePresent(getSigilAttr(*sigil, &hero).attrs);
    }
}

/// An artifact that serves its wearer's skill.
struct ArtifactMatch {
    Row star;
    double level = 0;
};

// The returned star row is empty if the hero has no artifact or its skill doesn't match.
ArtifactMatch addArtifact(const heroInfo& hero, AttrSet& set) {
    const ArtifactRef artifact = InfoArtifact::getArtifactOnHero(hero);
    if (!artifact) return {};
    const ArtifactAttr value = getArtifactAttr(*artifact, &hero);
    set.addWherePresent(value.attrs);
    return {value.matchingStar, static_cast<double>(artifact->level)};
}

/// `star` picks from a card's lists of multipliers.
void collectConversions(const Row& row, const AttrSet& derived, AttrSet& sums, std::optional<int> star = {}) {
    for (const Row& entry : SheetUtil::getColumnListFull(row, {"addition_attr_", "attr_index_", "attr_multi_"},
                                                         {"target", "source", "multi"})) {
        const double multiplier = star ? valueAtStar(entry["multi"], *star) : entry.number("multi");
        // Reads from `derived` and writes to `sums`, so one conversion doesn't feed another. A
        // source of 2000 at 0.05 adds 100 to the target.
        sums.add(entry.text("target"), derived[entry.text("source")] * multiplier);
    }
}

// Adds to what earlier rows gave the same skill. `props` stays unset until a row fills one of its
// columns.
void addSkillModifier(const Row& row, SkillModifier& skill) {
    for (const auto& [column, property] : kSkillProps) {
        if (!row.isSet(column)) continue;
        if (!skill.props) skill.props.emplace();
        (*skill.props).*property += row.number(column);
    }
    skill.attrs.add(attrColumns(row, "skill_attr_", "skill_attr_value_", Until::EitherEmpty));
}

// A row without `skill_filter` changes no skill but can still bring buffs, whose values stay text.
void addDustModifiers(const Row& limit, HeroAttr& hero) {
    if (limit.isSet("skill_filter")) addSkillModifier(limit, hero.skills[limit.integer("skill_filter")]);
    for (const Row& buff :
         SheetUtil::getColumnList(limit, {"buff_", "buff_type_", "buff_value_"}, {"id", "type", "value"})) {
        hero.dustBuffs.push_back({buff.id(), buff.integer("type"), buff.text("value")});
    }
}

// Needs a matching star row that names a skill. Per-level amounts are multiplied by the artifact's
// level, so 1.5 at level 4 adds 6.
void addArtifactModifiers(const ArtifactMatch& artifact, HeroAttr& hero) {
    if (!artifact.star || !artifact.star.isSet("skill_filter")) return;
    const int family = artifact.star.integer("skill_filter");
    SkillModifier& skill = hero.skills[family];
    addSkillModifier(artifact.star, skill);
    for (const auto& [attr, perLevel] :
         attrCells(artifact.star, "skill_attr_add_level_", "skill_attr_value_add_level_", Until::EitherEmpty)) {
        skill.attrs.add(attr, perLevel.number() * artifact.level);
    }
    if (artifact.star.isSet("skill_change")) hero.skillChanges[family] = artifact.star.integer("skill_change");
}

}

AttrSet getBodyAttr(const heroInfo& hero) {
    return grownBody(InfoHero::getJob(hero), CsvParser::getCsvData("hero_base_num", hero.level),
                     {hero.hp_seed, hero.atk_seed, hero.def_seed});
}

// Conversions run after the codex and pets but before perks, sigils and the artifact, so they
// don't see those three. Flooring waits for the last addition, or fractions would be lost on the
// way. The modifiers can follow it because they leave `attrs` alone.
HeroAttr getHeroAttr(const heroInfo& hero, const HeroOptions& options) {
    HeroAttr result{.attrs = bodyWithQualityAndAffix(hero)};
    AttrSet& set = result.attrs;
    const EquipRows rows = addEquipAttr(hero, set, options.noDust);
    const Cards cards = addCardAttr(hero, set);
    result.petShare = addCodexAndPets(set, options);
    addPropConvert(set, options.levelRow, rows.suits, cards, rows.dustLimits);
    addPerks(hero, set);
    addSigils(hero, set);
    const ArtifactMatch artifact = addArtifact(hero, set);
    floorValues(set);

    for (const Row& limit : rows.dustLimits) addDustModifiers(limit, result);
    addArtifactModifiers(artifact, result);
    return result;
}

AttrSet getBaseHeroAttr(const heroInfo& hero, const HeroOptions& options) {
    AttrSet set = bodyWithQualityAndAffix(hero);
    addEquipAttr(hero, set, options.noDust);
    addCodexAndPets(set, options);
    addPerks(hero, set);
    addSigils(hero, set);
    addArtifact(hero, set);
    finalize(set, {}, true);
    return set;
}

void addPropConvert(AttrSet& set, const Row& levelRow, const std::vector<Row>& suitRows, const Cards& cards,
                    const std::vector<Row>& dustLimitRows) {
    // Derives on a copy: conversions read derived values, while `set` keeps its raw ones and
    // receives only the sums. An empty `levelRow` falls back to getAttrLevel().
    AttrSet derived = set;
    derive(derived, levelRow ? levelRow : getAttrLevel());

    AttrSet sums;
    for (const Row& suit : suitRows) collectConversions(suit, derived, sums);
    for (const CardRef& card : cards) {
        if (const Row kind = InfoCard::getKind(*card)) collectConversions(kind, derived, sums, card->star.get());
    }
    for (const Row& limit : dustLimitRows) collectConversions(limit, derived, sums);
    set.add(sums);
}

// Works on a copy, so the caller's hero keeps its id while the returned one has none.
heroInfo detached(const heroInfo& hero) {
    heroInfo copy = hero;
    copy.id.clear();
    copy.equips.edit();
    copy.cards.edit();
    copy.sigils.edit();
    return copy;
}

}

/*
 * Values what a hero wears besides equipment: cards, sigils and artifacts. The valuations return
 * sets of their own, and addCardAttr alone writes to the hero's running set. Some parts count only
 * for a matching wearer, which is why the sigil and artifact functions also take the hero.
 */
#include "model/artifact/info_artifact.h"
#include "model/attr/attr_steps.h"
#include "model/card/info_card.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/random.h"

namespace CombatAttr {

// Returns the cards found, in position order without gaps, so that addPropConvert can read their
// conversions.
Cards addCardAttr(const proto::heroInfo& hero, AttrSet& set) {
    Cards cards;
    for (int pos = 1; pos <= GameConfig::max_card; ++pos) {
        const CardRef card = InfoCard::getCardOnHero(hero, pos);
        if (!card) continue;
        set.addWherePresent(getCardAttr(*card));
        set.addWherePresent(getCardExtra(*card));
        cards.push_back(card);
    }
    return cards;
}

AttrSet getCardAttr(const proto::cardInfo& card) {
    const Row kind = InfoCard::getKind(card);
    const Row base = InfoCard::getBase(card);
    AttrSet set;
    for (int n = 1; kind && kind.has({"attr_", n}); ++n) {
        const AttrId attr = kind.text({"attr_", n});
        // Feeds a percentage and a flat part. With growth_1 = 40 and a card growth of 500 it is
        // 20. An attr_ratio of 250 then adds 5 to the percent attribute, and base_attr_1 = 3 with
        // a base_attr_ratio of 2 adds 120 to the attribute itself.
        const double growth = kind.number({"growth_", n}) * card.growth.get(n) / 1000;
        if (const AttrRule* rule = findRule(attr); rule && rule->percent) {
            set.add(*rule->percent, growth * base.number("attr_ratio") / 1000);
        }
        if (kind.isSet({"base_attr_", n})) {
            set.add(attr, kind.number({"base_attr_", n}) * growth * base.number("base_attr_ratio"));
        }
    }
    return set;
}

AttrSet getCardExtra(const proto::cardInfo& card) {
    const Row kind = InfoCard::getKind(card);
    if (!kind) return {};
    AttrSet set;
    for (const auto& [attr, byStar] : attrCells(kind, "extra_attr_", "extra_value_", Until::EitherEmpty)) {
        set.add(attr, valueAtStar(byStar, card.star));
    }
    return set;
}

SigilAttr getSigilAttr(const proto::sigilInfo& sigil, const proto::heroInfo* hero) {
    const Row kind = CsvParser::getCsvData("sigil", sigil.base_id);
    if (!kind) return {};
    const Row level = CsvParser::findCsvData("sigil_base_num", sigil.level);
    const Row quality = CsvParser::findCsvData("sigil_quality", sigil.quality);
    // Without both rows nothing can be scaled, so the attributes are only named and the result is
    // marked as undrawn.
    if (!level || !quality) {
        SigilAttr undrawn{.isDrawn = false};
        for (const AttrCell& cell : attrCells(kind, "attr_", "value_")) undrawn.unvalued.push_back(cell.attr);
        return undrawn;
    }
    // The same ratio column is read from both rows, and both multiply: 10 with 1.5 and 2 gives 30.
    const auto scaled = [&](double value, const Column& ratio) {
        return value * level.number(ratio) * quality.number(ratio);
    };

    SigilAttr result{.isEchoActive = InfoSigil::checkEcho(sigil, hero)};
    Random random(sigil.ran);
    // The base attributes share one generator, so column order decides the rolls. Affixes and echo
    // carry their own seeds and don't move it.
    for (const auto& [attr, range] : attrCells(kind, "attr_", "value_")) {
        result.base.push_back({attr, scaled(drawValue(range, random), "attr_ratio")});
    }
    for (int i = 1; i <= GameConfig::sigil_affix_max; ++i) {
        if (sigil.prefix[i] == 0) continue;
        const Row affix = CsvParser::getCsvData("sigil_affix", sigil.prefix[i]);
        const double value = valueAtSeed(affix["attr_value"], sigil.preran[i]);
        // The slot number picks the ratio column, so an empty slot doesn't shift those after it.
        result.affixes.push_back({affix.text("attr"), scaled(value, {"affix_ratio_", i})});
    }
    if (sigil.echo != 0) {
        const Row echo = CsvParser::getCsvData("sigil_echo", sigil.echo);
        result.echo.push_back({echo.text("attr"), valueAtSeed(echo["attr_value"], sigil.echo_ran)});
    }

    const auto count = [&](const std::vector<AttrValue>& entries) {
        for (const auto& [attr, value] : entries) result.attrs.add(attr, value);
    };
    count(result.base);
    count(result.affixes);
    // The echo is listed whenever the sigil has one, but counts only while active.
    if (result.isEchoActive) count(result.echo);
    return result;
}

ArtifactAttr getArtifactAttr(const proto::artifactInfo& artifact, const proto::heroInfo* hero) {
    ArtifactAttr result;
    for (const auto& [attr, value] : InfoArtifact::getAttrs(artifact)) result.attrs.add(attr, value);
    const Row star = InfoArtifact::getStarCSV(artifact);
    if (!hero || !star) return result;

    // A wearer whose skill doesn't match gets `dmgadd` in place of the star row's attributes.
    // `matchingStar` stays empty, which keeps addArtifactModifiers from changing a skill.
    if (!InfoArtifact::checkHeroSkill(artifact, hero)) {
        result.attrs.add("dmgadd", star.number("unactivated_dmgadd"));
        return result;
    }
    result.attrs.add(attrColumns(star, "attr_", "attr_value_"));
    for (const auto& [attr, perLevel] : attrCells(star, "extra_attr_", "extra_attr_add_level_")) {
        result.attrs.add(attr, perLevel.number() * artifact.level);
    }
    result.matchingStar = star;
    return result;
}

}

/*
 * Works out how a piece is shown: its name, colour, quality, look and score. Most answers start
 * from its "equip" row, with fields of the piece itself adding to or replacing what the row says.
 * Scores are computed on each call, except between `buffScoreStart` and `buffScoreOver`, when
 * `getScore` keeps them in `scores`.
 */
#include "model/attr/combat_attr.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/style.h"

namespace InfoEquip {
namespace {

/// Present while the score window is open.
std::optional<std::map<EquipId, std::int64_t>> scores;

/// A kind's name begins a sentence, as "Iron sword"; after a prefix it goes on in lower case, as "Keen iron sword".
std::string afterPrefix(std::string name) {
    // Only the letters A to Z change; a name that starts with any other byte, such as a Chinese
    // one, passes through as it is.
    if (!name.empty() && name.front() >= 'A' && name.front() <= 'Z')
        name.front() = static_cast<char>(name.front() - 'A' + 'a');
    return name;
}

std::string nameWithAffixes(const equipInfo& piece, const std::string& name) {
    const Row prefix = CsvParser::findCsvData("affix", piece.best_prefix);
    const Row suffix = CsvParser::findCsvData("affix", piece.best_suffix);
    // The arguments keep one order, name, prefix, suffix, and the pattern places them, so a
    // translated pattern can order them differently.
    if (prefix && suffix)
        return StringUtil::replace(getSrcText("{3}之{2}的{1}"), afterPrefix(name), prefix["name"], suffix["name"]);
    if (prefix) return StringUtil::replace(getSrcText("{2}的{1}"), afterPrefix(name), prefix["name"]);
    // Nothing of a prefix goes before the name here, so it keeps its capital.
    if (suffix) return StringUtil::replace(getSrcText("{2}之{1}"), name, suffix["name"]);
    return name;
}

std::int64_t computeScore(const equipInfo& piece, bool noEnhance, const ValueModify& valueModify) {
    const AttrSet attrs = CombatAttr::getEquipAttr(piece, {.noEnhance = noEnhance}).attrs;
    if (!valueModify) return CombatAttr::getGearScore(attrs);
    // The caller's function takes the attribute by name, so the id is turned into its name for
    // each term.
    return CombatAttr::getGearScore(attrs, [&](AttrId attr, double term) { return valueModify(attr.name(), term); });
}

}

Row getRow(const equipInfo& piece) {
    return CsvParser::getCsvData("equip", piece.base_id);
}

NameDisplay getNameDisplay(const equipInfo& piece) {
    const Row equip = getRow(piece);
    const std::string name = equip.text("name");
    // A suit piece goes by its plain name, whatever affixes it has.
    return {equip.isSet("suit_id") ? name : nameWithAffixes(piece, name), getQualityColor(piece),
            static_cast<int>(piece.quality)};
}

engine::Color getQualityColor(const equipInfo& piece) {
    // The order decides: a dust piece that is also of a suit gets the dust colour.
    if (piece.dust_id > 0) return Style::fontDust;
    if (getRow(piece).isSet("suit_id")) return Style::fontSuit;
    return InfoHero::getQualityColor(getQuality(piece));
}

int getQuality(const equipInfo& piece) {
    const Row equip = getRow(piece);
    // An avatar piece takes its quality from the table, not from the piece.
    return equip.integer("is_avatar") == 1 ? equip.integer("quality_min") : *piece.quality;
}

int getQualityExcellent(const equipInfo& piece) {
    // Quality 4 with an `excellent` of 1 gives 5.
    return getQuality(piece) + piece.excellent;
}

std::string getClassDesc(int baseID) {
    return CsvParser::getCsvData("equip_class", CsvParser::getCsvData("equip", baseID)["class"]).text("name");
}

bool hasSuitExcellent(const equipInfo& piece) {
    // Tested first, so that no row is looked up for a piece with 0.
    return piece.excellent != 0 &&
           CsvParser::getCsvData("equip_excellent", piece.excellent).integer("suit_excellent") == 1;
}

int getGemAt(const equipInfo& piece, int index) {
    return piece.gem.get(index);
}

std::optional<Avatar> getAvatar(const equipInfo& piece) {
    // An illusion replaces the look of the piece's own row.
    const Row look = CsvParser::getCsvData("equip", piece.illusion != 0 ? piece.illusion : piece.base_id);
    if (!look || !look.isSet("avatar")) return std::nullopt;
    return Avatar{look.text("avatar"), look.text("avatar_id")};
}

std::int64_t getScore(const equipInfo& piece, bool noEnhance, const ValueModify& valueModify) {
    // Pieces with id 0 are not kept, as they would all share one key.
    if (!scores || piece.id == 0) return computeScore(piece, noEnhance, valueModify);
    // The key is the id alone, so while scores are kept, a piece's first score answers later calls
    // whatever their other arguments.
    if (const auto known = scores->find(piece.id); known != scores->end()) return known->second;
    const std::int64_t score = computeScore(piece, noEnhance, valueModify);
    scores->emplace(piece.id, score);
    return score;
}

void buffScoreStart() {
    // Starting again while open drops the scores kept so far.
    scores.emplace();
}

void buffScoreOver() {
    scores.reset();
}

}

/*
 * Turns the affix ids and seeds of a piece into lines of text with their rolled numbers, and works
 * out the range an affix can reach. `getAffixList` makes a line per filled slot, and each tag in
 * the affix's text goes through `replaceAttrDesc`. The piece holds seeds and not values, so each
 * call rolls again from the seed. `getAffixMinMax` uses the same scale and quality ratio, but
 * takes the ends of the range in place of a roll.
 */
#include "model/equip/info_equip.h"
#include "rules/gear_loot.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <cmath>

namespace InfoEquip {
namespace {

/// A value tag is its kind and a number, which is also that of the column that names its attribute.
struct ValueKind {
    std::string_view tag;
    std::string_view attrColumn;
    std::string_view scaleSheet;

    // The sheet has a row per level and a column per attribute.
    double scale(int level, const std::string& attr) const {
        return CsvParser::getCsvData(scaleSheet, level).number(attr);
    }
};

// The length of both tags in `kValueKinds`. `kindOf` and `attrOf` cut there, so a new kind needs a
// tag of the same length.
constexpr std::size_t kKindLength = 10;
constexpr std::array<ValueKind, 2> kValueKinds{{
    {"add_value_", "attr_add_", "affix_add_level"},
    {"mul_value_", "attr_mul_", "affix_mul_level"},
}};
// One above the highest seed, so that a seed from 0 to `kMaxSeed` divided by it stays below 1.
// Being a double, it also keeps that division from being an integer one.
constexpr double kSeedRange = Loot::kMaxSeed + 1;

/// Null for a tag that is no value tag.
const ValueKind* kindOf(std::string_view tag) {
    const auto found = std::ranges::find(kValueKinds, tag.substr(0, kKindLength), &ValueKind::tag);
    return found != kValueKinds.end() ? &*found : nullptr;
}

Cell attrOf(const Row& affix, const ValueKind& kind, std::string_view tag) {
    // "add_value_2" reads the column "attr_add_2". The tag must have passed `kindOf`, which makes
    // it long enough to cut.
    return affix[fmt::format("{}{}", kind.attrColumn, tag.substr(kKindLength))];
}

/// Calls `fill` for each tag of the affix's text, in order, and returns the text with what it gave.
std::string fillTags(const Row& affix, const Callback<std::optional<std::string>(const std::string& tag)>& fill) {
    const auto transform = [&](const std::string&, bool, const std::string& tag) { return fill(tag); };
    return StringUtil::replaceTag(affix.text("desc"), transform, {});
}

AffixLine lineOf(const equipInfo& piece, const Row& affix, int pos, int index) {
    const int seed = pos == Loot::kPrefix ? piece.preran[index] : piece.sufran[index];
    // One generator serves the whole line, so a rolled value depends on how many value tags were
    // drawn before it.
    Random random(seed);
    AffixLine line{.pos = pos, .index = index, .data = affix};
    line.equipQuality = piece.quality;
    line.equipLevel = piece.level;
    line.desc = fillTags(affix, [&](const std::string& tag) {
        // Overwritten at each tag: after the text is done, `value` is what the last tag gave.
        line.value = replaceAttrDesc(tag, random, affix, piece, seed, affix.integer("decimal_len"));
        return line.value ? std::optional(numberText(*line.value)) : std::nullopt;
    });
    return line;
}

}

std::vector<AffixLine> getAffixList(const equipInfo& piece) {
    std::vector<AffixLine> lines;
    for (const int pos : {Loot::kPrefix, Loot::kSuffix}) {
        for (int index = 1; index <= GameConfig::equip_affix_max; ++index) {
            const int id = pos == Loot::kPrefix ? piece.prefix[index] : piece.suffix[index];
            // 0 marks an empty slot. Slots count from 1, and a line keeps its slot number even
            // when earlier slots are empty.
            if (id == 0) continue;
            if (const Row affix = CsvParser::getCsvData("affix", id)) lines.push_back(lineOf(piece, affix, pos, index));
        }
    }
    return lines;
}

std::optional<double> replaceAttrDesc(std::string_view tag, Random& random, const Row& affixData,
                                      const equipInfo& piece, int seed, int floatNum) {
    const ValueKind* kind = kindOf(tag);
    const Cell attr = kind ? attrOf(affixData, *kind, tag) : Cell();
    // Returns before any draw, so a plain tag does not shift the rolls of the tags after it.
    if (!attr.isSet()) return std::nullopt;

    const Row quality = CsvParser::getCsvData("affix_gen", affixData["quality"]);
    const Cell range = quality["affix_attr_range"];
    // An excellent piece uses the seed itself as a fraction and leaves the generator alone, so all
    // value tags of its line share that fraction.
    const auto roll = piece.excellent != 0 ? SheetUtil::getLinearNumber(range, seed / kSeedRange)
                                           : SheetUtil::getNumber(range, random);
    // With a scale of 50, a roll of 1.2 and a ratio of 80 this is 50 * 1.2 * 80 / 100 = 48. A
    // missing roll counts as 0.
    const double value =
        kind->scale(piece.level, attr.text()) * roll.value_or(0) * quality.number("affix_quality_ratio") / 100;
    // Whole numbers round up, 12.1 to 13; with decimals the nearest is taken, so at one decimal
    // 12.36 gives floor(123.6 + 0.5) / 10 = 12.4.
    if (floatNum == 0) return std::ceil(value);
    const double shift = std::pow(10, floatNum);
    return std::floor(value * shift + 0.5) / shift;
}

const MainAttr& getAffixMainAttr(const Row& affixData) {
    // Filled once per affix and kept for the whole run. Entries of a map stay in place as others
    // are added, so the returned reference remains valid.
    static std::map<int, MainAttr> cache;
    const auto [entry, isNew] = cache.try_emplace(affixData.id());
    MainAttr& main = entry->second;
    if (isNew) {
        // Run only to visit the tags; the text it returns is dropped. A later tag overwrites the
        // kind of an earlier one.
        fillTags(affixData, [&](const std::string& tag) {
            main.kind = tag.substr(0, kKindLength);
            if (const ValueKind* kind = kindOf(tag)) main.attr = attrOf(affixData, *kind, tag).text();
            return std::nullopt;
        });
    }
    return main;
}

AffixRange getAffixMinMax(int level, int affixID) {
    const MainAttr& main = getAffixMainAttr(CsvParser::getCsvData("affix", affixID));
    const ValueKind* kind = kindOf(main.kind);
    if (!kind) return {};

    const auto bound = [&](int quality, double SheetUtil::Bounds::* end) {
        const Row row = CsvParser::getCsvData("affix_gen", quality);
        const double roll = SheetUtil::getMinMax(row["affix_attr_range"]).value().*end;
        return std::ceil(roll * kind->scale(level, main.attr) * row.number("affix_quality_ratio") / 100);
    };
    // From the lowest roll at quality 0 to the highest roll at the top quality, both rounded up to
    // whole numbers.
    return {bound(0, &SheetUtil::Bounds::min),
            bound(CsvParser::getMaxID("affix_gen").value(), &SheetUtil::Bounds::max)};
}

}

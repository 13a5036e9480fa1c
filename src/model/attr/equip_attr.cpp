/*
 * Works out what one piece of gear gives, from base rolls through special attributes, affixes,
 * gems, enhancement and dust. Building a Valuation does the whole sum in its constructor, and each
 * step leaves state that later ones read: the gem multipliers and boost of the dust slots, and the
 * base values that enhancement and dust scale. getEquipAttr then takes the totals, while
 * getEquipDisplay also splits the shown values by where they come from.
 */
#include "model/attr/attr_steps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <cmath>

namespace CombatAttr {
namespace {

constexpr int kGemClasses = 2;

/// What the affixes of a piece add to each attribute, and by how many percent they multiply it.
struct AffixParts {
    AttrSet add;
    AttrSet multiply;
};

/// Values one piece. Beside the set that counts it keeps the one that is shown, which has only the piece's own base
/// and special attributes.
class Valuation {
public:
    // The order of steps decides the figures. Dust slots come first because their rows set the gem
    // multipliers and add attributes that the affixes then multiply. Gems, enhancement and the
    // dust boost come after the affixes and so are not multiplied. A piece without a sheet row
    // stays empty.
    Valuation(const proto::equipInfo& piece, const EquipOptions& options)
        : piece_(piece), options_(options), random_(piece.ran) {
        const Row kind = CsvParser::getCsvData("equip", piece.base_id);
        if (!kind) return;
        const bool isDust = piece.dust_id > 0;
        if (isDust && !options.noDust) readDustSlots();
        addBase(kind);
        if (isDust) {
            addDustSpecial();
        } else {
            addSpecials(kind);
        }
        // Taken after the specials and before the affixes, so that display() can tell the base
        // part from what is added later.
        shownBase_ = shown_;
        addAffixes();
        if (!options.noEnhance) {
            addGems();
            addEnhancement();
        }
        addDustBoost();
    }

    EquipAttr value() && { return std::move(result_); }

    EquipDisplay display() && {
        for (const auto& [attr, value] : inDisplayOrder(shown_)) {
            // What no other source accounts for is the affixes' part: 160 shown with 100 base, 25
            // enhancement and 10 dust leaves 25.
            const double affixUp = value - shownBase_[attr] - enhanceUp_[attr] - dustUp_[attr];
            result_.list.push_back(
                {attr, value, shownBase_[attr], enhanceUp_[attr], dustUp_[attr], affixUp, specials_.has(attr)});
        }
        // Stable, so special attributes go last and both groups keep the display order.
        std::ranges::stable_sort(result_.list, {}, &EquipDisplay::Entry::isSpecial);

        result_.mainAttrs = baseValues_;
        for (const auto& [attr, share] : enhanceUp_.entries()) {
            const auto first = std::ranges::find(baseValues_, attr, &AttrValue::attr);
            result_.enhancements.push_back({attr, share, static_cast<int>(first - baseValues_.begin()) + 1});
            lastMainEntry(attr).value += share;
        }
        std::ranges::sort(result_.enhancements, {}, &EquipDisplay::Enhancement::index);
        for (const auto& [attr, share] : dustUp_.entries()) lastMainEntry(attr).value += share;
        return std::move(result_);
    }

private:
    // Picks the last entry of an attribute, so a share summed over repeated entries is credited
    // once. The attribute must be in `mainAttrs`; both uses pass attributes that came from
    // `baseValues_`.
    AttrValue& lastMainEntry(AttrId attr) {
        return *std::ranges::find(result_.mainAttrs.rbegin(), result_.mainAttrs.rend(), attr, &AttrValue::attr);
    }

    // For amounts that both count and show. Dust limit rows, dust specials and gems go to
    // `result_.attrs` alone.
    void addShown(AttrId attr, double amount) {
        result_.attrs.add(attr, amount);
        shown_.add(attr, amount);
    }

    /// An excellent piece takes no draws: its seed is the point in every range.
    double roll(const Cell& range, double seed, Random& random) const {
        return piece_.excellent != 0 ? valueAtSeed(range, seed) : drawValue(range, random);
    }

    // Swaps the roll for an end of its range, the minimum winning if both options are set. The
    // roll is already made by then, so a preview moves the generator just as a normal valuation
    // does. Affix rolls don't pass through here.
    double previewed(const Cell& range, double rolled) const {
        if (!options_.isMin && !options_.isMax) return rolled;
        const SheetUtil::Bounds bounds = SheetUtil::getMinMax(range).value_or(SheetUtil::Bounds());
        return options_.isMin ? bounds.min : bounds.max;
    }

    double rawValue(const Cell& range) { return previewed(range, roll(range, piece_.ran, random_)); }

    // Records each filled slot even out of season, but lets it add to the figures in season only.
    void readDustSlots() {
        const bool inSeason = InfoDungeon::checkInDust();
        for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
            const int id = piece_.dust_id_[index];
            if (id == 0) continue;
            const int level = piece_.dust_level[index];
            const Row limit = InfoEquip::getDustLimitAttr(piece_, index);
            result_.dustSlots.push_back({id, index, level, limit});
            if (!inSeason) continue;

            const Row dust = CsvParser::getCsvData("dust_attr", id);
            // Level 1 gives the base value alone. With base 50 and growth 10, level 3 adds 50 + 10
            // * 2 = 70.
            dustBoost_ += dust.number("attr_base_value") + dust.number("attr_growth_value") * std::max(0, level - 1);
            if (limit) addDustLimit(limit);
        }
    }

    void addDustLimit(const Row& limit) {
        result_.attrs.add(attrColumns(limit, "attr_", "value_", Until::NoAttribute));
        result_.dustLimitRows.push_back(limit);
        for (int gemClass = 1; gemClass <= kGemClasses; ++gemClass) {
            const double bonus = limit.number(fmt::format("gem{}_add", gemClass));
            // A multiplier starts at 1 and the bonuses of several slots add up: 0.25 and 0.5 give
            // 1.75.
            if (bonus != 0) result_.gemMultipliers.try_emplace(gemClass, 1).first->second += bonus;
        }
    }

    void addBase(const Row& kind) {
        for (const auto& [attr, range] : attrCells(kind, "attr_", "value_", Until::NoAttribute)) {
            const double qualityRatio = CsvParser::getCsvData("affix_gen", piece_.quality).number("attr_ratio");
            const double levelRatio = CsvParser::getCsvData("equip_base_num", piece_.level).number("attr_ratio");
            // A roll of 50 with a quality ratio of 1.5 and a level ratio of 130 gives floor(97.5)
            // = 97. Enhancement and the dust boost later scale this floored value.
            const double value = std::floor(rawValue(range) * qualityRatio * levelRatio / 100);
            baseValues_.push_back({attr, value});
            addShown(attr, value);
        }
    }

    void addDustSpecial() {
        if (piece_.dust_sp_attr == 0) return;
        const Row special = CsvParser::getCsvData("dust_sp_attr", piece_.dust_sp_attr);
        Random random(piece_.dust_sp_ran);
        const double value = previewed(special["value"], drawValue(special["value"], random));
        result_.dustSpecial = AttrValue{special.text("attr"), value};
        result_.attrs.add(result_.dustSpecial->attr, value);
    }

    void addSpecials(const Row& kind) {
        for (const auto& [attr, range] : attrCells(kind, "special_attr_", "special_value_", Until::NoAttribute)) {
            const double value = std::floor(rawValue(range) / 100);
            specials_.add(attr, value);
            addShown(attr, value);
        }
    }

    // Rolls the added columns first and the multiplied ones second, from one generator, so
    // swapping the two calls would change the rolls of an ordinary piece. A slot without a known
    // affix adds nothing.
    void collectAffix(std::int64_t id, double seed, AffixParts& parts) const {
        const Row affix = CsvParser::findCsvData("affix", id);
        if (!affix) return;
        const Row grade = CsvParser::getCsvData("affix_gen", affix["quality"]);
        Random random(seed);
        const auto collect = [&](std::string_view columns, std::string_view levelSheet, AttrSet& part) {
            for (const Cell& cell : SheetUtil::getColumnValueList(affix, columns)) {
                const std::string attr = cell.text();
                const double factor = CsvParser::getCsvData(levelSheet, piece_.level).number(attr);
                const double rolled = roll(grade["affix_attr_range"], seed, random);
                part.add(attr, factor * rolled * grade.number("affix_quality_ratio") / 100);
            }
        };
        collect("attr_add_", "affix_add_level", parts.add);
        collect("attr_mul_", "affix_mul_level", parts.multiply);
    }

    // The percentages of all affixes are summed before they are applied, and flat amounts come
    // after, so those are not multiplied. 100 with 10% and 15% becomes 125, then 7.5 more gives
    // ceil(132.5) = 133. A flat amount can bring a new attribute into the counted set, but not
    // into the shown one.
    void addAffixes() {
        AffixParts parts;
        for (int i = 1; i <= GameConfig::equip_affix_max; ++i) collectAffix(piece_.prefix[i], piece_.preran[i], parts);
        for (int i = 1; i <= GameConfig::equip_affix_max; ++i) collectAffix(piece_.suffix[i], piece_.sufran[i], parts);

        AttrSet& set = result_.attrs;
        for (const auto& [attr, percent] : parts.multiply.entries()) {
            if (set.has(attr)) set.set(attr, std::ceil(set[attr] * (1 + percent / 100)));
            if (shown_.has(attr)) shown_.set(attr, std::ceil(shown_[attr] * (1 + percent / 100)));
        }
        for (const auto& [attr, amount] : parts.add.entries()) {
            set.set(attr, std::ceil(set[attr] + amount));
            if (shown_.has(attr)) shown_.set(attr, std::ceil(shown_[attr] + amount));
        }
    }

    void addGems() {
        for (int socket = 1; socket <= GameConfig::equip_gem_max; ++socket) {
            if (piece_.gem[socket] == 0) continue;
            const Row item = CsvParser::getCsvData("item", piece_.gem[socket]);
            const Row gem = CsvParser::getCsvData("gem", item["use_value1"]);
            // A gem class that no dust limit raised counts at 1.
            const auto raised = result_.gemMultipliers.find(gem.integer("class"));
            const double multiplier = raised != result_.gemMultipliers.end() ? raised->second : 1;
            for (const auto& [attr, value] : attrCells(gem, "attr_", "value_", Until::NoAttribute)) {
                result_.attrs.add(attr, value.number() * multiplier);
            }
        }
    }

    void addEnhancement() {
        if (piece_.enhance_level <= 0) return;
        const double ratio = CsvParser::getCsvData("enhance_base_num", piece_.enhance_level).number("attr_ratio");
        for (const auto& [attr, value] : baseValues_) {
            // Only the gain, as the base value is counted already: ratio 1.25 on 90 gives
            // floor(112.5 - 90) = 22.
            const double share = std::floor(ratio * value - value);
            enhanceUp_.add(attr, share);
            addShown(attr, share);
        }
    }

    void addDustBoost() {
        if (dustBoost_ <= 0) return;
        for (const auto& [attr, value] : baseValues_) {
            // A boost of 70 on a base value of 200 adds 14. The enhancement's share is not scaled.
            const double share = std::floor(value * dustBoost_ / 1000);
            dustUp_.add(attr, share);
            addShown(attr, share);
        }
    }

    // Held by reference, as are the options, so both must outlive the Valuation.
    const proto::equipInfo& piece_;
    const EquipOptions& options_;
    /// Of the base and special attributes.
    Random random_;

    EquipDisplay result_;
    std::vector<AttrValue> baseValues_;
    /// In thousandths of the base values.
    double dustBoost_ = 0;

    AttrSet shown_;
    AttrSet shownBase_;
    AttrSet specials_;
    AttrSet enhanceUp_;
    AttrSet dustUp_;
};

}

EquipAttr getEquipAttr(const proto::equipInfo& piece, const EquipOptions& options) {
    return Valuation(piece, options).value();
}

EquipDisplay getEquipDisplay(const proto::equipInfo& piece, const EquipOptions& options) {
    return Valuation(piece, options).display();
}

}

/*
 * Turns a piece of equipment into the flat list of rows that describes it, from top to bottom.
 * ofPiece states the values that a piece has, and ofSample states the ranges and placeholders for
 * one whose values are not settled. Both start with an empty list and hand it by reference to the
 * helpers, which append their rows or nothing, so the order of the calls is the order of the rows.
 * The wearer may be null: the set rows then count nothing as worn, and the full enhancement rows
 * are left out.
 */
#include "model/attr/combat_attr.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/params/info_params.h"
#include "proto/hero.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/sheet_util.h"
#include "view/equip/list_equip_attr.h"

#include <algorithm>
#include <cmath>

namespace EquipAttrRows {
namespace {

using enum EquipAttrRow::Kind;
using CombatAttr::EquipDisplay;
using proto::equipInfo;

constexpr int kMainPositions = 4;
constexpr int kUnknownAffixes = 4;
/// By the `type` of "equip_excellent", from 1.
constexpr std::array kExcellenceTitles{"荒古装备", "传奇装备", "荒古传奇装备"};

// Fills only the colour of the style. A caller that needs another field sets it on `rows.back()`
// straight after, as addDust does with the level.
void add(Rows& rows, EquipAttrRow::Kind kind, std::string text, engine::Color color) {
    rows.push_back({kind, std::move(text), {.color = color}});
}

std::string coloured(const std::string& text, engine::Color color) {
    return fmt::format("[color={}]{}[/color]", ColorUtil::getUbb(color), text);
}

// The plus goes before positive values only, so zero stands without a sign.
std::string signedValue(double value, engine::Color color) {
    return coloured((value > 0 ? "+" : "") + numberText(value), color);
}

void addExcellence(Rows& rows, const equipInfo& piece) {
    if (piece.excellent == 0) return;
    const int type = CsvParser::getCsvData("equip_excellent", piece.excellent).integer("type");
    // The column counts from 1 and the array from 0, so type 2 reads index 1. A type outside the
    // array adds no row.
    if (type >= 1 && type <= std::ssize(kExcellenceTitles))
        rows.push_back({kExcellence, getSrcText(kExcellenceTitles[type - 1])});
}

void addValues(Rows& rows, const EquipDisplay& display) {
    for (const auto& entry : display.list) {
        std::string shares;
        if (entry.affixUp != 0) shares += signedValue(entry.affixUp, Style::fontMagic);
        // The blank is put in only when an affix share stands before it, so that a lone
        // enhancement share does not begin with one.
        if (entry.enhanceUp != 0)
            shares += (shares.empty() ? "" : " ") + signedValue(entry.enhanceUp, Style::fontEnhance);
        if (entry.dustUp != 0) shares += signedValue(entry.dustUp, Style::fontDust);
        rows.push_back({.type = kValue,
                        .text = CombatAttr::getAttrDesc(entry.attr, signedValue(entry.value, Style::font3)),
                        .addText = shares});
    }
    if (const auto& special = display.dustSpecial)
        rows.push_back(
            {kDustSpecial, CombatAttr::getAttrDesc(special->attr, signedValue(special->value, Style::fontSuit))});
}

void addSockets(Rows& rows, const equipInfo& piece, const EquipDisplay& display) {
    // Sockets count from 1, and one without a gem gets its row too. The row carries the gem's id,
    // which the detail panel opens on a tap unless it is 0.
    for (int socket = 1; socket <= piece.slot; ++socket) {
        rows.push_back({.type = kSocket,
                        .style = {.color = Style::fontGem},
                        .itemID = InfoEquip::getGemAt(piece, socket),
                        .dustGemMap = display.gemMultipliers});
    }
}

void addLook(Rows& rows, const equipInfo& piece) {
    if (piece.illusion != 0)
        add(rows, kLook, CsvParser::getCsvData("equip", piece.illusion).text("name"), Style::fontIllusion);
}

void addDust(Rows& rows, const EquipDisplay& display) {
    for (const auto& slot : display.dustSlots) {
        // Being in the dust or not changes only the colours here: the rows are added either way.
        const bool isActive = InfoDungeon::checkInDust();
        const engine::Color bonusColor = isActive ? Style::fontDustAttr : Style::dustDisabled;
        const Row attr = CsvParser::getCsvData("dust_attr", slot.id);
        add(rows, kDust, attr.text("name"), isActive ? Style::fontDust : Style::dustDisabled);
        // Must come before the next add, or the level would land on the row of the base bonus or
        // the limit.
        rows.back().level = slot.level;
        // The base value holds for level 1, and growth counts from level 2. With base 50, growth
        // 10 and level 3 this gives 50 + 10 * 2 = 70, shown as +7%. The max keeps level 0 at the
        // base value instead of one growth step below it.
        const double permille =
            attr.number("attr_base_value") + attr.number("attr_growth_value") * std::max(0, slot.level - 1);
        if (permille > 0)
            add(rows, kDustBase, StringUtil::replace(getSrcText("基础属性+{1}%"), permille / 10), bonusColor);
        if (slot.limit) add(rows, kWrapped, slot.limit.text("attr_desc"), bonusColor);
    }
}

/// The two kinds of set: what names one on a piece, how it is counted, and its source texts.
struct SetKind {
    const char* column;
    int (*count)(const proto::heroInfo&, int suitId);
    // Gives an empty row for a count that has no bonus, and addSet skips it.
    Row (*bonus)(int suitId, int count, bool isDisplay);
    const char* header;
    const char* prefix;
};

constexpr SetKind kSuit{"suit_id", CombatAttr::getSuitNum, CombatAttr::getSuitLevel, "套装 ({1}/{2})", "套装#count"};
constexpr SetKind kExcellentSuit{"suit_excellent_id", CombatAttr::getSuitExcellentNum,
                                 CombatAttr::getSuitExcellentLevel, "荒传效果 ({1}/{2})", "荒传"};

// Lists the bonuses of the whole set, reached or not, and lights those that the worn count covers.
// For a set of 4 with bonuses at 2 and 4 and 3 pieces worn, the header says 3/4, the row for 2 is
// lit and the row for 4 stays plain.
void addSet(Rows& rows, const SetKind& kind, const Row& equip, const HeroRef& wearer) {
    if (!equip.isSet(kind.column)) return;
    const Row suit = CsvParser::getCsvData("suit", equip[kind.column]);
    const int worn = wearer ? kind.count(*wearer, suit.id()) : 0;
    const int most = suit.integer("suit_max");
    add(rows, kHeader, suit.text("name") + StringUtil::replace(getSrcText(kind.header), worn, most), Style::fontSuit);
    for (int count = 1; count <= most; ++count) {
        const Row bonus = kind.bonus(suit.id(), count, true);
        if (!bonus) continue;
        add(rows, kWrapped,
            fmt::format("{}{}{}{}", getSrcText(kind.prefix), count, getSrcText("："), bonus.text("desc")),
            count <= worn ? Style::fontSuitLevel : Style::font1);
    }
}

// The weakest position decides: levels 10, 12, 9 and 15 give 9. One position without a piece makes
// the result 0, whatever the others have.
int lowestEnhanceLevel(const proto::heroInfo& hero) {
    int lowest = std::numeric_limits<int>::max();
    for (int position = 1; position <= kMainPositions; ++position) {
        const EquipRef piece = InfoEquip::getEquipOnHero(hero, position);
        if (!piece) return 0;
        lowest = std::min<int>(lowest, piece->enhance_level);
    }
    return lowest;
}

// The values come back under the names "attr" and "value", which addFullEnhancement reads.
std::vector<Row> enhanceBonuses(int level) {
    return SheetUtil::getColumnList(CsvParser::getCsvData("enhance_base_num", level),
                                    {"enhance_attr_", "enhance_value_"}, {"attr", "value"});
}

// Shows the bonus reached by the lowest level among the main positions. If that level has none,
// the next step's bonuses stand in as a preview in the plain colour, and if there is no next step
// either, nothing is added.
void addFullEnhancement(Rows& rows, const HeroRef& wearer) {
    if (!wearer || InfoBuilding::getBuildingLevel(InfoBuilding::TAG::FORGE).effective <= 0) return;
    const int level = lowestEnhanceLevel(*wearer);
    const auto [current, next] = CombatAttr::getEnhanceAttrLevel(level);
    auto bonuses = enhanceBonuses(level);
    // Has to be settled before the preview replaces the list, since a filled list no longer tells
    // whether the bonus is reached.
    const bool isActive = !bonuses.empty();
    if (!isActive && next) bonuses = enhanceBonuses(*next);
    if (bonuses.empty()) return;

    const char* header = "全面强化 (未激活) 下一级 ({2})";
    if (isActive) header = next ? "全面强化 ({1}) 下一级 ({2})" : "全面强化 ({1})";
    // The 0 for a missing next step never reaches the player: without one, either the bonuses were
    // empty and the method has returned, or the header chosen has no {2}.
    add(rows, kHeader, StringUtil::replace(getSrcText(header), current.value_or(0), next.value_or(0)), Style::fontSuit);
    for (const Row& bonus : bonuses) {
        add(rows, kWrapped, CombatAttr::getEnhanceDesc(AttrId(bonus.text("attr")), bonus["value"]),
            isActive ? Style::fontSuitLevel : Style::font1);
    }
}

// A cell that yields no bounds counts as 0 to 0.
SheetUtil::Bounds boundsOf(const Cell& cell) {
    return SheetUtil::getMinMax(cell).value_or(SheetUtil::Bounds{});
}

// The sheet's values are divided by 100 after scaling. Bounds of 1000 to 1500 with ratios 2 and 3
// give +60~90. Rounding down comes before the comparison, so 1000 to 1050 with ratios of 1 becomes
// 10 and 10 and is shown as a single +10.
void addRanges(Rows& rows, const Row& equip, SheetUtil::Names columns, double qualityRatio = 1, double levelRatio = 1) {
    for (const Row& attr : SheetUtil::getColumnList(equip, columns, {"attr", "value"})) {
        const auto bounds = boundsOf(attr["value"]);
        const double low = std::floor(bounds.min * qualityRatio * levelRatio / 100);
        const double high = std::floor(bounds.max * qualityRatio * levelRatio / 100);
        std::string range = coloured("+" + numberText(low), Style::font3);
        if (high != low) range += "~" + coloured(numberText(high), Style::font3);
        rows.push_back({kValue, CombatAttr::getAttrDesc(AttrId(attr.text("attr")), range)});
    }
}

// A number in "fixed_slot" wins over both ranges. Otherwise the piece and its quality each cap the
// other, end by end: 1~4 for the piece and 0~2 for the quality give 0~2. Where both ends meet, as
// with 2~2 and 2~3, the text for a fixed count is used.
std::string socketRange(const Row& equip, const Row& quality) {
    if (equip["fixed_slot"].isNumber()) return StringUtil::replace(getSrcText("固定嵌孔 {1}"), equip["fixed_slot"]);
    const auto ofPiece = boundsOf(equip["slot_max"]);
    const auto ofQuality = boundsOf(quality["slot_num"]);
    const double least = std::min(ofPiece.min, ofQuality.min);
    const double most = std::min(ofPiece.max, ofQuality.max);
    return least == most ? StringUtil::replace(getSrcText("固定嵌孔 {1}"), least)
                         : StringUtil::replace(getSrcText("随机嵌孔 {1}~{2}"), least, most);
}

}

Rows ofPiece(const equipInfo& piece, const HeroRef& wearer) {
    const Row equip = InfoEquip::getRow(piece);
    const EquipDisplay display = CombatAttr::getEquipDisplay(piece);
    Rows rows;
    addExcellence(rows, piece);
    addValues(rows, display);
    for (const auto& affix : InfoEquip::getAffixList(piece)) add(rows, kAffix, affix.desc, Style::fontMagic);
    addSockets(rows, piece, display);
    for (const auto& gain : display.enhancements)
        add(rows, kEnhance, CombatAttr::getEnhanceDesc(gain.attr, gain.value), Style::fontEnhance);
    addLook(rows, piece);
    addDust(rows, display);
    addSet(rows, kSuit, equip, wearer);
    // The second set needs both the parameter switched on and a piece that qualifies, whereas the
    // ordinary set depends only on the equip row.
    if (InfoParams::getValue("suit_excellent") == 1 && InfoEquip::hasSuitExcellent(piece))
        addSet(rows, kExcellentSuit, equip, wearer);
    // Left out for avatar pieces and for those that no hero is recorded on, even if a wearer was
    // passed in.
    if (equip.integer("is_avatar") != 1 && piece.hero_id != 0) addFullEnhancement(rows, wearer);
    return rows;
}

Rows ofSample(const equipInfo& piece, const HeroRef& wearer) {
    const Row equip = InfoEquip::getRow(piece);
    const Row quality = CsvParser::getCsvData("affix_gen", piece.quality);
    const Row level = CsvParser::getCsvData("equip_base_num", piece.level);
    Rows rows;
    addRanges(rows, equip, {"attr_", "value_"}, quality.number("attr_ratio"), level.number("attr_ratio"));
    // These keep the default ratios, so quality and level do not scale them. A piece with a dust
    // id does not list them.
    if (piece.dust_id <= 0) addRanges(rows, equip, {"special_attr_", "special_value_"});
    // Placeholders: their number is fixed and does not follow the quality.
    for (int affix = 1; affix <= kUnknownAffixes; ++affix)
        add(rows, kAffix, StringUtil::replace(getSrcText("随机词缀{1}  ---? ? ?---"), affix), Style::fontMagic);
    rows.push_back({.type = kSocket, .desc = socketRange(equip, quality)});
    addLook(rows, piece);
    addSet(rows, kSuit, equip, wearer);
    addFullEnhancement(rows, wearer);
    return rows;
}

}

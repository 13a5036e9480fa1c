/*
 * Turns a row of "item" into the lines of its description: a wear rule if it stands for a look,
 * its text, then titled rows of slots for what it yields. getDesc puts the lines in that order and
 * addContents chooses a single source for the slots. Fixed items and drop groups both end in
 * addGroup, which cuts them into rows. The hasDrops flag travels with the lines for the caller's
 * use.
 */
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "view/item/frame_item_detail.h"
#include "view/item/list_item_detail.h"

#include <algorithm>

using DropManager::DropPreview;
using DropManager::DropPreviewGroup;

namespace ItemDesc {
namespace {

/// The `show_type` of an item that stands for a look, and the `type`s of those that show a library or a drop.
constexpr int kShowsLook = 5;
constexpr int kLibraryItem = 13;
constexpr int kDropItem = 23;

/// The pieces of a comma list, less an empty one at its end.
std::vector<std::string> piecesOf(const Row& row, std::string_view column) {
    // Only the last piece is dropped. A gap in the middle, as in "5,,7", stays, because choicesOf
    // pairs two columns by position.
    auto pieces = StringUtil::split(row.text(column), ",");
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::vector<int> numbersOf(const Row& row, std::string_view column) {
    std::vector<int> numbers;
    for (const std::string& piece : piecesOf(row, column)) {
        // A piece that is not a number is skipped.
        if (const auto number = toNumber(piece)) numbers.push_back(toInteger(*number));
    }
    return numbers;
}

void addGroup(Lines& lines, std::string title, const DropPreviewGroup& group, bool noProb = false) {
    lines.rows.emplace_back(Title{std::move(title)});
    // A group of one row stands in the middle under its title; the rows of a larger one begin at the left.
    const bool alone = std::ssize(group.arr) <= LIST_item_detail::kSlotsInRow;
    for (auto first = group.arr.begin(); first != group.arr.end();) {
        // Stops at the end of the group, so the last row may be short: were there 5 slots in a
        // row, 12 drops would give rows of 5, 5 and 2.
        const auto last = std::ranges::next(first, LIST_item_detail::kSlotsInRow, group.arr.end());
        lines.rows.emplace_back(Drops{group.type, {first, last}, noProb, alone});
        first = last;
    }
}

// Wraps plain items as a group, so that they are cut into rows in the same way as drops.
void addItems(Lines& lines, std::string title, const std::vector<ItemCount>& items) {
    DropPreviewGroup group;
    for (const ItemCount& item : items) group.arr.push_back(DropPreview{{DropType::ITEM, item}});
    addGroup(lines, std::move(title), group);
    lines.hasDrops = !items.empty();
}

std::string titleOf(DropPreviewGroup::Type type) {
    if (type == DropPreviewGroup::kAll) return getSrcText("必定获得以下全部内容物");
    if (type == DropPreviewGroup::kOne) return getSrcText("必定获得以下内容物的一项");
    return getSrcText("有几率额外获得以下内容物的一项");
}

void addGroups(Lines& lines, const std::vector<DropPreviewGroup>& groups, bool noProb = false) {
    for (const DropPreviewGroup& group : groups) {
        // An empty group is passed over, so no title stands without slots.
        if (!group.arr.empty()) addGroup(lines, titleOf(group.type), group, noProb);
    }
    lines.hasDrops = !groups.empty();
}

// The first case that fits wins, so an item that can be composed shows its product even if it
// could also show a drop. An item that fits none of the first three needs `show_drop` 1 and a
// `use_value1`, which names the source.
void addContents(Lines& lines, const Row& item) {
    if (InfoItem::isCompose(item)) {
        return addItems(lines, StringUtil::replace(getSrcText("可使用{1}个道具合成以下内容物"), item["compose_num"]),
                        {{item.integer("compose_id"), 1}});
    }
    if (InfoItem::isChoose(item)) return addItems(lines, getSrcText("可在以下内容物中选择获得一项"), choicesOf(item));
    if (InfoItem::isUsedrop(item))
        return addGroups(lines, DropManager::getDropList(item.integer("use_drop"), InfoDungeon::getAbyssMaxLevel()));

    if (item.integer("show_drop") != 1 || !item.isSet("use_value1")) return;
    const int source = item.integer("use_value1");
    const int level = InfoDungeon::getAbyssMaxLevel();
    // The last argument hides the chances of a library's contents.
    if (item.integer("type") == kLibraryItem) addGroups(lines, DropManager::getDropLibList(source, level), true);
    if (item.integer("type") == kDropItem) addGroups(lines, DropManager::getDropList(source, level));
}

}

// Gender limits only when exactly one of 0 and 1 is listed; both or neither leave it open. For
// `avatar_gender` "0" and `avatar_job` "2", the limits are the men's word and the second name of
// JOB_CLASS_NAME, joined by a comma.
std::string wearRule(const Row& equip) {
    const auto genders = numbersOf(equip, "avatar_gender");
    const bool fitsMen = std::ranges::count(genders, 0) > 0;
    const bool fitsWomen = std::ranges::count(genders, 1) > 0;
    std::vector<std::string> limits;
    if (fitsMen != fitsWomen) limits.push_back(fitsMen ? getSrcText("男性") : getSrcText("女性"));
    for (const int job : numbersOf(equip, "avatar_job")) {
        // Jobs count from 1. A number outside the table is left out, and if no limit remains the
        // rule is the general one.
        if (job >= 1 && job <= std::ssize(MiscConfig::JOB_CLASS_NAME))
            limits.push_back(getSrcText(MiscConfig::JOB_CLASS_NAME[job - 1]));
    }
    return limits.empty() ? getSrcText("通用")
                          : StringUtil::replace(getSrcText("仅{1}"), StringUtil::join(limits, ","));
}

// Pairs ids with counts by position, and the last count serves the ids beyond it: ids "11,12,13"
// with counts "5,2" give 5 of 11, 2 of 12 and 2 of 13. Without counts, each is 1.
std::vector<ItemCount> choicesOf(const Row& item) {
    const auto ids = piecesOf(item, "choose_items");
    const auto counts = piecesOf(item, "choose_num");
    std::vector<ItemCount> choices;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Skipping here, with `i` still advancing, keeps the later ids next to their own counts.
        if (ids[i].empty()) continue;
        const Cell count = counts.empty() ? Cell() : Cell::parse(counts[std::min(i, counts.size() - 1)]);
        choices.push_back({Cell::parse(ids[i]).integer(), count.integer64(1)});
    }
    return choices;
}

}

// `list` only lends its styles; its rows are not touched, and the caller decides what to do with
// the lines.
ItemDesc::Lines FRAME_item_detail::getDesc(const Row& item, const LIST_item_detail& list) {
    ItemDesc::Lines lines;
    if (item.integer("show_type") == ItemDesc::kShowsLook) {
        const Row equip = CsvParser::getCsvData("equip", item["show_value1"]);
        const std::string rule = fmt::format("{}({})", InfoEquip::getClassDesc(equip.id()), ItemDesc::wearRule(equip));
        lines.rows.emplace_back(TextRow{rule, list.getStyle({.color = Style::font2})});
    }
    lines.rows.emplace_back(TextRow{StringUtil::expandLineBreaks(item.text("desc")), list.getStyle()});
    ItemDesc::addContents(lines, item);
    return lines;
}

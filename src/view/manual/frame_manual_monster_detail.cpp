/*
 * Builds the pop-up once, in initUI, from the sheet row, the optional record and the type it was
 * opened with. Model, texts, ratings and resistances go straight onto the frame's flags, while
 * showRows gathers the rest into a list of variant rows. For each row the list picks a layout by
 * the row's type, works out its height and then draws it with the matching show overload. Height
 * and drawing share the same constants and the same text placing, so a change to one needs the
 * same change in the other.
 */
#include "view/manual/frame_manual_monster_detail.h"

#include "model/attr/combat_attr.h"
#include "model/drop/reward_info.h"
#include "model/hero/info_hero.h"
#include "model/manual/info_manual_monster.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/figures.h"
#include "view/common/sample_cell.h"
#include "view/common/tiny_hint.h"
#include "view/item/frame_item_detail.h"
#include "world/unit/monster.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

using Localization::getSrcText;

namespace {

constexpr double kLargestScale = 1.75;
constexpr double kSegmentPitch = 25;
constexpr int kGoldSegment = 5;
constexpr double kResistanceSize = 24;
constexpr double kLabelHeight = 50;
constexpr double kLineGap = 10;
constexpr double kLineEnd = 5;
constexpr double kChipWidth = 150;
constexpr double kChipHeight = 40;
constexpr double kItemPitch = 75;
constexpr double kItemSide = 70;
constexpr int kItemsPerLine = 4;
constexpr double kRowEnds = 10;
constexpr double kDescPadding = 20;
constexpr double kLimitPadding = 55;
constexpr double kLimitBackground = 50;
constexpr double kLimitAbove = 28;
constexpr int kEliteClass = 11;

struct LabelRow {
    std::string label;
};
struct AffixRow {
    std::vector<InfoManualMonster::Affix> affixArr;
};
struct DescRow {
    std::string skillDesc;
};
struct ItemsRow {
    std::vector<ItemCount> items;
};
/// Offered by the list for an attribute limit; this pop-up builds none.
struct LimitRow {
    std::string dustAttrLimitDesc;
    std::vector<std::int64_t> limitArr;
};
using DetailRow = std::variant<LabelRow, AffixRow, DescRow, ItemsRow, LimitRow>;

// Linear blend of each channel: share 0 gives `from`, 1 gives `to`, and 0.25 between 100 and 200
// gives 125. The share isn't clamped here, so callers keep it within 0 to 1.
engine::Color mixed(engine::Color from, engine::Color to, double share) {
    const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

/// "id,count;id,count": a piece whose id or count is missing, not a number or 0 is left out.
std::vector<ItemCount> itemsOf(const std::string& text) {
    // For "1001,5;1002;1003,0" one item comes out, 1001 with a count of 5: the second piece has no
    // count and the third has a count of 0. Order and duplicates are kept, and parts after the
    // second are ignored. Counts are read as 64-bit, ids as int.
    std::vector<ItemCount> items;
    for (const std::string& piece : StringUtil::split(text, ";")) {
        const std::vector<std::string> parts = StringUtil::split(piece, ",");
        if (parts.size() < 2) continue;
        const Cell id = Cell::parse(parts[0]);
        const Cell count = Cell::parse(parts[1]);
        if (!id.isNumber() || !count.isNumber() || id.integer() == 0 || count.integer64() == 0) continue;
        items.push_back({id.integer(), count.integer64()});
    }
    return items;
}

/// The affixes, skill traits and rewards of the pop-up, each row its own kind of cell.
class LIST_manual_monster_detail final : public ListOf<DetailRow> {
public:
    explicit LIST_manual_monster_detail(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_manual_line", .extent = kLabelHeight}) {}

private:
    // The last return serves LimitRow. A new alternative in DetailRow would also land there
    // without a compile error, so it needs its own line here, and a height in getCellSize.
    std::string getCellName(int row) override {
        return std::visit(
            [](const auto& data) -> std::string {
                using T = std::decay_t<decltype(data)>;
                if constexpr (std::is_same_v<T, LabelRow>) return "cell_manual_line";
                if constexpr (std::is_same_v<T, AffixRow>) return "cell_manual_monster_affix";
                if constexpr (std::is_same_v<T, DescRow>) return "cell_manual_monster_desc";
                if constexpr (std::is_same_v<T, ItemsRow>) return "cell_manual_items";
                return "cell_dust_attr_limit";
            },
            getData(row));
    }

    engine::Size getCellSize(int row) override {
        const DetailRow& data = getData(row);
        // The height of a LabelRow, which has no branch below.
        double height = kLabelHeight;
        if (const auto* affixes = std::get_if<AffixRow>(&data)) {
            // Chips stand two to a line, and the division is done in double so that a part-filled
            // line counts as a whole one: 5 affixes give ceil(2.5) = 3 lines, 3 * 40 + 10 = 130.
            height = std::ceil(static_cast<double>(affixes->affixArr.size()) / 2) * kChipHeight + kRowEnds;
        } else if (const auto* desc = std::get_if<DescRow>(&data)) {
            height = measured(desc->skillDesc, "cell_manual_monster_desc") + kDescPadding;
        } else if (const auto* items = std::get_if<ItemsRow>(&data)) {
            // Four items to a line: 5 items give 2 lines, 2 * 75 + 10 = 160.
            height = std::ceil(static_cast<double>(items->items.size()) / kItemsPerLine) * kItemPitch + kRowEnds;
        } else if (const auto* limit = std::get_if<LimitRow>(&data)) {
            height = measured(limit->dustAttrLimitDesc, "cell_dust_attr_limit") + kLimitPadding;
        }
        return {rect.width, height};
    }

    /// The text laid out on the hidden sample cell of its kind, wrapped and aligned to the bottom.
    double measured(const std::string& text, const std::string& layout) {
        UILayout& sample = sampleCell(*this, layout);
        return placeText(sample, text);
    }

    // Used both for measuring on the sample cell and for drawing on the real one, so that the
    // height a row was given matches the text drawn in it.
    static double placeText(UILayout& ui, const std::string& text) {
        return ui.createLabelOnFlag("flag_desc", text, {.valign = Style::vbottom, .wrap = true})->height;
    }

    void onCellInit(UILayout& ui, const DetailRow& data, int) override {
        auto& parts = ui.attachment<std::vector<Ref<engine::Node>>>();
        // Nodes added by an earlier draw of this cell are removed first; otherwise chips or slots
        // of the previous row would stay under the new ones. The exchange leaves the vector empty
        // for show to fill again.
        for (const auto& part : std::exchange(parts, {})) part->removeFromParent();
        std::visit([&](const auto& row) { show(ui, row, parts); }, data);
    }

    void show(UILayout& ui, const LabelRow& row, std::vector<Ref<engine::Node>>&) {
        const auto label = ui.createLabelOnFlag("flag_name", row.label);
        const engine::Rect box = ui.flag("flag_name").rect();
        // The rule runs from 10 past the label to 5 before the list's edge. With the flag at 20, a
        // label 120 wide and a list 600 wide, it goes from 150 to 595. A label that leaves no room
        // hides it, so it isn't given a negative size.
        const double start = box.x + (label ? label->getContentSize().width : 0) + kLineGap;
        const double end = rect.width - kLineEnd;
        const auto line = ui.component("line");
        line->setVisible(end > start);
        if (end > start) {
            line->setPos(start, {});
            line->setSize(end - start, {});
        }
    }

    void show(UILayout& ui, const AffixRow& row, std::vector<Ref<engine::Node>>& parts) {
        // Lines are filled from the top down, with half of kRowEnds left above and below. Three
        // affixes make a cell 90 high, so top is 85: the first two chips stand at y 45 and the
        // third at y 5. k / 2 is meant to be an integer division, giving the line.
        const double top = getCellSize(indexOf(ui)).height - kRowEnds / 2;
        for (std::size_t k = 0; k < row.affixArr.size(); ++k) {
            const InfoManualMonster::Affix& affix = row.affixArr[k];
            const auto chip = UIManager::getUI("slot_monster_affix");
            chip->setPosition({(k % 2) * kChipWidth, top - static_cast<double>(k / 2 + 1) * kChipHeight});
            ui.addChild(chip, UILayout::kListDepth);
            parts.push_back(chip);
            const Row affixRow = CsvParser::getCsvData("monster_affix", affix.id);
            chip->createLabelOnFlag("flag_name", affixRow.text("name"),
                                    {.color = affix.actived ? Style::gold : Style::font1});
            // The chip is captured as a plain pointer: the handler belongs to the chip's own
            // button, and a Ref held there would keep the chip alive through itself. The
            // description is copied, since affixRow is local to the loop.
            const auto face = chip->button("bg", [chip = chip.get(), desc = affixRow.text("desc")] {
                const auto bg = chip->component("bg");
                const engine::Vec2 centre = bg->getPosition();
                const engine::Vec2 point = chip->toScreen({centre.x, centre.y + bg->height / 2 - kLineEnd});
                TinyHint::open(point, desc, true, true);
            });
            face->setTapGroup("slot_click");
        }
    }

    void show(UILayout& ui, const DescRow& row, std::vector<Ref<engine::Node>>&) {
        const double height = placeText(ui, row.skillDesc);
        const auto bg = ui.component("bg");
        // The same padding as in getCellSize, so the background is as high as the row.
        bg->setSize(bg->width, height + kDescPadding);
    }

    void show(UILayout& ui, const ItemsRow& row, std::vector<Ref<engine::Node>>& parts) {
        // Placed from the top like the affixes, four to a line. Five items make a cell 160 high
        // and top 155: the fourth stands at (225, 80), the fifth starts the next line at (0, 5). A
        // side of 70 on a pitch of 75 leaves a gap of 5.
        const double top = getCellSize(indexOf(ui)).height - kRowEnds / 2;
        for (std::size_t k = 0; k < row.items.size(); ++k) {
            const engine::Rect place{(k % kItemsPerLine) * kItemPitch,
                                     top - static_cast<double>(k / kItemsPerLine + 1) * kItemPitch, kItemSide,
                                     kItemSide};
            const auto slot = make<DropSlot>(place, "slot_04");
            ui.addChild(slot, UILayout::kListDepth);
            parts.push_back(slot);
            slot->setDrop({DropType::ITEM, row.items[k]});
            slot->setTapGroup("slot_click");
            slot->addTap([item = row.items[k]](const auto&) { FRAME_item_detail::open(item); });
        }
    }

    void show(UILayout& ui, const LimitRow& row, std::vector<Ref<engine::Node>>&) {
        const double height = placeText(ui, row.dustAttrLimitDesc);
        // Shows the first and last values, so 10, 20, 30 reads "10~30"; a single value stands
        // alone and an empty list gives an empty text. The values are taken in the order given,
        // not sorted.
        const std::string limit = row.limitArr.empty() ? std::string()
                                  : row.limitArr.size() == 1
                                      ? std::to_string(row.limitArr.front())
                                      : fmt::format("{}~{}", row.limitArr.front(), row.limitArr.back());
        ui.createLabelOnFlag("flag_limit", limit)->setPositionY(height + kLimitAbove);
        const auto bg = ui.component("bg");
        bg->setSize(bg->width, height + kLimitBackground);
    }

    // Finds the row of a cell by comparing addresses, as the show overloads get the cell but not
    // its index. Rows count from 1, and 1 is also the answer when no cell matches.
    int indexOf(UILayout& ui) {
        for (int k = 1; k <= getItemCount(); ++k) {
            if (getCellUI(k).get() == &ui) return k;
        }
        return 1;
    }
};

}

void FRAME_manual_monster_detail::open(const Row& csv, Ref<const proto::manualMonsterInfo> info, TYPE type) {
    PopManager::open(make<FRAME_manual_monster_detail>(csv, std::move(info), type));
}

void FRAME_manual_monster_detail::initUI() {
    blockTouches("bg");
    closeButton();
    // Two kinds of row come here, with the monster's id in different columns; "monster_1" wins
    // when it is set.
    const int monsterID = csv_.integer(csv_.isSet("monster_1") ? "monster_1" : "monster");
    const Row monster = CsvParser::getCsvData("monster", monsterID);
    showModel(monsterID);

    if (type_ == TYPE::MANUAL) {
        replaceLabelOnFlag("flag_num", {csv_.text("num")});
    } else {
        removeLabelOnFlag("flag_num");
    }
    // A row without a class of its own takes the one from the monster sheet, so the name still
    // gets a quality colour.
    const int shownClass = csv_.isSet("class") ? csv_.integer("class") : monster.integer("class");
    createLabelOnFlag("flag_name", csv_.text("name"),
                      {.color = InfoHero::getQualityColor(InfoManualMonster::getQuality(shownClass))});
    createTextOnFlag("flag_desc", csv_.text("desc"), {.wrap = true, .yspace = 3});
    for (const char* column : {"text_gongji", "text_gongsu", "text_tixing"}) {
        replaceLabelOnFlag(std::string("flag_") + column, {csv_.text(column)});
    }
    for (const char* column : {"start_level", "dust_level"}) {
        const std::string tag = std::string("flag_") + column;
        if (csv_.isSet(column)) {
            replaceLabelOnFlag(tag, {csv_.text(column)});
        } else {
            removeLabelOnFlag(tag);
        }
    }
    // The win count comes from the record, so a pop-up opened without one has no label there.
    if (info_) {
        replaceLabelOnFlag("flag_win", {StringUtil::simplifyNumber(static_cast<double>(*info_->win_count))});
    } else {
        removeLabelOnFlag("flag_win");
    }
    showRatings();
    showResistances();
    showRows();
}

void FRAME_manual_monster_detail::showModel(int monsterID) {
    const auto figure = Figures::monster(monsterID, 1);
    const UIFlag& place = flag("flag_model");
    // Scaled to the height of the flag before it is placed, then stood at the middle of the flag's
    // bottom edge.
    figure->setScale(Figures::scaleToFit(*figure, place.height, kLargestScale));
    Figures::stand(*this, figure, {place.x + place.width / 2, place.y},
                   figure->getTotalWidth() / Figures::kShadowWidth);
}

void FRAME_manual_monster_detail::showRatings() {
    int line = 1;
    for (const std::string_view attr : CombatAttr::attrs) {
        // Tags are numbered by the order of CombatAttr::attrs, so reordering that list moves the
        // values to other places. The number goes up before the `continue` below, which keeps
        // later attributes in step when one has no segments.
        const std::string tag = fmt::format("flag_attr_{}", line++);
        createLabelOnFlag(tag + "_name", CombatAttr::getAttrName(AttrId(attr)));
        const int segments = csv_.integer(fmt::format("point_{}", attr));
        component(tag + "_segment")->setVisible(segments > 0);
        if (segments <= 0) continue;
        // The layout already holds one segment, so one fewer than the rating is asked for.
        const auto placed = duplicateComponent(tag + "_segment", segments - 1, kSegmentPitch, 0);
        for (int j = 1; j <= static_cast<int>(placed.size()); ++j) {
            // Colours run from light to gold over the first five segments: the first has share 0,
            // the third 0.5, the fifth 1, and those beyond stay gold.
            const double share = std::min(1.0, (j - 1) / static_cast<double>(kGoldSegment - 1));
            placed[j - 1]->setColor(mixed(Style::lightColor, Style::gold, share));
        }
    }
}

void FRAME_manual_monster_detail::showResistances() {
    int line = 1;
    for (const std::string_view element : CombatAttr::elements) {
        const std::string resistance = std::string(element) + "_res";
        const double value = csv_.number(resistance);
        // Maps -100 to 100 onto 0 to 1 for the colour: 0 gives 0.5 and 50 gives 0.75. Values
        // outside the range are clamped for the colour alone; the text shows the sheet's number,
        // so 150 still reads "150%".
        const double share = std::clamp((value + 100) / 200, 0.0, 1.0);
        createLabelGroupOnFlag(fmt::format("flag_res_{}", line++),
                               {{CombatAttr::getAttrName(AttrId(resistance)) + "  ", {}},
                                {csv_.text(resistance).empty() ? "0%" : csv_.text(resistance) + "%",
                                 {.size = kResistanceSize, .color = InfoHero::getHpColor(share), .noLocal = true}}});
    }
}

void FRAME_manual_monster_detail::showRows() {
    std::vector<DetailRow> rows;
    // Looks at the row's own class column, without the fallback to the monster sheet that initUI
    // uses for the name's colour.
    if (csv_.integer("class") == kEliteClass) {
        rows.emplace_back(LabelRow{getSrcText("精英词缀")});
        rows.emplace_back(AffixRow{InfoManualMonster::getAffixList(csv_.id())});
    }
    rows.emplace_back(LabelRow{getSrcText("技能特征")});
    rows.emplace_back(DescRow{csv_.text("skill_desc")});
    if (type_ == TYPE::DUST_BOSS) {
        const std::pair<const char*, const char*> rewards[] = {{"first_reward_display", "首通奖励"},
                                                               {"daily_reward_display", "每日奖励"}};
        for (const auto& [column, label] : rewards) {
            std::vector<ItemCount> items = itemsOf(csv_.text(column));
            // A reward column with no usable items leaves out its label too, so no heading stands
            // over an empty row.
            if (items.empty()) continue;
            rows.emplace_back(LabelRow{getSrcText(label)});
            rows.emplace_back(ItemsRow{std::move(items)});
        }
    }
    const auto list = createListOnFlag<LIST_manual_monster_detail>("flag_list");
    list->setTapGroup("slot_click");
    list->setItems(std::move(rows));
}

/*
 * Turns a flat run of entries into grid cells grouped by wearer, and draws that grid. ownerRows
 * puts a header or separator alone in a full row and pads with blanks, so that the first cell of a
 * row tells the list the row's layout and height. onCellInit then fills a cell by its own kind.
 */
#include "view/equip/owner_rows.h"

#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "view/common/drop_slot.h"
#include "world/clip/portrait_manager.h"

namespace {

constexpr double kRowHeight = 100;
constexpr double kHeaderHeight = 40;
constexpr double kSeparatorHeight = 20;
constexpr double kRuleMargin = 10;
/// Where the rule would begin after a name without width.
constexpr double kRuleStart = 70;
constexpr double kFaceOpacity = 150;

}

std::vector<OwnerCell> ownerRows(const std::vector<rewardInfo>& entries, int columns) {
    std::vector<OwnerCell> cells;
    // With 5 columns, 7 cells get 3 blanks. The column count must be above zero.
    const auto completeRow = [&] {
        while (cells.size() % columns != 0) cells.emplace_back();
    };
    // Starting from no owner, leading entries without one get no separator.
    HeroRef current;
    for (const rewardInfo& entry : entries) {
        // A hero whose pos is zero or less counts as no owner.
        const HeroRef owner = entry.heroInfo && entry.heroInfo->pos > 0 ? entry.heroInfo : nullptr;
        // Only neighbours are compared, so a hero's entries must stand together or the header
        // appears again.
        if (owner != current) {
            completeRow();
            // Padding before and after keeps this cell alone in its row. With 5 columns, two
            // entries of one hero and then one without give 5 + 5 + 5 + 1 = 16 cells; the last row
            // is not padded.
            cells.push_back({owner ? OwnerCell::kHeader : OwnerCell::kSeparator, {.heroInfo = owner}});
            completeRow();
            current = owner;
        }
        cells.push_back({OwnerCell::kEntry, entry});
    }
    return cells;
}

LIST_equip_select::LIST_equip_select(const engine::Rect& box, int columns, std::string cell)
    : ListOf(box, {.cell = std::move(cell), .extent = kRowHeight, .cols = columns, .topSpace = 5, .bottomSpace = 5}) {}

std::string LIST_equip_select::getCellName(int row) {
    // Asks the first cell of the row: with 5 columns, row 3 is judged by cell 11.
    switch (kindOfRow(row)) {
    case OwnerCell::kHeader: return "cell_equip_forge_line_1";
    case OwnerCell::kSeparator: return "cell_equip_forge_line_2";
    default: return cellName;
    }
}

engine::Size LIST_equip_select::getCellSize(int row) {
    switch (kindOfRow(row)) {
    case OwnerCell::kHeader: return {rect.width, kHeaderHeight};
    case OwnerCell::kSeparator: return {rect.width, kSeparatorHeight};
    default: return cellSize;
    }
}

void LIST_equip_select::onCellInit(UILayout& ui, const OwnerCell& cell, int) {
    // Set on every filling, so a cell that was blank before shows again when it gets content.
    ui.setVisible(cell.kind != OwnerCell::kBlank);
    switch (cell.kind) {
    case OwnerCell::kEntry: return ui.widgetOnFlag<DropSlot>("flag_slot")->setDrop(cell.entry);
    case OwnerCell::kHeader: return showHeader(ui, *cell.entry.heroInfo);
    case OwnerCell::kSeparator: return ui.component("line")->setSize(rect.width - 2 * kRuleMargin, {});
    case OwnerCell::kBlank: return;
    }
}

void LIST_equip_select::showHeader(UILayout& ui, const proto::heroInfo& hero) const {
    const auto name = ui.createLabelOnFlag("flag_name", InfoHero::getName(hero),
                                           {.color = InfoHero::getQualityColor(hero.quality), .noLocal = true});
    const double start = name->width + kRuleStart;
    // The rule takes what the name leaves. In a width of 500, a name 80 wide starts it at 150 and
    // leaves 340; a very long name gives 0, not a negative size.
    ui.component("line")->setSize(std::max(0.0, rect.width - start - kRuleMargin), {});
    ui.component("line")->setPos(start, {});

    const engine::Rect place = ui.flag("flag_slot");
    const auto face = PortraitManager::getHeroMugshot(
        hero, place.size(),
        {.scale = PortraitManager::headScale(place.width), .customKey = InfoEquip::getDisplayListOnHero(hero.id)});
    face->setPosition(place.center());
    face->setOpacity(kFaceOpacity);
    // Removes the face of the hero shown before; the tag set below lets the next filling find this
    // one.
    ui.removeComponentByTag("mugshot");
    ui.addChild(face, UILayout::kListDepth);
    ui.setComponentToTag("mugshot", face);
}

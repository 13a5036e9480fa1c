/*
 * Shows heroes as a grid of summary cells with one selectable; the "selected" frame is hidden when
 * a cell is filled and afterwards follows the list's selection.
 */
#include "view/hero/list_hero_reborn.h"

#include "view/hero/hero_display.h"

LIST_hero_reborn::LIST_hero_reborn(const engine::Rect& box, int columns)
    : ListOf(box, {.cell = "cell_hero_reborn", .extent = 180, .cols = columns, .topSpace = 5, .bottomSpace = 5}) {
    setSelectEnabled(true);
}

void LIST_hero_reborn::onCellInit(UILayout& ui, const Item& hero, int) {
    HeroDisplay::showSummary(ui, hero);
    ui.hide("selected");
}

void LIST_hero_reborn::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
}

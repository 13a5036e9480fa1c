/*
 * Sizes and fills rows of wrapped text. The height is first measured on a sample cell, and the
 * shown cell then runs the same showText, so a row's height and its contents stay in step.
 */
#include "view/pet/list_pet_passive.h"

#include "view/common/sample_cell.h"

namespace {

constexpr const char* kCell = "cell_pet_passive";
constexpr double kLeastTextHeight = 25;
constexpr double kPadding = 20;
constexpr double kStarDrop = 4;
/// The widths of the list for which the text's flag and the line were drawn.
constexpr double kTextDesignWidth = 240;
constexpr double kLineDesignWidth = 300;

}

LIST_pet_passive::LIST_pet_passive(const engine::Rect& box) : ListOf(box, {.cell = kCell, .extent = 45}) {}

engine::Size LIST_pet_passive::getCellSize(int row) {
    return {rect.width, showText(sampleCell(*this, kCell), getData(row)) + kPadding};
}

void LIST_pet_passive::onCellInit(UILayout& ui, const Item& talent, int index) {
    // The star is centred on the text plus half the padding, then shifted by 4: a text height of
    // 40 gives (40 + 10) / 2 - 4 = 21.
    ui.component("star")->setPos({}, (showText(ui, talent) + kPadding / 2) / 2 - kStarDrop);
    const auto line = ui.component("line");
    line->setSize(line->originalWidth + rect.width - kLineDesignWidth, {});
    line->setVisible(index < std::ssize(items()));
}

double LIST_pet_passive::showText(UILayout& ui, const Item& talent) const {
    UIFlag& place = ui.flag("flag_desc");
    place.width = place.originalWidth + rect.width - kTextDesignWidth;
    const LabelStyle style{.color = talent.open ? Style::golden : Style::font1, .valign = Style::vbottom, .wrap = true};
    // A short text counts as 25, which with the padding of 20 makes the list's extent of 45.
    return std::max(kLeastTextHeight, ui.createLabelOnFlag("flag_desc", talent.csv.text("desc"), style)->height);
}

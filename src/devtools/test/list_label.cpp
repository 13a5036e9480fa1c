/*
 * Fills each row with its item's `id` as an indented label, stretches the background to the list's
 * width, and shows or hides the selection mark.
 */
#include "devtools/test/list_label.h"

#include "ui/ui_component.h"
#include "ui/ui_layout.h"

namespace {

constexpr double kLabelRowHeight = 40;
constexpr double kNameIndent = 30;

}

LIST_label::LIST_label(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_label", .extent = kLabelRowHeight, .noEmptyText = true}) {}

void LIST_label::onCellInit(UILayout& ui, const Value& item, int) {
    ui.component("bg")->setSize(getContentSize().width, {});
    UIFlag& name = ui.flag("flag_name");
    // Counted from the original place, so a reused cell is indented by 30 once, not by 60 on its
    // second fill.
    name.x = name.originalX + kNameIndent;
    ui.createLabelOnFlag("flag_name", item["id"].text(), {.noLocal = true});
}

void LIST_label::onCellSelected(UILayout& ui, const Value&, bool selected, bool) {
    ui.show("selected", selected);
}

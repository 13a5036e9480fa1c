/*
 * Fills pooled list cells with one label per sheet column, and lays matching titles in a header.
 * Both walk the columns from left to right, turning each width fraction into points and adding it
 * to a running left edge, so titles and cells line up when they span the same width. The nodes a
 * cell or header gains are recorded in an attachment on its layout, which the next fill empties
 * before it adds new ones.
 */
#include "devtools/sheet/sheet_list.h"

#include "engine/edit_box.h"
#include "runtime/localization.h"
#include "ui/ui_component.h"
#include "ui/ui_layout.h"

namespace {

constexpr double kSheetRowHeight = 50;
// Taken off both sides, so a column 200 wide gets a field or marker 192 wide.
constexpr double kInset = 4;
constexpr const char* kMarker = "button";

/// What a cell adds, so that a pooled cell can drop it.
struct Added {
    std::vector<Ref<engine::Node>> nodes;
};

engine::Rect columnBox(const UIFlag& place, double left, double width) {
    return {left, place.y, width, place.height};
}

}

SheetList::SheetList(const engine::Rect& box, SheetColumns columns)
    : ListOf(box, {.cell = "cell_sheet", .extent = kSheetRowHeight, .noEmptyText = true}),
      columns_(std::move(columns)) {}

// Adds up right edges until one passes `x`. Widths 0.25 and 0.75 on a row of 400 give edges 100
// and 400: 99 is column 0, 100 is already column 1, and 400 is beyond the last. An `x` left of the
// row counts as the first column.
std::optional<std::size_t> SheetList::columnAt(const SheetColumns& columns, double rowWidth, double x) {
    double right = 0;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        right += columns[column].width * rowWidth;
        if (right > x) return column;
    }
    return std::nullopt;
}

void SheetList::onCellInit(UILayout& ui, const Value& row, int) {
    Added& added = ui.attachment<Added>();
    // A cell may be filled again without a removal in between; without this its old labels would
    // stay under the new ones.
    for (const auto& node : std::exchange(added.nodes, {})) node->removeFromParent();
    ui.hide(kMarker);
    const UIFlag& place = ui.flag("flag_msg");
    const LabelStyle rowStyle = ui.getStyleByTag("flag_msg").value_or(LabelStyle{});
    const Ref<UIComponent> marker = ui.component(kMarker);
    const double rowWidth = getContentSize().width;
    // A row is as wide as the list, so that the last column's field lies on it.
    ui.component("bg")->setSize(rowWidth, {});
    double left = 0;
    for (const SheetColumn& column : columns_) {
        const double columnWidth = column.width * rowWidth;
        // A column without a `value` callback still gets an empty label and takes up its width.
        const SheetCell cell = column.value ? column.value(row) : SheetCell{};
        // The cell's style goes over the row's, and `noLocal` comes last so that neither can undo
        // it.
        const LabelStyle style = rowStyle.with(cell.style.value_or(LabelStyle{})).with({.noLocal = true});
        added.nodes.push_back(ui.createLabel(columnBox(place, left, columnWidth), cell.text, style));
        const engine::Vec2 centre{left + columnWidth / 2, marker->getDefaultPosition().y};
        // `edit` wins over `tap`: a column with both gets only the field.
        if (column.edit) {
            const auto field =
                make<engine::EditBox>(engine::Size{columnWidth - 2 * kInset, marker->height}, marker->texture,
                                      engine::TextStyle{.size = style.size.value_or(18)});
            field->setPosition(centre);
            // The handler outlives this call, so it holds copies of the callback, the row and the
            // shown text, not references to them.
            field->setHandler(
                [edit = column.edit, row, shown = cell.text](engine::EditEvent event, engine::EditBox& box) {
                    // Editing starts from the label's text, so ending it unchanged still calls
                    // `edit` with that text.
                    if (event == engine::EditEvent::Began) box.setText(shown);
                    if (event != engine::EditEvent::Ended) return;
                    const std::string text = box.getText();
                    // Emptied so that the entry doesn't stay on top of the label; the text has to
                    // be read first.
                    box.setText("");
                    if (!text.empty()) edit(row, text);
                });
            ui.addChild(field);
            added.nodes.push_back(field);
        } else if (column.tap) {
            const auto copy = ui.duplicateComponentByTag(kMarker);
            copy->setSize(columnWidth - 2 * kInset, marker->height, true);
            copy->setPosition(centre);
            copy->setVisible(true);
            added.nodes.push_back(copy);
        }
        left += columnWidth;
    }
}

void SheetList::onCellRemove(UILayout& ui, const Value&, int) {
    for (const auto& node : std::exchange(ui.attachment<Added>().nodes, {})) node->removeFromParent();
    ui.clearDuplicated(kMarker);
}

// Can be called again on the same header, as the earlier titles are removed first.
void placeSheetHeader(UILayout& header, const SheetColumns& columns, const engine::Node* rows) {
    const Ref<UIComponent> bg = header.component("bg");
    const UIFlag& place = header.flag("flag_msg");
    const LabelStyle style = header.getStyleByTag("flag_msg").value_or(LabelStyle{}).with({.noLocal = true});
    for (const auto& node : std::exchange(header.attachment<Added>().nodes, {})) node->removeFromParent();
    double left = bg->x;
    double width = bg->width;
    if (rows) {
        // Both edges of the rows go through screen coordinates, so a difference in scale is taken
        // into account: edges that land at 30 and 430 give a width of 400.
        left = header.toLocal(rows->toScreen({0, 0})).x;
        width = header.toLocal(rows->toScreen({rows->getContentSize().width, 0})).x - left;
    }
    for (const SheetColumn& column : columns) {
        const double columnWidth = column.width * width;
        header.attachment<Added>().nodes.push_back(
            header.createLabel(columnBox(place, left, columnWidth), getSrcText(column.title), style));
        left += columnWidth;
    }
}

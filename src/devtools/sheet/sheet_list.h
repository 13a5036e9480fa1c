#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "ui/list_of.h"
#include "ui/style.h"

#include <optional>
#include <string>
#include <vector>

/// What a cell of a sheet shows: a text, and a style that overrides the row's (red for a mismatch).
struct SheetCell {
    std::string text;
    std::optional<LabelStyle> style;
};

/// A column of a sheet editor. The widths of one editor's columns add up to 1.
struct SheetColumn {
    std::string title;
    double width = 0;
    Callback<SheetCell(const Value& row)> value;
    /// With the text as entered; an empty text calls nothing.
    Callback<void(const Value& row, const std::string& text)> edit;
    Callback<void(const Value& row)> tap;
};

using SheetColumns = std::vector<SheetColumn>;

/// The rows of a sheet editor, one label per column, with an edit field over each editable column and a marker over
/// each one that takes taps. Cells are 50 points high.
class SheetList final : public ListOf<Value> {
public:
    SheetList(const engine::Rect& box, SheetColumns columns);

    /// The column under `x`, in the row's coordinates; absent beyond the last.
    static std::optional<std::size_t> columnAt(const SheetColumns& columns, double rowWidth, double x);

private:
    void onCellInit(UILayout& ui, const Value& row, int index) override;
    void onCellRemove(UILayout& ui, const Value& row, int index) override;

    SheetColumns columns_;
};

/// Lays one label per column on the place and in the style of the header's "flag_msg": along the header's "bg", or,
/// when `rows` is given, over the same span as that list's cells so each title stands above its column.
void placeSheetHeader(UILayout& header, const SheetColumns& columns, const engine::Node* rows = nullptr);

/*
 * Shows one csv sheet in the same frame layout as the sheet editors, without edits. `columnsOf`
 * picks the columns from the raw rows, and `refreshSheet` turns each listed row into an object
 * keyed by column title, which is the key the columns' `value` functions look up. `instance`
 * points weakly to the panel opened last, so opening another replaces it.
 */
#include "devtools/sheet/frame_map_list.h"

#include "devtools/sheet/sheet_list.h"
#include "runtime/csv_parser.h"
#include "ui/layer_config.h"
#include "ui/ui_component.h"

#include <algorithm>

namespace {

constexpr double kMapListMaskOpacity = 240;
constexpr double kHeaderOpacity = 20;
constexpr int kDepth = 5000;
/// The most columns of a sheet that its list shows.
constexpr std::size_t kMostColumns = 6;

/// The columns of a sheet: the first few of its own that any row fills, in equal widths.
SheetColumns columnsOf(const std::string& sheet) {
    const std::vector<Row> rows = CsvParser::getCsvRaw(sheet);
    std::vector<std::string> names;
    if (!rows.empty()) {
        for (const std::string& name : rows.front().columns()) {
            if (names.size() == kMostColumns) break;
            // A column that is empty in every row takes none of the places: with eight filled
            // columns the first six in sheet order are kept, and an empty one among them is passed
            // over.
            if (std::ranges::any_of(rows, [&](const Row& row) { return !row.text(name).empty(); }))
                names.push_back(name);
        }
    }
    SheetColumns columns;
    for (const std::string& name : names) {
        // The width divides by the names kept, not by the limit, so three columns get a third
        // each. Without names this loop does not run, and nothing divides by zero.
        columns.push_back({.title = name,
                           .width = 1.0 / static_cast<double>(names.size()),
                           .value = [name](const Value& row) { return SheetCell{.text = row[name].text()}; }});
    }
    return columns;
}

}

void FRAME_sheet_map::open(const std::string& sheetName) {
    if (const auto shown = instance.lock()) shown->removeFromParent();
    const auto panel = make<FRAME_sheet_map>(sheetName);
    instance = panel;
    LayerConfig::addToScene(panel, kDepth);
}

FRAME_sheet_map::FRAME_sheet_map(std::string sheetName)
    : UI_base("frame_sheet", BIG_TYPE::POP), sheetName_(std::move(sheetName)) {}

void FRAME_sheet_map::initUI() {
    blockTouches("mask")->setOpacity(kMapListMaskOpacity);
    button("btn_close", [this] { removeFromParent(); });
    hide("btn_back");
    hide("bt_jump");
    header_ = createUIOnFlag("flag_title", "cell_sheet");
    header_->component("bg")->setOpacity(kHeaderOpacity);
    header_->hide("button");
    list_ = createListOnFlag<SheetList>("flag_list", columnsOf(sheetName_));
    list_->setHolders({component("holder")}, true);
    expose("list", list_);
    refreshSheet();
}

void FRAME_sheet_map::onExit() {
    // Only the panel that `instance` still points to clears it, so the exit of a replaced panel
    // cannot wipe out its successor.
    if (instance.lock().get() == this) instance = {};
    UI_base::onExit();
}

void FRAME_sheet_map::refreshSheet() {
    const SheetColumns columns = columnsOf(sheetName_);
    placeSheetHeader(*header_, columns, list_.get());
    std::vector<Value> rows;
    for (const Row& row : CsvParser::getCsvList(sheetName_)) {
        Value::Members cells;
        for (const SheetColumn& column : columns) cells.emplace_back(column.title, row.text(column.title));
        rows.push_back(Value::object(std::move(cells)));
    }
    list_->setItems(rows, true);
}

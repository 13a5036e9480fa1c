#include "devtools/sheet/frame_gm_select.h"

#include "devtools/sheet/sheet_list.h"
#include "runtime/csv_parser.h"
#include "ui/layer_config.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "view/equip/frame_equip_detail.h"
#include "view/item/frame_item_detail.h"

namespace {

constexpr double kRowHeight = 60;
constexpr double kBottomMargin = 5;
constexpr double kMaskOpacity = 240;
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
            if (std::ranges::any_of(rows, [&](const Row& row) { return !row.text(name).empty(); }))
                names.push_back(name);
        }
    }
    SheetColumns columns;
    for (const std::string& name : names) {
        columns.push_back({.title = name,
                           .width = 1.0 / static_cast<double>(names.size()),
                           .value = [name](const Value& row) { return SheetCell{.text = row[name].text()}; }});
    }
    return columns;
}

}

class LIST_gm_select final : public ListOf<FRAME_gm_select::Item> {
public:
    explicit LIST_gm_select(const engine::Rect& box)
        : ListOf(box,
                 {.cell = "cell_gm_select", .extent = kRowHeight, .bottomSpace = kBottomMargin, .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const FRAME_gm_select::Item& item, int) override {
        ui.createLabelOnFlag("flag_msg", item.msg, {.noLocal = true});
    }
    void onCellSelected(UILayout& ui, const FRAME_gm_select::Item&, bool selected, bool) override {
        ui.show("selected", selected);
    }
};

void FRAME_gm_select::open(std::vector<Item> items, OnSelect onSelect) {
    PopManager::open(make<FRAME_gm_select>(std::move(items), std::move(onSelect)));
}

FRAME_gm_select::FRAME_gm_select(std::vector<Item> items, OnSelect onSelect)
    : UI_base("frame_gm_select", BIG_TYPE::POP), items_(std::move(items)), onSelect_(std::move(onSelect)) {}

void FRAME_gm_select::initUI() {
    blockTouches("bg");
    list_ = createListOnFlag<LIST_gm_select>("flag_list");
    list_->setSelectEnabled(true);
    list_->addTap([](const auto& tap) {
        const Item& item = tap.data;
        if (item.type == DropType::EQUIP && item.info.equip()) FRAME_equip_detail::open(item.info.equip());
        if (item.type == DropType::ITEM)
            if (const auto* count = std::get_if<ItemCount>(&item.info.info)) FRAME_item_detail::open(*count);
    });
    expose("list", list_);
    list_->setItems(items_);
    button("bt_confirm", [this] {
        if (onSelect_) onSelect_(list_->getSelectedItem());
        PopManager::close();
    });
}

// ---- The sheet list

void FRAME_sheet_map::open(const std::string& sheetName) {
    if (const auto shown = instance.lock()) shown->removeFromParent();
    const auto panel = make<FRAME_sheet_map>(sheetName);
    instance = panel;
    LayerConfig::addToScene(panel, kDepth);
}

FRAME_sheet_map::FRAME_sheet_map(std::string sheetName)
    : UI_base("frame_sheet", BIG_TYPE::POP), sheetName_(std::move(sheetName)) {}

void FRAME_sheet_map::initUI() {
    blockTouches("mask")->setOpacity(kMaskOpacity);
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

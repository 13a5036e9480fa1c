/*
 * Shows what one draw option can give, as a popup holding a list of text rows and prize rows. The
 * popup turns the option's sheet columns into rows and hands them to the list, then shrinks itself
 * when they do not fill its place. The list works out a row's height before filling its cell, and
 * prizes are placed down from that height, so measuring and filling must follow the same layout.
 * The view type picks the cell and changes both the height and the positions of the prizes.
 */
#include "view/gacha/frame_gacha_preview.h"

#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_where.h"
#include "runtime/sheet_util.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "view/common/sample_cell.h"

#include <cmath>
#include <map>

namespace {

// Added to the height of prize rows as well as text rows.
constexpr double kTextSpace = 2;
constexpr double kLineSpace = -5;
constexpr double kTurntableExtra = 35;
constexpr double kFirstPrizeShift = 10;
constexpr double kFirstRowShift = 20;
constexpr double kPreviewMaskOpacity = 100;

const char* cellOf(LIST_gacha_preview::TYPE type) {
    return type == LIST_gacha_preview::TURNTABLE ? "cell_turntable" : "cell_gacha_preview";
}

/// A text's height once laid out, by view and text, for the rest of the run.
std::map<std::pair<int, std::string>, double> textHeights;

// Kept on the cell itself, so that the next fill can find and remove the slots of the last one.
struct PreviewSlots {
    std::vector<Ref<DropSlot>> slots;
};

}

LIST_gacha_preview::LIST_gacha_preview(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_gacha_preview", .extent = kSlot}) {}

void LIST_gacha_preview::setViewType(TYPE type) {
    viewType_ = type;
    cellName = cellOf(type);
}

// A part-filled row counts as a whole one: 9 prizes take 2 rows, so the height is 2 * kSlot + 2,
// and 35 more for the turntable. The cast keeps the division from dropping that last row.
double LIST_gacha_preview::slotRowHeight(std::size_t count, TYPE type) {
    const double rows = std::ceil(static_cast<double>(count) / kPerRow);
    return rows * kSlot + kTextSpace + (type == TURNTABLE ? kTurntableExtra : 0);
}

std::string LIST_gacha_preview::getCellName(int) {
    return cellOf(viewType_);
}

engine::Size LIST_gacha_preview::getCellSize(int row) {
    const GachaPreviewRow& item = getData(row);
    if (item.type == GachaPreviewRow::ITEMS) return {rect.width, slotRowHeight(item.items.size(), viewType_)};
    // The two views use different cells, so a height measured in one is not reused for the other.
    const auto key = std::pair(static_cast<int>(viewType_), item.text);
    auto known = textHeights.find(key);
    if (known == textHeights.end()) {
        known =
            textHeights.emplace(key, layOutText(sampleCell(*this, cellOf(viewType_)), item.text) + kTextSpace).first;
    }
    return {rect.width, known->second};
}

// Used both to measure and to fill, so a row's height matches the text drawn in it.
double LIST_gacha_preview::layOutText(UILayout& ui, const std::string& text) const {
    return ui
        .createUbbOnFlag("flag_text", text,
                         {.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = kLineSpace})
        .height;
}

void LIST_gacha_preview::onCellInit(UILayout& ui, const GachaPreviewRow& item, int index) {
    // A cell may be filled again for another row. The exchange leaves the stored list empty, so
    // placeSlots starts afresh and a text row keeps no prizes.
    for (const auto& slot : std::exchange(ui.attachment<PreviewSlots>().slots, {})) slot->removeFromParent();
    if (item.type == GachaPreviewRow::TEXT) {
        layOutText(ui, item.text);
        ui.removeLabelOnFlag("flag_slot");
        ui.show("bg_big", false);
        ui.show("label_big", false);
        return;
    }
    ui.removeLabelOnFlag("flag_text");
    placeSlots(ui, item, getCellSize(index).height);
}

/// Eight to a row from the top down. In the turntable's view the first prize stands apart.
void LIST_gacha_preview::placeSlots(UILayout& ui, const GachaPreviewRow& item, double height) const {
    const UIFlag& first = ui.flag("flag_slot");
    auto& made = ui.attachment<PreviewSlots>().slots;
    for (std::size_t i = 0; i < item.items.size(); ++i) {
        const double column = static_cast<double>(i % kPerRow);
        const double row = static_cast<double>(i / kPerRow);
        double x = first.x + column * kSlot;
        // In the turntable's top row, prize 0 moves right by 10 and prizes 1 to 7 by 20, which
        // opens a gap of 10 after the first. Prize 8 starts the next row unshifted.
        if (viewType_ == TURNTABLE && i == 0) x += kFirstPrizeShift;
        if (viewType_ == TURNTABLE && i > 0 && i < kPerRow) x += kFirstRowShift;
        // Heights count up from the cell's foot. With 2 rows in the plain view, the first sits at
        // kSlot + 2 and the second at 2.
        const double y = height - kSlot - row * kSlot;
        const auto slot = make<DropSlot>(engine::Rect{x, y, kSlot, kSlot}, "slot_04");
        ui.addChild(slot, UILayout::kListDepth + 1);
        slot->setDrop(item.items[i]);
        // The tap handler outlives this call, so it holds its own copy of the prize.
        const rewardInfo entry = item.items[i];
        slot->button("bg", [entry] {
            UIManager::callTapGroup("button_click");
            const auto card = entry.record<proto::cardInfo>();
            if (entry.type != DropType::CARD || !card) return DropManager::popDetail(entry);
            // The card is shown at its starting level and star; changing a copy leaves the prize's
            // own record as it was.
            auto copy = make<proto::cardInfo>(*card);
            copy->level = 1;
            copy->star = 1;
            copy->exp = 1;
            copy->level_limit = 1;
            FRAME_card::openPreview(CardRef(copy));
        });
        made.push_back(slot);
    }
    ui.expose("slots", made);
}

void LIST_gacha_preview::onExit() {
    ListOf::onExit();
    // The sample cell goes with the list, unless the whole scene is going.
    for (const auto& child : getChildren()) {
        // Being hidden is what marks the sample cell here; visible cells are left alone.
        if (const auto cell = child.as<UILayout>(); cell && !cell->isVisible()) cell->removeFromParent();
    }
}

void FRAME_gacha_preview::open(const Row& option, Callback<void()> onClose) {
    PopManager::open(make<FRAME_gacha_preview>(option),
                     {.onClose = std::move(onClose), .maskOpacity = kPreviewMaskOpacity});
}

// Each part of the option gives its text first and then its prizes, with all drop groups joined
// into one row. A part may have either one alone.
std::vector<GachaPreviewRow> FRAME_gacha_preview::rowsOf(const Row& option) {
    std::vector<GachaPreviewRow> rows;
    const int level = InfoDungeon::getAbyssMaxLevel();
    for (const Row& part : SheetUtil::getColumnList(option, {"desc_", "item_"}, {"desc", "item"})) {
        if (part.isSet("desc")) rows.push_back({.type = GachaPreviewRow::TEXT, .text = part.text("desc")});
        if (!part.isSet("item")) continue;
        GachaPreviewRow prizes{.type = GachaPreviewRow::ITEMS};
        for (const DropManager::DropPreviewGroup& group : DropManager::getDropLibList(part.integer("item"), level, 0)) {
            for (const DropManager::DropPreview& entry : group.arr) prizes.items.push_back(entry);
        }
        // A row without prizes would still take up height, so it is left out.
        if (!prizes.items.empty()) rows.push_back(std::move(prizes));
    }
    return rows;
}

FRAME_gacha_preview::FRAME_gacha_preview(Row option)
    : UI_base("frame_gacha_preview", BIG_TYPE::POP), option_(std::move(option)) {}

void FRAME_gacha_preview::initUI() {
    createLabelOnFlag("flag_name", option_.text("name"));
    list_ = createListOnFlag<LIST_gacha_preview>("flag_list");
    const std::vector<GachaPreviewRow> rows = rowsOf(option_);
    // The rows go in first because the total height is read from them.
    list_->setItems(rows);
    // A list shorter than its place ends below its last row, and the panel with it; the whole stays in the middle.
    const double cut = list_->rect.height - list_->totalHeight();
    if (cut <= 0) return;
    PanelFit::raiseFoot(*this, *list_, "flag_list", {"bg"}, cut);
    // The rows were laid out for the taller list, so they are set again once its foot has moved.
    list_->setItems(rows);
}

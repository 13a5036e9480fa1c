/*
 * Shows an item's description, or plain text, as a list whose rows differ in kind and height. The
 * lines come from FRAME_item_detail::getDesc; for each one the cell's layout, its size and its
 * contents are chosen by the same kind of line, so these three choices must agree. Text is
 * measured by laying it out in a sample cell with the very code that later draws it. A tap is
 * traced to the slot under it, which opens its entry.
 */
#include "view/item/list_item_detail.h"

#include "proto/card.h"
#include "ui/ui_manager.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/common/sample_cell.h"
#include "view/item/frame_item_detail.h"
#include "view/item/frame_item_mini.h"

#include <cmath>
#include <unordered_map>

using ItemDesc::Drops;
using ItemDesc::Title;

namespace {

constexpr const char* kTextCell = "text_area";
constexpr const char* kTextFlag = "flag_text";
constexpr double kTitleHeight = 50;
constexpr double kDropsHeight = 74;
constexpr double kDropsWithChancesHeight = 95;

/// Rich text takes a label for each character, so its heights are measured once for the whole run.
std::unordered_map<std::string, double> richTextHeights;

// Decides the cell's layout, its height and whether labels are made, so a change here reaches all
// three. Contents that are all obtained need no chance.
bool showsChances(const Drops& row) {
    return row.type != DropManager::DropPreviewGroup::kAll && !row.noProb;
}

std::string slotFlag(int place) {
    return fmt::format("flag_slot_{}", place);
}

/// `width` is the list's.
void showDrops(UILayout& ui, const Drops& row, double width) {
    for (int place = 1; place <= LIST_item_detail::kSlotsInRow; ++place) {
        const std::string chanceFlag = fmt::format("flag_prob_{}", place);
        ui.removeLabelOnFlag(chanceFlag);
        // Goes on instead of stopping, so that the chance labels of the unused places are removed
        // as well.
        if (place > std::ssize(row.drops)) continue;
        const auto& drop = row.drops[place - 1];
        ui.widgetOnFlag<DropSlot>(slotFlag(place), "slot_06")->setDrop(drop, {.look = SlotMode::Simple});
        // Rounded up to a hundredth of a percent, so a tiny chance does not read as 0: 0.01234
        // becomes 123.4, then 124, and shows as 1.24%.
        if (showsChances(row)) ui.createLabelOnFlag(chanceFlag, numberText(std::ceil(drop.prob * 10000) / 100) + "%");
    }
    // The cell is used again for other rows, which begin at its left.
    double shift = 0;
    if (row.centred && !row.drops.empty()) {
        const double first = ui.flag(slotFlag(1)).x;
        const double span = ui.flag(slotFlag(static_cast<int>(std::ssize(row.drops)))).right() - first;
        // Moves the whole cell so that its used slots stand in the middle. In a list 500 wide,
        // slots from 10 to 150 span 140, and 180 - 10 gives a shift of 170: they then stand from
        // 180 to 320.
        shift = std::floor((width - span) / 2 - first);
    }
    ui.setPosition(shift, ui.getPosition().y);
}

// Cards and items have previews of their own here; only the item's tooltip needs to know where the
// slot is.
void openEntry(const rewardInfo& entry, const engine::Rect& slotOnScreen) {
    switch (entry.type) {
    case DropType::CARD: return FRAME_card::openPreview(entry.record<proto::cardInfo>());
    case DropType::ITEM: return FRAME_item_mini::open(slotOnScreen, entry.item());
    default: return DropManager::popDetail(entry);
    }
}

}

Ref<LIST_item_detail> LIST_item_detail::createOn(UILayout& layout) {
    return layout.createListOnFlag<LIST_item_detail>("flag_desc",
                                                     layout.getStyleByTag("flag_desc").value_or(LabelStyle{}));
}

LIST_item_detail::LIST_item_detail(const engine::Rect& box, LabelStyle defaultStyle)
    : ListOf(box, {.cell = kTextCell, .topSpace = 10, .bottomSpace = 10}), defaultStyle_(std::move(defaultStyle)) {}

void LIST_item_detail::setUp() {
    ListOf::setUp();
    addTap([this](const Event& tap) { openTappedSlot(tap); });
}

bool LIST_item_detail::describe(const Row& item) {
    ItemDesc::Lines lines = FRAME_item_detail::getDesc(item, *this);
    // Moves the rows out but leaves hasDrops, which is still valid to return.
    setItems(std::move(lines.rows), true);
    return lines.hasDrops;
}

LabelStyle LIST_item_detail::getStyle(const LabelStyle& style) const {
    // The alignment and fit are applied last, so a caller's style cannot change them.
    return defaultStyle_.with(style).with({.valign = Style::vcenter, .fit = Style::Fit::None});
}

void LIST_item_detail::setText(const std::string& text, const LabelStyle& style) {
    setItems({TextRow{text, getStyle(style)}});
}

void LIST_item_detail::addText(const std::string& text, const LabelStyle& style) {
    addItems({TextRow{text, getStyle(style)}});
    // Without a limit the list keeps growing. One call adds one row, so removing one is enough:
    // with a limit of 50, the 51st line pushes out the first.
    if (!maxNum_ || std::ssize(items()) <= *maxNum_) return;
    removeFirst();
    updateVisibleRange();
}

std::string LIST_item_detail::getCellName(int row) {
    const Item& line = getData(row);
    if (const auto* drops = std::get_if<Drops>(&line))
        return showsChances(*drops) ? "cell_item_detail_prob" : "cell_item_detail";
    return std::holds_alternative<Title>(line) ? "cell_item_detail_title" : kTextCell;
}

engine::Size LIST_item_detail::getCellSize(int row) {
    // Rows count from 1; a row outside the list has an empty size.
    if (row < 1 || row > std::ssize(items())) return {};
    const Item& line = getData(row);
    if (const auto* text = std::get_if<TextRow>(&line)) return {rect.width, heightOf(*text)};
    if (const auto* drops = std::get_if<Drops>(&line))
        return {rect.width, showsChances(*drops) ? kDropsWithChancesHeight : kDropsHeight};
    return {rect.width, kTitleHeight};
}

double LIST_item_detail::heightOf(const TextRow& row) {
    if (!ubbEnabled_) return layOutText(sampleCell(*this, kTextCell), row);
    const auto [known, isNew] = richTextHeights.try_emplace(row.text);
    // A new key is inserted with height 0 and measured at once, so later calls with the same text
    // skip the layout.
    if (isNew) known->second = layOutText(sampleCell(*this, kTextCell), row);
    return known->second;
}

double LIST_item_detail::layOutText(UILayout& ui, const TextRow& row) const {
    // The list's width makes the text wrap alike when measured and when drawn. With the flag's
    // height at 0, the height returned is that of the text itself.
    ui.flag(kTextFlag).width = rect.width;
    ui.flag(kTextFlag).height = 0;
    ui.setCascadeOpacity(true);
    if (!ubbEnabled_)
        return ui.createLabelOnFlag(kTextFlag, row.text, row.style.with({.valign = Style::vbottom, .wrap = true}))
            ->height;
    const GroupParams params{.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = 0};
    return ui.createUbbOnFlag(kTextFlag, row.text, params, false, row.style).height;
}

void LIST_item_detail::onCellInit(UILayout& ui, const Item& line, int) {
    if (const auto* text = std::get_if<TextRow>(&line)) {
        layOutText(ui, *text);
    } else if (const auto* title = std::get_if<Title>(&line)) {
        ui.createLabelOnFlag("flag_title", title->title);
        // A heading stands in the middle of a list wider than its band, over the slots that stand there too.
        ui.setPosition(std::floor((rect.width - ui.getContentSize().width) / 2), ui.getPosition().y);
    } else {
        showDrops(ui, std::get<Drops>(line), rect.width);
    }
}

// Takes the slots off before the cell serves another row. showDrops does not clear unused places,
// so a shorter row would otherwise keep old slots, which could also be tapped.
void LIST_item_detail::onCellRemove(UILayout& ui, const Item&, int) {
    for (int place = 1; place <= kSlotsInRow; ++place) {
        if (const auto slot = ui.getMember(slotFlag(place))) slot->removeFromParent();
    }
}

void LIST_item_detail::openTappedSlot(const Event& tap) const {
    for (int place = 1; place <= kSlotsInRow; ++place) {
        const auto slot = tap.ui->getMember(slotFlag(place)).as<DropSlot>();
        // Text and title rows have no slots, and unused places have none either, so a tap there
        // opens nothing.
        if (!slot || !slot->component("bg")->hitTest(toScreen(tap.point))) continue;
        const engine::Rect onScreen = tap.ui->getTransformToScreen().bounds(tap.ui->flag(slotFlag(place)));
        return UIManager::callTapGroup("slot_click", slot,
                                       [entry = slot->entry(), onScreen] { openEntry(entry, onScreen); });
    }
}

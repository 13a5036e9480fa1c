/*
 * Fills the rows of the card pop-up's lists, whose layouts and rows come from outside. A row is
 * drawn from its own data plus counts asked for at that moment, from the item model or a callback,
 * so a count on screen is as fresh as the last fill. Lists with rows of differing height also
 * answer for the size, and in the growth list for the layout, of each row; those answers have to
 * agree with what `onCellInit` then draws.
 */
#include "view/card/card_lists.h"

#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/string_util.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/sample_cell.h"

#include <algorithm>

namespace {

constexpr double kShadowOpacity = 100;
constexpr double kInactiveOpacity = 200;
constexpr double kLeastDescHeight = 40;
/// What the cell keeps above and below its text.
constexpr double kDescPadding = 64;

void showIconWithShadow(UILayout& ui, int itemID) {
    const std::string icon = IconManager::getItemIcon(itemID);
    ui.createIconOnFlag("flag_icon", icon, {.fit = SCALE_TYPE::SMALL});
    // The same picture again, tinted black and put at list depth, makes the shadow, so it needs no
    // image of its own.
    const auto shadow =
        ui.createIconOnFlag("flag_shadow", icon, {.fit = SCALE_TYPE::SMALL, .depth = UILayout::kListDepth});
    shadow->setColor(Style::black);
    shadow->setOpacity(kShadowOpacity);
}

}

namespace CardLists {

void showHeldOfNeeded(UILayout& ui, const ItemCount& cost) {
    const std::int64_t held = InfoItem::getNum(cost.base_id);
    // The raw count decides the colour, not the shortened text: 5 held of 5 needed stays in the
    // normal colour, 4 of 5 turns red.
    ui.createLabelGroupOnFlag("flag_num", {{StringUtil::simplifyNumber(static_cast<double>(held)),
                                            {.color = held < cost.num ? Style::red : Style::font3, .noLocal = true}},
                                           {"/" + std::to_string(cost.num), {.color = Style::font3, .noLocal = true}}});
}

}

// ---- Buffs

engine::Size LIST_card_buff::getCellSize(int row) {
    const CardBuffRow& buff = getData(row);
    const std::string desc = buff.buffCSV ? buff.buffCSV.text("desc") : "";
    // Rows with the same text share one height. Whether the row is lit can stay out of the key, as
    // it changes only colour and opacity. A text 80 high gives 80 + 64 = 144; a short one gives 40
    // + 64 = 104 and is raised to the 110 of `kCellHeight`.
    auto known = heights_.find(desc);
    if (known == heights_.end()) {
        known = heights_.emplace(desc, showDesc(sampleCell(*this, "cell_card_buff"), buff) + kDescPadding).first;
    }
    return {rect.width, std::max(kCellHeight, known->second)};
}

// Measuring and drawing both go through here, so the height that `getCellSize` reserves fits the
// text that `onCellInit` shows. A change of wrap or style has to stay in this one place.
double LIST_card_buff::showDesc(UILayout& ui, const CardBuffRow& row) const {
    const bool lit = row.actived;
    const LabelStyle style{.color = lit ? std::optional(Style::golden) : std::nullopt,
                           .wrap = true,
                           .opacity = lit ? 255 : kInactiveOpacity,
                           .noLocal = true};
    const std::string desc = row.buffCSV ? row.buffCSV.text("desc") : "";
    return std::max(kLeastDescHeight, ui.createLabelOnFlag("label_desc", desc, style)->height);
}

void LIST_card_buff::onCellInit(UILayout& ui, const CardBuffRow& row, int) {
    const bool lit = row.actived;
    const LabelStyle style{.color = lit ? std::optional(Style::golden) : std::nullopt,
                           .opacity = lit ? 255 : kInactiveOpacity};
    ui.replaceLabelOnFlag("label_star", {row.star}, style);
    ui.replaceLabelOnFlag("label_max_level", {InfoCard::getMaxLevel(*row.cardInfo)}, style);
    showDesc(ui, row);
}

// ---- Stones

void LIST_card_mat::onCellInit(UILayout& ui, const ItemCount& held, int) {
    // Needs the callback from `setFrame`. The slot shows what is left and the label what is
    // chosen: with 10 held and 3 chosen, 7 and 3.
    const std::int64_t chosen = getStoneUse_(held.base_id);
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")
        ->setDrop({DropType::ITEM, ItemCount{held.base_id, held.num - chosen}});
    ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", held.base_id).text("name"), {.noLocal = true});
    ui.replaceLabelOnFlag("flag_num", {chosen});
    ui.show("bt_remove", chosen > 0);
}

void LIST_card_mat_remove::onCellInit(UILayout& ui, const ItemCount& stone, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setAlwaysShowNumber(true);
    slot->setDrop({DropType::ITEM, stone});
}

void LIST_card_mat_limit::onCellInit(UILayout& ui, const ItemCount& cost, int) {
    ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", cost.base_id).text("name"), {.noLocal = true});
    CardLists::showHeldOfNeeded(ui, cost);
    showIconWithShadow(ui, cost.base_id);
}

void LIST_card_mat_star::onCellInit(UILayout& ui, const ItemCount& cost, int) {
    CardLists::showHeldOfNeeded(ui, cost);
    showIconWithShadow(ui, cost.base_id);
}

// ---- Growth materials

engine::Size LIST_card_mat_growth::getCellSize(int row) {
    // A title takes 40 + 3 = 43 and any other row 90 + 3 = 93. A new kind of title has to be added
    // here, in `getCellName` and in `onCellInit`.
    const GrowthRow::Kind kind = getData(row).kind;
    const bool isTitle = kind == GrowthRow::TITLE_1 || kind == GrowthRow::TITLE_2;
    return {rect.width, (isTitle ? kTitleHeight : kRowHeight) + kSpace};
}

std::string LIST_card_mat_growth::getCellName(int row) {
    switch (getData(row).kind) {
    case GrowthRow::TITLE_1: return "cell_card_growth_title_1";
    case GrowthRow::TITLE_2: return "cell_card_growth_title_2";
    case GrowthRow::ITEM: return "cell_card_growth_item";
    default: return "cell_card_growth_card";
    }
}

void LIST_card_mat_growth::onCellInit(UILayout& ui, const GrowthRow& row, int index) {
    if (row.kind == GrowthRow::TITLE_1 || row.kind == GrowthRow::TITLE_2) return;
    ui.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(row.entry);
    // `chosen_` is a row number that counts the titles too. While it is empty it equals no index,
    // so no row is marked.
    ui.show("selected", chosen_ == index);
    if (row.kind == GrowthRow::ITEM) {
        const ItemCount& item = row.entry.item();
        ui.createLabelOnFlag("flag_name", CsvParser::getCsvData("item", item.base_id).text("name"), {.noLocal = true});
        CardLists::showHeldOfNeeded(ui, item);
        return;
    }
    if (const auto material = row.entry.record<proto::cardInfo>()) showCard(ui, *material);
}

void LIST_card_mat_growth::showCard(UILayout& ui, const proto::cardInfo& material) const {
    ui.createLabelOnFlag("flag_name", InfoCard::getNameDisplay(material), {.noLocal = true});
    for (int slot = 1; slot <= 3; ++slot) {
        // An arrow appears when the twin beats the card in growth or in limit, and equal values
        // don't count: growth 500 against 500 with limit 600 against 550 shows it. Without a card
        // to compare with, all three stay hidden.
        const bool higher =
            card_ && (material.growth[slot] > card_->growth[slot] || material.limit[slot] > card_->limit[slot]);
        ui.show("up_" + std::to_string(slot), higher);
    }
}

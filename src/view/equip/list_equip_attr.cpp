/*
 * Draws the attribute rows of a piece. A row's kind decides the cell's layout name, its height and
 * how it is filled. Wrapped text has no fixed height, so it is drawn once into a sample cell by
 * the same showWrapped that fills the real one, and the result is kept by text for later lists.
 */
#include "view/equip/list_equip_attr.h"

#include "model/attr/combat_attr.h"
#include "model/item/info_item.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "view/common/sample_cell.h"

#include <unordered_map>

using enum EquipAttrRow::Kind;

namespace {

/// By kind, from 1. A wrapped row is measured.
constexpr std::array kHeights{36, 32, 36, 36, 36, 42, 0, 42, 32, 50, 38};
constexpr double kFilledSocketOpacity = 100;
constexpr double kEmptySocketOpacity = 150;
constexpr double kTitleGap = 20;

// Shared by the lists of this type and keyed by text alone, so a text must be wrapped at one width
// and in one style.
std::unordered_map<std::string, double> wrappedHeights;

RichText showRichText(UILayout& ui, const std::string& tag, const std::string& text, const LabelStyle& style,
                      const GroupParams& params = {.valign = Style::vcenter, .yspace = 0}) {
    return ui.createUbbOnFlag(tag, text, params, true, style);
}

double showWrapped(UILayout& ui, const EquipAttrRow& row) {
    const GroupParams params{.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = -5};
    return showRichText(ui, "flag_attr", row.text, row.style, params).height;
}

void showSocket(UILayout& ui, const EquipAttrRow& row) {
    // An empty socket returns below without creating an icon, so one left from an earlier filling
    // has to go first.
    ui.removeIconOnFlag("flag_gem_icon");
    ui.component("gem_bg")->setOpacity(row.itemID != 0 ? kFilledSocketOpacity : kEmptySocketOpacity);
    if (row.itemID == 0) {
        showRichText(ui, "flag_attr", "", {});
        ui.createLabelOnFlag("flag_level", row.desc.empty() ? getSrcText("可镶嵌") : row.desc);
        return;
    }
    const Row gem = InfoItem::getItemGem(row.itemID);
    const auto factor = row.dustGemMap.find(gem.integer("class"));
    // A gem class without a factor counts as 1. With value_1 of 40, a factor of 1.5 gives 60.
    const double value = gem.number("value_1") * (factor == row.dustGemMap.end() ? 1 : factor->second);
    ui.createIconOnFlag("flag_gem_icon", IconManager::getItemIcon(row.itemID), {.fit = SCALE_TYPE::SMALL});
    ui.createLabelOnFlag("flag_level", StringUtil::replace(getSrcText("{1}级"), gem["level"]), row.style);
    showRichText(ui, "flag_attr", CombatAttr::getEnhanceDesc(AttrId(gem.text("attr_1")), value), row.style);
}

void showExcellence(UILayout& ui, const EquipAttrRow& row) {
    const auto title = ui.createLabelOnFlag("flag_name", row.text, row.style);
    // Both rules end 20 short of the centred title. With the title at x 180 and 100 wide, each is
    // 180 - 50 - 20 = 110 long.
    const double length = title->x - title->width / 2 - kTitleGap;
    ui.component("left")->setSize(length, {});
    const auto right = ui.component("right");
    right->setSize(length, {});
    // Worked out from the original box, so filling the cell again does not shift it further. From
    // x 200 and width 160, a length of 110 puts it at 250 and its right end stays at 360.
    right->setPos(right->originalX + right->originalWidth - length, {});
}

}

LIST_equip_attr::LIST_equip_attr(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_equip_attr", .extent = 32, .topSpace = 5, .bottomSpace = 10, .noEmptyText = true}) {}

std::string LIST_equip_attr::getCellName(int row) {
    return fmt::format("cell_equip_attr_{}", static_cast<int>(getData(row).type));
}

engine::Size LIST_equip_attr::getCellSize(int row) {
    const EquipAttrRow& data = getData(row);
    // Kinds count from 1 and the array from 0, so kSocket (3) reads index 2. A new kind needs its
    // height here, or at() throws.
    if (data.type != kWrapped) return {rect.width, kHeights.at(data.type - 1)};
    // Only a text not met before is measured; later calls find its height.
    const auto [known, isNew] = wrappedHeights.try_emplace(data.text);
    if (isNew) known->second = showWrapped(sampleCell(*this, getCellName(row)), data);
    return {rect.width, known->second};
}

void LIST_equip_attr::onCellInit(UILayout& ui, const EquipAttrRow& row, int) {
    switch (row.type) {
    case kSocket: return showSocket(ui, row);
    case kExcellence: return showExcellence(ui, row);
    case kWrapped: showWrapped(ui, row); return;
    // A dust row adds its level, then goes on to the shared texts below; the kinds above return
    // before them.
    case kDust: ui.replaceLabelOnFlag("flag_level", {row.level}, row.style); break;
    default: break;
    }
    showRichText(ui, "flag_attr", row.text, row.style);
    showRichText(ui, "flag_attr_add", row.addText, {}, {.align = Style::right, .valign = Style::vcenter, .yspace = 0});
}

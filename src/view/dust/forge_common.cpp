/*
 * Common ground for screens that work on the dust attributes of equipment. The DustForge functions
 * read a piece's attribute slots and draw one into a given layout, which LIST_dust_attr does for
 * each of its cells. DustForgeScreen adds the equipment slots, the picker and the cost list. Parts
 * of a slot are found by tag plus suffix, so showSlot and wireSlot must get the same suffix for
 * the same slot. Several parts are optional in a layout, and initUI creates the cost list that
 * showCost fills.
 */
#include "view/dust/forge_common.h"

#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "proto/records/equip.h"
#include "runtime/color_util.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/shader.h"
#include "runtime/string_util.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/equip/frame_equip_detail.h"
#include "view/equip/frame_equip_select.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

constexpr double kCellHeight = 140;
constexpr double kEmptyOpacity = 150;
constexpr double kNameSize = 24;
constexpr double kSmallestName = 18;
constexpr double kLevelSize = 24;
constexpr double kHelpSize = 20;
constexpr int kTextFlags = 3;

}

namespace DustForge {

std::vector<Entry> entriesOf(const proto::equipInfo& piece) {
    if (piece.dust_id <= 0) return {};
    return CombatAttr::getEquipDisplay(piece).dustSlots;
}

// Matches the entry's own index and not its place in the list; absent if no entry has that index.
std::optional<Entry> entryAt(const proto::equipInfo& piece, int index) {
    for (const Entry& entry : entriesOf(piece)) {
        if (entry.index == index) return entry;
    }
    return std::nullopt;
}

Row growthRow() {
    const auto season = InfoDust::getData();
    // Without a season record the row is empty, so callers have to test it.
    if (!season.record) return {};
    return CsvParser::findCsvData("dust_growth_base", season.record->base_id);
}

std::string slotSuffix(int slot) {
    return fmt::format("_{}", slot);
}

std::string coloured(const std::string& text, engine::Color color) {
    return fmt::format("[color={}]{}[/color]", ColorUtil::getUbb(color), text);
}

void drawAttr(UILayout& ui, const std::optional<Entry>& entry, bool disabled) {
    // Old labels are removed before anything else, so a missing entry leaves the layout blank and
    // a shorter set of texts leaves no remains.
    ui.removeLabelOnFlag("flag_level");
    for (int n = 1; n <= kTextFlags; ++n) ui.removeLabelOnFlag(fmt::format("flag_text_{}", n));
    if (!entry) return;
    const Row attr = CsvParser::getCsvData("dust_attr", entry->id);
    const auto colour = [disabled](engine::Color own) { return disabled ? Style::font1 : own; };
    std::vector<std::pair<std::string, engine::Color>> texts{{attr.text("name"), colour(Style::fontDust)}};
    // The table counts in tenths of a percent, and growth starts at level 2. With base 50, growth
    // 10 and level 3 the sum is 50 + 10 * 2 = 70, shown as 7%. Level 0 counts like level 1.
    const double bonus =
        attr.number("attr_base_value") + attr.number("attr_growth_value") * std::max(0, entry->level - 1);
    if (bonus > 0) {
        texts.emplace_back(StringUtil::replace(getSrcText("基础属性+{1}%"), bonus / 10), colour(Style::fontDustAttr));
    }
    if (entry->limit) texts.emplace_back(entry->limit.text("attr_desc"), colour(Style::fontDustAttr));
    // The texts close up: without a bonus the stage effect takes flag_text_2. There are at most
    // three, which must stay within kTextFlags or the surplus would not be cleared. All but the
    // name may wrap.
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const bool wraps = n > 0;
        ui.createLabelOnFlag(fmt::format("flag_text_{}", n + 1), texts[n].first,
                             {.color = texts[n].second, .wrap = wraps});
    }
    ui.replaceLabelOnFlag("flag_level", {entry->level}, {.color = colour(Style::fontDust)});
}

}

LIST_dust_attr::LIST_dust_attr(const engine::Rect& box, bool bounce)
    : ListOf(box, {.cell = "cell_dust_attr", .extent = kCellHeight, .isBounc = bounce}) {}

void LIST_dust_attr::onCellInit(UILayout& ui, const DustAttrItem& item, int) {
    DustForge::drawAttr(ui, item.data, item.disabled);
    // Both directions are needed, as a cell that was grey may be filled again with an enabled
    // item.
    item.disabled ? Shader::gray(refOf(&ui)) : Shader::recover(refOf(&ui));
}

void LIST_dust_attr::onCellSelected(UILayout& ui, const DustAttrItem&, bool selected, bool) {
    ui.show("selected", selected);
}

void DustForgeScreen::present(const Ref<ClipOnMap>& npc) {
    openBeside(npc, 100);
}

void DustForgeScreen::initUI() {
    coverScreen();
    blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    const std::string help = Localization::getLoneText(helpKey_);
    if (hasComponent("hint")) {
        show("hint", !help.empty());
        button("hint", [help](engine::Vec2) { POP_msg::open(help, {.size = kHelpSize, .align = Style::left}); });
    }
    // In a layout without this flag cost_ stays null, and showCost then does nothing.
    if (getFlagByTag("flag_cost")) cost_ = createListOnFlag<CostList>("flag_cost");
}

// Sets the slot for a piece or for none. Each branch undoes what the other one drew, so the method
// can be called again whenever the piece changes.
void DustForgeScreen::showSlot(const std::string& suffix, const EquipRef& piece) {
    const auto slot = widgetOnFlag<DropSlot>("flag_slot" + suffix, "slot_01");
    show("add" + suffix, !piece);
    if (hasComponent("bt_change" + suffix)) show("bt_change" + suffix, static_cast<bool>(piece));
    if (!piece) {
        slot->clearDrop();
        slot->setOpacity(kEmptyOpacity);
        for (const char* tag : {"flag_name", "flag_score"}) removeLabelOnFlag(tag + suffix);
        removeLabelGroupOnFlag("flag_class" + suffix);
        return;
    }
    slot->setOpacity(255);
    slot->setDrop({DropType::EQUIP, piece});

    const auto name = InfoEquip::getNameDisplay(*piece);
    const std::string nameTag = "flag_name" + suffix;
    const double room = flag(nameTag).width;
    // Drawn first without fitting, to measure the natural width. A name 240 wide at size 24 with
    // room for 200 is drawn again at 24 * 200 / 240 = 20; one 400 wide would come to 12 and is
    // held at 18.
    const auto label = createLabelOnFlag(nameTag, name.name, {.color = name.color, .fit = Style::Fit::None});
    if (label && label->width >= room) {
        const double size = std::max(kSmallestName, label->style.size.value_or(kNameSize) * room / label->width);
        createLabelOnFlag(nameTag, name.name, {.size = size, .color = name.color});
    }
    replaceLabelOnFlag("flag_score" + suffix, {InfoEquip::getScore(*piece)});
    createLabelGroupOnFlag(
        "flag_class" + suffix,
        {{*piece->level, {.size = kLevelSize, .color = Style::font2}}, " " + InfoEquip::getClassDesc(piece->base_id)},
        {.align = Style::left});
}

void DustForgeScreen::wireSlot(const std::string& suffix, Callback<void()> pick, Callback<EquipRef()> piece) {
    const auto slot = widgetOnFlag<DropSlot>("flag_slot" + suffix, "slot_01");
    slot->toTouchable();
    slot->addTap([pick, piece](engine::Vec2) {
        // The piece is asked for at the moment of the tap, so a slot wired once follows later
        // changes. A filled slot opens the detail, an empty one the picker; the change button goes
        // straight to the picker.
        if (const EquipRef shown = piece()) return FRAME_equip_detail::open(shown);
        pick();
    });
    if (hasComponent("bt_change" + suffix)) button("bt_change" + suffix, [pick](engine::Vec2) { pick(); });
}

void DustForgeScreen::pick(const std::string& title, const std::vector<EquipId>& except,
                           Callback<bool(const proto::equipInfo&)> filter, Callback<void(const EquipRef&)> onPick) {
    FRAME_equip_select::open(
        title,
        [except, filter](const rewardInfo& entry) {
            const EquipRef piece = entry.equip();
            // The order matters: the null test guards both dereferences, and the caller's filter
            // sees only pieces that exist and are not in `except`.
            return piece && std::ranges::find(except, *piece->id) == except.end() && filter(*piece);
        },
        [onPick](const rewardInfo& entry) { onPick(entry.equip()); });
}

void DustForgeScreen::showCost(int itemID, std::int64_t num) {
    if (!cost_) return;
    // Item 0 stands for no cost and empties the list.
    if (itemID == 0) return cost_->setItems({});
    cost_->setItems({{itemID, num}});
}

void DustForgeScreen::bounce() {
    Style::switchEffect(refOf(this), true);
}

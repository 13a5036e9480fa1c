/*
 * Moves a dust attribute between two pieces chosen into a material and a target slot, which share
 * one set of code indexed by slot number. Choosing a piece redraws its list, and a new target also
 * redraws the material's list, because the target decides which attributes there are disabled.
 * Confirming checks the pair, builds a changed copy of the target and shows it in a pop-up. The
 * request is sent from the pop-up's callback, so nothing leaves for the model until the player
 * confirms a second time.
 */
#include "view/dust/forge_replace.h"

#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/item/info_item.h"
#include "proto/records/equip.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"
#include "view/equip/frame_equip_detail.h"

#include <algorithm>

using Localization::getSrcText;

namespace {

// Callers test the row before reading it, so an attribute id that is not in the table counts as
// free of class and group limits.
Row attrRow(int attrID) {
    return CsvParser::findCsvData("dust_attr", attrID);
}

int positionOf(const proto::equipInfo& piece) {
    return CsvParser::getCsvData("equip", piece.base_id).integer("equip_pos");
}

}

void FRAME_dust_replace::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_replace>()->present(npc);
}

bool FRAME_dust_replace::checkClass(int attrID, const proto::equipInfo& equipInfo) {
    const Row attr = attrRow(attrID);
    const std::string classes = attr ? attr.text("equip_class") : std::string();
    if (classes.empty()) return true;
    const std::string own = CsvParser::getCsvData("equip", equipInfo.base_id).text("class");
    // Whole entries are compared, not substrings: with the classes "1,13" a piece of class "3" is
    // refused, while a plain text search would let it through.
    for (const std::string& entry : StringUtil::split(classes, ",")) {
        if (entry == own) return true;
    }
    return false;
}

bool FRAME_dust_replace::checkGroup(int attrID, const proto::equipInfo& equipInfo, int to_attr_index) {
    const Row attr = attrRow(attrID);
    const std::string group = attr ? attr.text("group") : std::string();
    if (group.empty()) return true;
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        const auto other = equipInfo.dust_id_[index];
        // The slot about to be overwritten is left out, since its attribute will be gone. If slot
        // 2 holds group "a", another "a" attribute may go into slot 2 but not into slot 1.
        if (index == to_attr_index || other == 0) continue;
        const Row otherRow = attrRow(static_cast<int>(other));
        if (otherRow && otherRow.text("group") == group) return false;
    }
    return true;
}

void FRAME_dust_replace::initUI() {
    DustForgeScreen::initUI();
    for (const int slot : {kMaterial, kTarget}) {
        const auto list = createListOnFlag<LIST_dust_attr>("flag_attr" + DustForge::slotSuffix(slot));
        list->setSelectEnabled(true);
        list->setTapGroup();
        // Slots count from 1 and the arrays from 0, hence the `slot - 1` wherever `lists_` and
        // `pieces_` are read.
        lists_[slot - 1] = list;
        wireSlot(
            DustForge::slotSuffix(slot), [this, slot] { choose(slot); }, [this, slot] { return pieces_[slot - 1]; });
    }
    button("bt_clear", [this](engine::Vec2) {
        pieces_ = {};
        refresh();
    });
    button("bt_confirm", [this](engine::Vec2) { transfer(); });
    const Row season = DustForge::growthRow();
    showCost(season ? season.integer("replace_item") : 0, season ? season.integer64("replace_item_num") : 0);
}

void FRAME_dust_replace::refresh() {
    refreshSlot(kMaterial, false);
    refreshSlot(kTarget, false);
}

void FRAME_dust_replace::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] {
        // Without a season row both the item and the amount are 0, as in the setup. The cost is
        // shown again here because the item data it is set against has changed.
        const Row season = DustForge::growthRow();
        showCost(season ? season.integer("replace_item") : 0, season ? season.integer64("replace_item_num") : 0);
    });
}

void FRAME_dust_replace::choose(int slot) {
    // This is the piece in the opposite slot. When it is set, only pieces with the same
    // `equip_pos` are offered; when it is empty, the position is free, even if this slot is
    // already filled.
    const EquipRef other = pieces_[slot == kMaterial ? kTarget - 1 : kMaterial - 1];
    std::vector<EquipId> except;
    // Both chosen pieces are left out, so a piece cannot be its own source and target.
    for (const EquipRef& piece : pieces_) {
        if (piece) except.push_back(piece->id);
    }
    const std::optional<int> position = other ? std::optional(positionOf(*other)) : std::nullopt;
    std::string title = getSrcText(slot == kMaterial ? "选择转移素材" : "选择转移目标");
    if (other) title += getSrcText("（同部位）");
    pick(
        title, except,
        [position](const proto::equipInfo& piece) {
            return InfoDust::checkEquip(piece) && (!position || positionOf(piece) == *position);
        },
        safeFunc([this, slot](const EquipRef& chosen) {
            pieces_[slot - 1] = chosen;
            refreshSlot(slot, true);
            // The material rows depend on the target, so they are worked out again. The reverse is
            // not needed: target rows are not disabled by the material.
            if (slot == kTarget) refreshSlot(kMaterial, true);
        }));
}

void FRAME_dust_replace::refreshSlot(int slot, bool selectFirst) {
    const EquipRef& piece = pieces_[slot - 1];
    const auto& list = lists_[slot - 1];
    showSlot(DustForge::slotSuffix(slot), piece);
    if (!piece) return list->setItems({});
    const EquipRef& target = pieces_[kTarget - 1];
    const std::optional<int> selected = list->getSelectedIndex();
    std::vector<DustAttrItem> items;
    for (int index = 1; index <= GameConfig::equip_dust_max; ++index) {
        const auto entry = DustForge::entryAt(*piece, index);
        // Until a target is chosen, every material row is disabled. Only the class is looked at
        // here; the group depends on the target slot selected, so that check waits for the
        // transfer.
        const bool disabled = slot == kMaterial && (!target || !entry || !checkClass(entry->id, *target));
        items.push_back({entry, {}, disabled});
    }
    list->setItems(std::move(items), true);
    // The selection was read before the items were replaced and is put back here, so a data change
    // does not move it. Row 1 is taken for a newly chosen piece or when nothing was selected.
    list->setSelectedIndex(selectFirst || !selected ? 1 : *selected);
}

// Each list holds one row per slot, empty ones included, so the selected row is the attribute slot
// itself. Without a selection it falls back to 1, like the refresh.
int FRAME_dust_replace::selectedIndex(int slot) const {
    return lists_[slot - 1]->getSelectedIndex().value_or(1);
}

void FRAME_dust_replace::transfer() {
    const EquipRef& material = pieces_[kMaterial - 1];
    const EquipRef& target = pieces_[kTarget - 1];
    // The order matters: the material must exist before its slot is read, and the target before
    // the class and group checks dereference it. An id of 0 marks an empty slot, which has nothing
    // to move.
    if (!material) return Alert::open(getSrcText("请选择素材装备"));
    const int from = selectedIndex(kMaterial);
    const int to = selectedIndex(kTarget);
    const auto attrID = static_cast<int>(material->dust_id_[from]);
    if (attrID == 0) return Alert::open(getSrcText("请选择要转移的属性"));
    if (!target) return Alert::open(getSrcText("请选择目标装备"));
    if (!checkClass(attrID, *target)) return Alert::open(getSrcText("装备类型受限"));
    if (!checkGroup(attrID, *target, to)) return Alert::open(getSrcText("已有同组属性，无法叠加"));

    // An empty target slot counts as level 0 and exp 0: the attribute keeps its own.
    const bool isFilled = target->dust_id_[to] != 0;
    // A typed zero, so that both arguments of std::max have the same type.
    const std::int64_t none = 0;
    // The changes go into a copy for display. The request carries only the two ids and the two
    // slot numbers, not the values worked out here.
    proto::equipInfo preview = *target;
    preview.dust_id_[to] = material->dust_id_[from];
    preview.dust_ran[to] = material->dust_ran[from];
    // Level and exp are compared separately: a material at level 3 with exp 40 over a target at
    // level 5 with exp 10 is shown as level 5 with exp 40.
    preview.dust_level[to] = std::max(*material->dust_level[from], isFilled ? *target->dust_level[to] : none);
    preview.dust_exp[to] = std::max(*material->dust_exp[from], isFilled ? *target->dust_exp[to] : none);
    const proto::dustMove move{
        .from_equip_id = material->id, .from_attr_index = from, .to_equip_id = target->id, .to_attr_index = to};
    // The callbacks run after this function has returned, so they hold a reference to the screen
    // instead of a bare pointer.
    const auto self = refOf(this);
    FRAME_dust_replace_confirm::open(preview, [self, move](const auto& popUp) {
        popUp->closeSelf();
        InfoEquip::dustReplace(move, [self] {
            Alert::open(getSrcText("转移成功"));
            self->bounce();
        });
    });
}

// ---- The confirmation

void FRAME_dust_replace_confirm::open(const proto::equipInfo& equipInfo, OnConfirm callback) {
    PopManager::open(make<FRAME_dust_replace_confirm>(equipInfo, std::move(callback)));
}

// Takes its own shared copy, because the caller's preview is a local that ends with the transfer
// call while the pop-up stays open.
FRAME_dust_replace_confirm::FRAME_dust_replace_confirm(const proto::equipInfo& equipInfo, OnConfirm callback)
    : UI_base("frame_dust_replace_confirm", BIG_TYPE::POP),
      preview_(EquipRef(std::make_shared<const proto::equipInfo>(equipInfo))), callback_(std::move(callback)) {}

void FRAME_dust_replace_confirm::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    hide("add");
    hide("bt_change");
    const auto slot = widgetOnFlag<DropSlot>("flag_slot", "slot_01");
    slot->setDrop({DropType::EQUIP, preview_});
    slot->toTouchable();
    // Captures the preview itself and not `this`, so the tap does not depend on the pop-up's
    // members.
    slot->addTap([preview = preview_](engine::Vec2) { FRAME_equip_detail::open(preview); });
    const auto name = InfoEquip::getNameDisplay(*preview_);
    createLabelOnFlag("flag_name", name.name, {.color = name.color});
    replaceLabelOnFlag("flag_score", {InfoEquip::getScore(*preview_)});
    createLabelGroupOnFlag(
        "flag_class",
        {{*preview_->level, {.size = 24, .color = Style::font2}}, " " + InfoEquip::getClassDesc(preview_->base_id)},
        {.align = Style::left});
    const auto list = createListOnFlag<LIST_dust_attr>("flag_attr", true);
    std::vector<DustAttrItem> items;
    for (const auto& entry : DustForge::entriesOf(*preview_)) items.push_back({entry, {}, false});
    list->setItems(std::move(items));
    // The pop-up does not close itself on confirming; it hands itself to the callback, which has
    // to do so.
    button("bt_confirm", [this](engine::Vec2) { callback_(refOf(this)); });
}

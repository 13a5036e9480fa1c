/*
 * Drives two screens that change dust attributes: one trades a chosen attribute of a piece against
 * a chosen one of another, the other writes ids and levels entered by a developer into a single
 * piece. Both take their pieces from the shared picker and redraw when InfoEquip reports a change.
 * In the exchange, choose() fills a slot, refreshSlot() lists its attributes and displace() sends
 * the two selected ones. In the editor the edit boxes hold what will be saved: fillRows() loads
 * them from the piece, typing or pickAttr() changes them, and save() reads them back.
 */
#include "view/dust/forge_displace.h"

#include "engine/edit_box.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/gm/info_gm.h"
#include "model/item/info_item.h"
#include "proto/gm.h"
#include "proto/records/equip.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_sheet_select.h"

#include <charconv>

using Localization::getSrcText;

namespace {

// Gives one row for each entry, in the order of entriesOf(). Empty slots have no entry, so a row's
// position need not match the slot its attribute sits in.
std::vector<DustAttrItem> itemsOf(const proto::equipInfo& piece) {
    std::vector<DustAttrItem> items;
    for (const auto& entry : DustForge::entriesOf(piece)) items.push_back({entry, {}, false});
    return items;
}

/// The whole text as a number, else 0.
std::int64_t numberIn(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the check of the end rejects mixed
    // text: "12" gives 12, while "12a", " 12", an empty box and a number too large for 64 bits
    // give 0. A minus sign is accepted, so "-5" gives -5 and the callers have to deal with it.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}

void FRAME_dust_displace::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_displace>()->present(npc);
}

void FRAME_dust_displace::initUI() {
    DustForgeScreen::initUI();
    component("left")->setScaleX(-1);
    // Slots count from 1 in component tags, while pieces_ and lists_ count from 0, hence the slot
    // - 1 wherever they are indexed.
    for (const int slot : {1, 2}) {
        const auto list = createListOnFlag<LIST_dust_attr>("flag_attr" + DustForge::slotSuffix(slot), true);
        list->setSelectEnabled(true);
        list->setTapGroup();
        lists_[slot - 1] = list;
        wireSlot(
            DustForge::slotSuffix(slot), [this, slot] { choose(slot); }, [this, slot] { return pieces_[slot - 1]; });
    }
    button("bt_confirm", [this](engine::Vec2) { displace(); });
    refreshCost();
}

void FRAME_dust_displace::refresh() {
    refreshSlot(1, false);
    refreshSlot(2, false);
}

void FRAME_dust_displace::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this] { refreshCost(); });
}

void FRAME_dust_displace::refreshCost() {
    const Row season = DustForge::growthRow();
    // Without a season row both values become 0, for which showCost() draws no entry.
    showCost(season ? season.integer("displace_item") : 0, season ? season.integer64("displace_item_num") : 0);
}

void FRAME_dust_displace::choose(int slot) {
    std::vector<EquipId> except;
    // The pieces of both slots are left out, so one piece cannot stand on both sides of the
    // exchange, and the one already in this slot is not offered again.
    for (const EquipRef& piece : pieces_) {
        if (piece) except.push_back(piece->id);
    }
    pick(
        getSrcText("选择尘封装备"), except,
        [](const proto::equipInfo& piece) {
            // displace() needs a selected attribute on each side, so a piece without one is of no
            // use here. The condition also ensures that there is a first row to select after the
            // choice.
            return InfoDust::checkEquip(piece) && InfoEquip::countDustAttr(piece) > 0;
        },
        safeFunc([this, slot](const EquipRef& chosen) {
            pieces_[slot - 1] = chosen;
            refreshSlot(slot, true);
        }));
}

void FRAME_dust_displace::refreshSlot(int slot, bool selectFirst) {
    const EquipRef& piece = pieces_[slot - 1];
    const auto& list = lists_[slot - 1];
    showSlot(DustForge::slotSuffix(slot), piece);
    if (!piece) return list->setItems({});
    // Read before setItems() replaces the rows, since the selection is put back by position
    // afterwards. Positions count from 1: with row 3 selected and two rows left the selection is
    // cleared, while row 2 stays selected, whichever attribute it now shows.
    const auto selected = list->getSelectedIndex();
    auto items = itemsOf(*piece);
    const int count = static_cast<int>(items.size());
    list->setItems(std::move(items), true);
    if (selectFirst)
        list->setSelectedIndex(1);
    else if (!selected || *selected > count)
        list->setSelectedIndex(std::nullopt);
    else
        list->setSelectedIndex(*selected);
}

void FRAME_dust_displace::displace() {
    std::array<int, 2> indices{};
    for (const int slot : {1, 2}) {
        if (!pieces_[slot - 1]) return Alert::open(getSrcText("请选择要置换的装备"));
        const auto item = lists_[slot - 1]->getSelectedItem();
        if (!item || !item->data) return Alert::open(getSrcText("请选择要置换的属性"));
        // The entry's own index is sent, not the row's position, because the rows skip empty
        // slots.
        indices[slot - 1] = item->data->index;
    }
    const proto::dustMove move{.from_equip_id = pieces_[0]->id,
                               .from_attr_index = indices[0],
                               .to_equip_id = pieces_[1]->id,
                               .to_attr_index = indices[1]};
    // Success only reports and bounces; the lists are redrawn through the InfoEquip change that
    // subscribe() listens for.
    InfoEquip::dustDisplace(move, safeFunc([this] {
                                Alert::open(getSrcText("置换成功"));
                                bounce();
                            }));
}

// ---- The developer's editor

void FRAME_dust_gm::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_dust_gm>()->present(npc);
}

void FRAME_dust_gm::initUI() {
    DustForgeScreen::initUI();
    list_ = createListOnFlag<LIST_dust_attr>("flag_attr", true);
    list_->setSelectEnabled(true);
    wireSlot("", [this] { choose(); }, [this] { return piece_; });
    for (int n = 1; n <= GameConfig::equip_dust_max; ++n) {
        createEditBoxOnComponent(fmt::format("eb_id_{}", n), [this, n](engine::EditEvent, engine::EditBox& box) {
            // The label follows the id box on each of its events and tells three cases apart: 0, a
            // negative number or unreadable text shows "none", a known id its name, and any other
            // id an error.
            const std::int64_t id = numberIn(box.getText());
            const Row attr = id > 0 ? CsvParser::findCsvData("dust_attr", id) : Row();
            createLabelOnFlag(fmt::format("flag_dust_{}", n), id <= 0 ? getSrcText("无")
                                                              : attr  ? attr.text("name")
                                                                      : getSrcText("id错误"));
        });
        createEditBoxOnComponent(fmt::format("eb_level_{}", n));
        button(fmt::format("bt_dust_select_{}", n), [this, n](engine::Vec2) { pickAttr(n); });
    }
    button("bt_confirm", [this](engine::Vec2) { save(); });
}

void FRAME_dust_gm::pickAttr(int n) {
    std::vector<Value> rows;
    for (const Row& row : CsvParser::getCsvList("dust_attr"))
        rows.push_back(Value::object({{"id", row.id()}, {"name", row.text("name")}}));
    POP_sheet_select::open(
        "dust_attr", std::move(rows), safeFunc([this, n](const Value& picked) {
            getEditBoxByTag(fmt::format("eb_id_{}", n))->setText(std::to_string(picked["id"].integer()));
            // The label is written here together with the box, from the picked row itself, so it
            // needs no second lookup of the id.
            createLabelOnFlag(fmt::format("flag_dust_{}", n), picked["name"].text());
        }));
}

void FRAME_dust_gm::refresh() {
    showSlot("", piece_);
    if (!piece_) return;
    list_->setItems(itemsOf(*piece_), true);
    // Reloads the boxes from the piece on each refresh, so an equipment change replaces whatever
    // was typed but not yet saved.
    fillRows();
}

void FRAME_dust_gm::subscribe() {
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { delayCall("refresh", [this] { refresh(); }); });
}

void FRAME_dust_gm::choose() {
    pick(
        getSrcText("选择要升级的装备"), {},
        [](const proto::equipInfo& piece) {
            return InfoDust::checkEquip(piece) && InfoEquip::countDustAttr(piece) > 0;
        },
        safeFunc([this](const EquipRef& chosen) {
            piece_ = chosen;
            refresh();
            // Has to follow refresh(), which fills the list. The filter above lets through only
            // pieces with a dust attribute.
            list_->setSelectedIndex(1);
        }));
}

// Needs piece_ to be set, which refresh() checks before the call. The dust fields of the piece are
// indexed by n itself, from 1.
void FRAME_dust_gm::fillRows() {
    for (int n = 1; n <= GameConfig::equip_dust_max; ++n) {
        const auto id = piece_->dust_id_[n];
        getEditBoxByTag(fmt::format("eb_id_{}", n))->setText(std::to_string(id));
        getEditBoxByTag(fmt::format("eb_level_{}", n))->setText(std::to_string(*piece_->dust_level[n]));
        const Row attr = CsvParser::findCsvData("dust_attr", id);
        createLabelOnFlag(fmt::format("flag_dust_{}", n), attr ? attr.text("name") : getSrcText("无"));
    }
}

void FRAME_dust_gm::save() {
    if (!piece_) return;
    proto::gmDust record{.equip_id = piece_->id};
    for (int n = 1; n <= GameConfig::equip_dust_max; ++n) {
        std::int64_t id = numberIn(getEditBoxByTag(fmt::format("eb_id_{}", n))->getText());
        // An id without a "dust_attr" row is sent as 0, which also catches negative numbers. The
        // level is read on its own: it goes out as typed even when the id became 0, and unreadable
        // text makes it 0.
        if (!CsvParser::findCsvData("dust_attr", id)) id = 0;
        record.dust_id[n] = id;
        record.dust_level[n] = numberIn(getEditBoxByTag(fmt::format("eb_level_{}", n))->getText());
    }
    InfoGM::dustModify(record);
}

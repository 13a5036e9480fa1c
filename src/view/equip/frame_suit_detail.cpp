/*
 * Fills a pop-up for a sample piece: the constructor resolves the reference once through
 * EquipLabels::current, and initUI then reads that single result for texts, slot and rows.
 */
#include "view/equip/frame_suit_detail.h"

#include "model/equip/info_equip.h"
#include "ui/pop_manager.h"
#include "view/common/drop_slot.h"
#include "view/equip/equip_labels.h"
#include "view/equip/list_equip_attr.h"
#include "view/item/detail_body.h"

void FRAME_suit_detail::open(const EquipRef& equipInfo) {
    PopManager::open(make<FRAME_suit_detail>(equipInfo));
}

FRAME_suit_detail::FRAME_suit_detail(const EquipRef& equipInfo)
    : UI_base("frame_suit_detail", BIG_TYPE::POP), equipInfo_(EquipLabels::current(equipInfo)) {}

void FRAME_suit_detail::initUI() {
    const proto::equipInfo& piece = *equipInfo_;
    blockTouches("bg");
    // Comes before the list is created, since both are given flag_attr.
    DetailBody::showUnique(*this, InfoEquip::getRow(piece).text("unique_desc"), "flag_attr");
    widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::EQUIP, equipInfo_});
    EquipLabels::showNameAndScore(*this, piece);
    EquipLabels::showClass(*this, piece);
    // The wearer is looked up from the piece itself, so the caller passes no hero.
    createListOnFlag<LIST_equip_attr>("flag_attr")
        ->setItems(EquipAttrRows::ofSample(piece, InfoEquip::getEquipedHero(piece)));
}

/*
 * Shows one piece in a pop-up: icon, name, score, class and attribute rows, with buttons chosen by
 * the open type. The static openers build the frame, `initUI` sets up the buttons and the list
 * once, and `refresh` fills them, again after a lock request. Whether there are buttons must be
 * known before the first fill, because only a panel without them is shortened to its rows.
 */
#include "view/equip/frame_equip_detail.h"

#include "model/equip/info_equip.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/panel_fit.h"
#include "view/equip/equip_labels.h"
#include "view/equip/list_equip_attr.h"
#include "view/item/detail_body.h"
#include "view/item/frame_item_detail.h"
#include "view/item/list_item_detail.h"

#include <algorithm>

using enum FRAME_equip_detail::OPEN_TYPE;

namespace {

// The order of the names matters, as the actions are matched to them in turn: for DROP_EQUIPON the
// first action belongs to "bt_equipon_2" and the second to "bt_drop_2". NONE and LOOK both have no
// buttons and differ in the lock.
const std::map<FRAME_equip_detail::OPEN_TYPE, std::vector<std::string>> kButtons{
    {NONE, {}},
    {EQUIPON, {"bt_equipon"}},
    {EQUIPOFF, {"bt_equipoff"}},
    {COMPARE, {"bt_replace"}},
    {PICK, {"bt_pick"}},
    {DROP, {"bt_drop"}},
    {REMOVE, {"bt_remove"}},
    {DROP_EQUIPON, {"bt_equipon_2", "bt_drop_2"}},
    {DROP_COMPARE, {"bt_replace_2", "bt_drop_2"}},
    {ENHANCE_MAIN, {"bt_enhance_main"}},
    {ENHANCE_MAIN_MAT, {"bt_enhance_main_2", "bt_enhance_mat"}},
    {SELECT, {"bt_select"}},
    {SHOW, {"bt_show"}},
    {LOOK, {}},
    {SUIT_EXCELLENT, {"bt_suit_excellent"}},
};

}

void FRAME_equip_detail::open(const EquipRef& equipInfo, OPEN_TYPE openType, Actions actions) {
    PopManager::open(make<FRAME_equip_detail>(equipInfo, openType, std::move(actions)));
}

void FRAME_equip_detail::openCompare(const EquipRef& equipInfo, OPEN_TYPE openType, const EquipRef& compareEquipInfo,
                                     Actions actions) {
    const auto offered = make<FRAME_equip_detail>(equipInfo, openType, std::move(actions));
    // Known only once both panels exist. The callback given to the buttons reads the member when
    // it is called, so it finds the value set here.
    offered->container_ = DetailBody::openPair(offered, make<FRAME_equip_detail>(compareEquipInfo, NONE));
}

void FRAME_equip_detail::openCopy(const EquipRef& equipInfo, const HeroRef& heroInfo) {
    PopManager::open(make<FRAME_equip_detail>(equipInfo, LOOK, Actions{}, heroInfo));
}

FRAME_equip_detail::FRAME_equip_detail(EquipRef equipInfo, OPEN_TYPE openType, Actions actions, HeroRef copyHero)
    : UI_base(Localization::isAlphabet() ? "frame_equip_detail_ab" : "frame_equip_detail", BIG_TYPE::POP),
      equipInfo_(std::move(equipInfo)), openType_(openType), actions_(std::move(actions)),
      copyHero_(std::move(copyHero)) {}

void FRAME_equip_detail::initUI() {
    blockTouches("bg");
    hasButtons_ = DetailBody::showButtons(*this, kButtons, openType_, actions_,
                                          [this] { return DetailBody::popUpOf(*this, container_); });
    if (hasButtons_) {
        // Done before the list is created on "flag_attr", so that the list is built on the
        // adjusted flag.
        DetailBody::makeRoomForButtons(*this, {"bg2"}, "flag_attr", DetailBody::kButtonBand);
    }
    DetailBody::showUnique(*this, InfoEquip::getRow(*equipInfo_).text("unique_desc"), "flag_attr");

    attrs_ = createListOnFlag<LIST_equip_attr>("flag_attr");
    attrs_->addTap([](const LIST_equip_attr::Event& tap) {
        // Rows without an item carry 0 and ignore the tap.
        if (tap.data.itemID != 0) FRAME_item_detail::open({tap.data.itemID, 1});
    });
    initLock();
}

void FRAME_equip_detail::initLock() {
    // No handler is attached here, and `refresh` hides the locker for the same type.
    if (openType_ == LOOK) return;
    button("locker", [this] {
        InfoEquip::lock(equipInfo_->id, safeFunc([this] { refresh(); }));
    })->setDepth(kLabelDepth + 1);
}

void FRAME_equip_detail::refresh() {
    // A hero that carries its own pieces is shown as handed over, without a search in the player's
    // equipment. Otherwise the record is fetched anew, which is how a changed lock shows up.
    if (!copyHero_) equipInfo_ = EquipLabels::current(equipInfo_);
    show("locker", openType_ != LOOK && equipInfo_->id.has());
    // Frames count from 1: an unlocked piece has 0 and shows frame 1, a locked one shows frame 2.
    component("locker")->setFrame(equipInfo_->locked + 1);
    widgetOnFlag<DropSlot>("flag_icon")->setDrop({DropType::EQUIP, equipInfo_});
    EquipLabels::showNameAndScore(*this, *equipInfo_);
    showClass();
    attrs_->setItems(
        EquipAttrRows::ofPiece(*equipInfo_, copyHero_ ? copyHero_ : InfoEquip::getEquipedHero(*equipInfo_)));
    // Comes after the rows are set, since it measures their total height.
    fitToRows();
}

/// Rows fewer than the list has room for end the panel below the last of them: what stands under the list (the unique
/// band) goes up with the panel's foot, and the panel stays in the middle. A panel with buttons keeps the layout's
/// height, so that its buttons stand where they stood for the piece before, as the player taps from one piece of the
/// bag or a chest to the next.
void FRAME_equip_detail::fitToRows() {
    if (hasButtons_) return;
    // The list's present height plus the earlier cut is its height in the layout, so the cut is
    // measured from there each time. With 400 in the layout and 300 needed, the cut is 100. If 350
    // are needed later, 100 + 300 - 350 gives 50, and the change of -50 lowers the foot again. The
    // max keeps the panel from growing past its layout.
    const double cut =
        std::max(0.0, cut_ + attrs_->rect.height - (attrs_->totalHeight() + attrs_->topSpace + attrs_->bottomSpace));
    const double change = cut - cut_;
    if (change == 0) return;
    PanelFit::liftUnderFoot(*this, "flag_attr", change);
    PanelFit::raiseFoot(*this, *attrs_, "flag_attr", {"bg", "bg2"}, change);
    cut_ = cut;
    // The rows are copied out and set again so that the list lays them out in its new height.
    auto rows = attrs_->items();
    attrs_->setItems(std::move(rows));
}

void FRAME_equip_detail::showClass() {
    const Row equip = InfoEquip::getRow(*equipInfo_);
    const bool isLook = equip.integer("is_avatar") == 1;
    // Clears the flag of the other kind, so that only one class line stands.
    removeLabelOnFlag(isLook ? "flag_class" : "flag_class_avatar");
    if (!isLook) return EquipLabels::showClass(*this, *equipInfo_, true);
    replaceLabelOnFlag("flag_class_avatar", {InfoEquip::getClassDesc(equip.id()), ItemDesc::wearRule(equip)});
}

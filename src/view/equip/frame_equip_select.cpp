/*
 * Lets the player pick one entry from a list and hands it to the opener's callback. Each opener
 * makes its picker, puts its own kind of list on "flag_list", ties taps to `offer`, and calls
 * `present` last. A tap does not choose yet: it opens the detail panel, whose select button
 * reports the entry and closes the picker.
 */
#include "view/equip/frame_equip_select.h"

#include "model/equip/info_equip.h"
#include "ui/pop_manager.h"
#include "view/bag/list_bag.h"
#include "view/equip/frame_equip_detail.h"
#include "view/equip/owner_rows.h"

namespace {

constexpr int kColumns = 4;

}

EquipPicker::EquipPicker(std::string layout, OnSelect onSelect)
    : UI_base(std::move(layout), BIG_TYPE::POP), onSelect_(std::move(onSelect)) {}

void EquipPicker::present() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    // Finds the list by its flag, whichever kind the opener made, so the list must exist before
    // this runs.
    const auto list = getMember("flag_list").as<List>();
    list->setTapGroup();
    list->useHolder();
    PopManager::open(refOf(this), {.animType = PopManager::ANIM_TYPE::LEFT});
}

void EquipPicker::offer(const rewardInfo& entry) {
    // A tap on an entry of another type does nothing.
    if (entry.type != DropType::EQUIP) return;
    // Holds a counted reference, so the picker still exists when the button is pressed, and
    // reports the choice before closing.
    const auto choose = [self = refOf(this), entry] {
        self->onSelect_(entry);
        self->closeSelf();
    };
    FRAME_equip_detail::open(entry.equip(), FRAME_equip_detail::OPEN_TYPE::SELECT, {choose});
}

void FRAME_equip_select::open(const std::string& title, const RewardFilter& filterFunc, OnSelect onSelect) {
    const auto picker = make<FRAME_equip_select>(std::move(onSelect));
    if (!title.empty()) picker->createLabelOnFlag("flag_title", title);
    const auto list = picker->createListOnFlag<LIST_equip_select>("flag_list", kColumns);
    // A plain pointer, because the picker holds the list: a counted reference in the list's own
    // handler would keep both alive in a ring.
    list->addTap([self = picker.get()](const LIST_equip_select::Event& tap) { self->offer(tap.data.entry); });
    // Rows are built for the same number of columns as the list was given, so the two must change
    // together.
    list->setItems(ownerRows(InfoEquip::getSelectList(filterFunc), kColumns));
    picker->present();
}

void FRAME_any_select::open(std::vector<rewardInfo> items, OnSelect onSelect) {
    const auto picker = make<FRAME_any_select>(std::move(onSelect));
    const auto list = picker->createListOnFlag<LIST_bag>("flag_list", kColumns);
    list->addTap([self = picker.get()](const LIST_bag::Event& tap) { self->offer(tap.data); });
    list->setItems(std::move(items));
    picker->present();
}

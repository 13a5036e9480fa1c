/*
 * Draws the runes carried in the quick slots, as a small strip and as a pop-up where spare runes
 * are dragged onto slots. Both views rebuild themselves from InfoQuickSlots when it or the bag
 * reports a change. A finished drag therefore only writes the new set through setRune and leaves
 * the redrawing to that subscription.
 */
#include "view/item/frame_rune.h"

#include "model/bag/info_bag.h"
#include "model/drop/drop_manager.h"
#include "model/quick_slots/info_quick_slots.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "ui/pop_manager.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"

#include <algorithm>

namespace {

constexpr double kCellWidth = 110;
constexpr double kSmallCellWidth = 50;
constexpr double kFilledOpacity = 200;
constexpr double kEmptyOpacity = 50;
constexpr int kSpareRows = 2;

// A copy that the caller may change before handing it to setRune. Empty slots stay in it as 0, so
// the position in the vector is the slot's number less one.
std::vector<int> carriedRunes() {
    const auto runes = InfoQuickSlots::getRuneMap();
    return {runes.begin(), runes.end()};
}

}

LIST_rune::LIST_rune(const engine::Rect& box) : LIST_rune(box, "cell_rune", kCellWidth, "slot_01") {}

LIST_rune::LIST_rune(const engine::Rect& box, std::string cell, double extent, std::string slotLayout)
    : ListOf(box, {.cell = std::move(cell), .extent = extent, .direction = DIRECTION_HORIZONTAL, .isBounc = false}),
      slotLayout_(std::move(slotLayout)) {}

void LIST_rune::refresh() {
    setItems(carriedRunes());
}

void LIST_rune::onCellInit(UILayout& ui, const int& rune, int) {
    const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", slotLayout_);
    if (rune != 0) {
        slot->setDrop({DropType::ITEM, ItemCount{rune, 1}});
    } else {
        // Without this, a slot that has just been emptied could go on showing its former rune.
        slot->clearDrop();
    }
    slot->setOpacity(rune != 0 ? kFilledOpacity : kEmptyOpacity);
    ui.show("empty", rune == 0);
    // Two cell layouts share this code, so the mark is looked for before it is hidden.
    if (ui.hasComponent("selected")) ui.hide("selected");
}

LIST_rune_small::LIST_rune_small(const engine::Rect& box)
    : LIST_rune(box, "cell_rune_small", kSmallCellWidth, "slot_04") {}

void LIST_rune_small::setUp() {
    LIST_rune::setUp();
    addTap([](const Event&) { FRAME_rune::open(); });
    // The strip subscribes for itself and then refreshes once, so that it is filled before the
    // first change arrives.
    ManagerInfo::onDataChange(this, {InfoBag::kTopic, InfoQuickSlots::kTopic}, [this] { refresh(); });
    refresh();
}

void FRAME_rune::open() {
    PopManager::open(make<FRAME_rune>());
}

void FRAME_rune::initUI() {
    blockTouches("bg");
    closeButton();
    slots_ = createListOnFlag<LIST_rune>("flag_rune");
    slots_->addTap([](const LIST_rune::Event& tap) {
        // An empty slot has no detail to show.
        if (tap.data != 0) DropManager::popDetail({DropType::ITEM, ItemCount{tap.data, 1}});
    });

    spares_ = createListOnFlag<LIST_bag>("flag_list", kSpareRows, List::DIRECTION_HORIZONTAL);
    spares_->setSpace(5, 5);
    spares_->setTapGroup();
    spares_->useHolder();
    spares_->setPickable(true, {.oneDirection = true});
    spares_->addTap([](const LIST_bag::Event& tap) { DropManager::popDetail(tap.data); });
    spares_->addPick([this](const LIST_bag::Event& pick) { onPick(pick); });
}

void FRAME_rune::subscribe() {
    ManagerInfo::onDataChange(this, {InfoBag::kTopic, InfoQuickSlots::kTopic}, [this] { refresh(); });
}

void FRAME_rune::refresh() {
    // Must come first: the spares below are counted against the runes that the slots hold after
    // this call.
    slots_->refresh();
    std::vector<rewardInfo> spares;
    for (ItemCount kind : InfoBag::getItemTypeList(MiscConfig::rune_type)) {
        // Carried runes still count in the bag's number, so they are taken off here. With 3 in the
        // bag and 2 in slots, 1 is left to drag; with 2 and 2 the kind is not listed. `kind` is a
        // copy, so the subtraction stays local.
        kind.num -= std::ranges::count(slots_->items(), kind.base_id);
        if (kind.num > 0) spares.push_back({DropType::ITEM, kind});
    }
    spares_->setItems(std::move(spares));
}

void FRAME_rune::onPick(const ListOf<rewardInfo>::Event& pick) {
    // Runs for each event of a drag. Until it ends, the cell under the finger is marked and the
    // others are unmarked; the end clears every mark, whether or not a slot was hit.
    const auto target = slots_->hitTestCell(pick.point);
    const bool isOver = pick.state == engine::TouchPhase::Ended;
    for (int index = 1; index <= GameConfig::rune_num; ++index) {
        if (const auto cell = slots_->getCellUI(index))
            cell->show("selected", !isOver && target && target->index == index);
    }
    if (!isOver || !target) return;
    auto runes = carriedRunes();
    // Cells count from 1 and the vector from 0, so a drop on cell 3 writes runes[2]. The rune that
    // was there is overwritten and, no longer counted as carried, shows among the spares at the
    // next refresh.
    runes.at(target->index - 1) = pick.data.baseId();
    InfoQuickSlots::setRune(runes);
}

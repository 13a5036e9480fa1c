/*
 * Fills the row from the run's state and turns touches on it into choosing, looking at or aiming
 * an item. `refreshQuickSlots` reads everything afresh when the bag, the quick slots or the
 * fishing change, and `showItems` sets `quickStartIndex`, by which the other methods turn a
 * position into an item's number. A gesture runs through `touchSlot`, with `touchData_` present
 * from the press to its end; `slide` hands a long enough drag to `aim`. A chosen item goes to
 * `InfoQuickSlots`, and the row follows when that data changes.
 */
#include "view/hud/quick_slots.h"

#include "engine/clock.h"
#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_events.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/quick_slots/info_quick_slots.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/refresh_manager.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/button_hold.h"
#include "view/hud/drag_aim.h"
#include "view/hud/dungeon_slot.h"
#include "view/hud/links/quick_slot_links.h"
#include "view/item/frame_item_detail.h"
#include "world/unit/player.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr int kPositions = 6;
// Outside the 1 to 6 of the row, so that the net shares the touch code; `heldAt` must test for it
// before it indexes `quickSlots`.
constexpr int kNetPosition = 0;
constexpr double kDragThreshold = 20;
/// Longer than a player takes to see that the skill is gone from under the finger that was already on its way to it,
/// and to stop.
constexpr double kDragHoldSeconds = 0.8;
constexpr int kQuickSlotGuide = 28;
constexpr int kFishingGuide = 32;

ItemCount inBag(int itemID) {
    return {itemID, InfoBag::getItemNum(itemID)};
}

void chooseRod() {
    InfoFishing::hasRod() ? QuickSlotLinks::openFishingRods() : Alert::open(getSrcText("没有钓鱼竿"));
}

}

void QuickSlots::setUp() {
    Node::setUp();
    aim = add<ItemAim>(bar_.lock());
    for (int position = 1; position <= kPositions; ++position) {
        quickSlots.push_back(addSlot("flag_item_" + std::to_string(position), position));
    }
    bar_->expose("quickSlots", quickSlots);
    fishnetSlot_ = addSlot("flag_fishnet", kNetPosition);
    rodSlot_ = bar_->widgetOnFlag<DropSlot>("flag_rod");
    rodSlot_->toTouchable();
    rodSlot_->setTapGroup("button_click");
    rodSlot_->addTap(chooseRod);

    const auto refresh = [this] { refreshQuickSlots(); };
    ManagerInfo::onDataChange(this, {InfoBag::kTopic, InfoQuickSlots::kTopic, InfoFishing::kTopic}, refresh);
    for (const EventName event : {InfoDungeon::kFishingStart, InfoDungeon::kFishingOver})
        notify::safeRegister(this, event, refresh);
    // Comes last, since it fills the row's slots and uses `fishnetSlot_` and `rodSlot_`.
    refreshQuickSlots();
}

Ref<DropSlot> QuickSlots::addSlot(const std::string& flagTag, int position) {
    const auto slot = bar_->widgetOnFlag<DungeonSlot>(flagTag);
    slot->toTouchable();
    slot->addTouch([this, position](TouchPhase phase, Vec2 point) {
        // What a lesson hands on comes by `touchSlot` itself: the player was shown the slot.
        if (phase == TouchPhase::Began && holdsDragAt(point)) return touchData_.reset();
        touchSlot(position, phase, point);
    });
    return slot;
}

void QuickSlots::refreshQuickSlots() {
    // Behind the result the row keeps what the party carried, where the emptied bag would read as items lost.
    if (hasQuickItems_ && InfoDungeon::isEnding()) return;
    const std::optional<InfoFishing::Pond> pond = InfoFishing::getPond();
    isAtPond_ = pond.has_value();
    showTackle(pond);
    std::vector<ItemCount> items;
    // The camp's bar gets no items here, so away from a pond its whole row is hidden.
    for (int index = 1; index <= GameConfig::quick_slots_num && hasQuickItems_; ++index)
        items.push_back(inBag(InfoQuickSlots::get(index)));
    showItems(pond ? pond->baits : items);

    // Looks at the first bait alone; a later one in stock does not start the guide.
    const bool hasBait = pond && !pond->baits.empty() && pond->baits.front().num > 0;
    if (hasBait && InfoDungeon::getType() == InfoDungeon::TYPE::STAGE) InfoGuide::triggerFree(kFishingGuide);
}

void QuickSlots::showItems(const std::vector<ItemCount>& items) {
    // Four items give 6 - 4 + 1 = 3, so they stand at positions 3 to 6 and the first is at 3. No
    // items give 7, which leaves all boxes unused. More than six give 1, and those past the sixth
    // are not shown.
    quickStartIndex = std::max(0, kPositions - static_cast<int>(items.size())) + 1;
    for (int position = 1; position <= kPositions; ++position) {
        const bool isUsed = position >= quickStartIndex;
        const ItemCount item = isUsed ? items.at(position - quickStartIndex) : ItemCount{};
        const Ref<DropSlot>& slot = quickSlots[position - 1];
        bar_->show("item_bg_" + std::to_string(position), isUsed);
        slot->setVisible(isUsed);
        item.base_id != 0 ? slot->setDrop({DropType::ITEM, item}) : slot->clearDrop();
    }
    // Hints name the player's quick items by their own numbers, which start at the first box in use.
    bar_->expose("itemSlots", std::vector(quickSlots.begin() + quickStartIndex - 1, quickSlots.end()));
    // Over a bar of feature buttons the buttons keep the chat's place.
    if (!hasQuickItems_) return;
    // The start is 7 when no box is in use; the limit keeps the index at the last slot.
    bar_->bottomX = quickSlots.at(std::min(quickStartIndex, kPositions) - 1)->size.x;
    bar_->refreshBardPosition();
}

void QuickSlots::showTackle(const std::optional<InfoFishing::Pond>& pond) {
    const bool hasNet = pond && pond->net;
    const bool hasRod = pond && pond->rod;
    bar_->show("fishing_bg", pond.has_value());
    bar_->show("fishnet_bg", hasNet);
    fishnetSlot_->setVisible(hasNet);
    rodSlot_->setVisible(hasRod);
    if (hasNet) fishnetSlot_->setDrop({DropType::ITEM, *pond->net});
    if (hasRod) rodSlot_->setDrop({DropType::ITEM, ItemCount{pond->rod.integer("item_id"), 1}});
    // Both labels go first, because the pond may be gone or may have no amount to tell.
    bar_->removeLabelOnFlag("flag_fishing_amount");
    bar_->removeLabelOnFlag("flag_fishing_time");
    if (pond) showPondState(*pond);
}

void QuickSlots::showPondState(const InfoFishing::Pond& pond) {
    const auto say = [this](const char* flagTag, const std::string& text, bool isBad) {
        bar_->createLabelOnFlag(flagTag, text, isBad ? LabelStyle{.color = Style::weakRed} : LabelStyle{});
    };
    // An amount of 0 stands for a shoal without limit, and an absent amount writes nothing.
    // Otherwise the catch is taken off: 5 with `fin` at 3 leaves 2, and at 5 leaves 0, which reads
    // in red that the fish are gone.
    if (pond.amount == 0) {
        say("flag_fishing_amount", getSrcText("充足的鱼群"), false);
    } else if (pond.amount) {
        const int left = *pond.amount - pond.fin;
        say("flag_fishing_amount",
            left > 0 ? StringUtil::replace(getSrcText("鱼群剩余：{1}"), left) : getSrcText("鱼群已经离开"), left <= 0);
    }
    const int hours = pond.row.integer("open_time");
    if (hours == 0) return say("flag_fishing_time", getSrcText("全天开放"), false);
    say("flag_fishing_time", RefreshManager::getDesc(hours), !RefreshManager::checkOpenTime(hours, Time::now()));
}

void QuickSlots::setQuickSlot(int position, int baseID) {
    // With the row starting at 3, position 5 is quick item 3. At a pond the slots show baits, so
    // nothing is stored.
    if (!isAtPond_) InfoQuickSlots::set(position - quickStartIndex + 1, baseID);
}

std::optional<int> QuickSlots::getQuickItemIndex(int itemID) const {
    // Gives back the position in the row, not the item's own number, and the leftmost slot if
    // several hold the item.
    for (int position = quickStartIndex; position <= kPositions; ++position) {
        if (heldAt(position).itemID == itemID) return position;
    }
    return std::nullopt;
}

ItemAim::Held QuickSlots::heldAt(int position) const {
    if (position == kNetPosition) return {.itemID = fishnetSlot_->entry().baseId(), .isTackle = true};
    // The last value is the number counted from the first box in use. At a pond the row holds
    // baits, which therefore count as tackle.
    return {quickSlots.at(position - 1)->entry().baseId(), isAtPond_, position - quickStartIndex + 1};
}

void QuickSlots::touchSlot(int position, TouchPhase phase, Vec2 point, bool isGuideCast) {
    if (phase == TouchPhase::Began) {
        touchData_ = {.start = point};
        return aim->drag->press(point);
    }
    // No press was accepted, or the touch was cancelled in between.
    if (!touchData_) return;
    // At a pond the gesture outlasts a hidden HUD.
    if (!isShown() && !isAtPond_) return cancelTouch();
    if (phase == TouchPhase::Moved) return slide(position, point);

    // Any phase but `Began` and `Moved` ends the gesture here. The data is taken out first, so a
    // further event without a new press does nothing.
    const bool isTap = std::exchange(touchData_, std::nullopt)->isTap;
    const int held = heldAt(position).itemID;
    if (aim->isAiming()) return aim->release(point, held, isGuideCast);
    // The finger went past the threshold but no aim came of it, as when none of the item is owned.
    if (!isTap && held != 0) return aim->releaseUnaimed();
    if (!isTap) return;
    if (!isAtPond_) return chooseItem(position);
    const int itemID = heldAt(position).itemID;
    FRAME_item_detail::open({itemID, InfoItem::getNum(itemID)});
}

void QuickSlots::slide(int position, Vec2 point) {
    const Vec2 offset = point - touchData_->start;
    // Once lost, the tap does not come back, even if the finger returns to its start. The larger
    // of the two offsets counts: 15 across and 15 up is still a tap, 20 across is not.
    if (std::max(std::abs(offset.x), std::abs(offset.y)) >= kDragThreshold) touchData_->isTap = false;
    if (aim->isAiming()) return aim->refreshSkillSelection(point);
    const ItemAim::Held held = heldAt(position);
    if (touchData_->isTap || held.itemID == 0 || !Player::current) return;
    // Tackle and baits are counted among all the player's items, quick items in the run's bag.
    // With none left no aim starts.
    const std::int64_t owned = held.isTackle ? InfoItem::getNum(held.itemID) : InfoBag::getItemNum(held.itemID);
    if (owned > 0) aim->createSkillSelection(held, point);
}

void QuickSlots::cancelTouch() {
    touchData_.reset();
    aim->clearSkillSelection();
}

void QuickSlots::holdDrags(const Ref<engine::Node>& gone) {
    dragsHeldFor_ = gone;
    dragsHeldUntil_ = engine::clock::monotonic() + kDragHoldSeconds;
}

bool QuickSlots::holdsDragAt(Vec2 point) const {
    const Ref<engine::Node> gone = dragsHeldFor_.lock();
    // Three things must hold: the old HUD still exists, the time is not over, and one of its
    // buttons was under the point. A press elsewhere on the row works at once.
    return gone && engine::clock::monotonic() < dragsHeldUntil_ && ButtonHold::hasButtonAt(*gone, point);
}

void QuickSlots::chooseItem(int position) {
    // No choice is offered until the guide has a record for the quick slots.
    if (aim->castDisabled || InfoGuide::getFreeRecord(kQuickSlotGuide) == 0) return;
    const int current = heldAt(position).itemID;
    std::vector<ItemCount> candidates = InfoBag::getCarryItemList();
    std::erase_if(candidates, [](const ItemCount& item) { return InfoQuickSlots::findItem(item.base_id).has_value(); });
    // The slot's own item was taken out with the others already in slots; it returns at the head
    // of the list, even if the bag has none left.
    if (current != 0) candidates.insert(candidates.begin(), inBag(current));
    if (candidates.empty()) return Alert::open(getSrcText("没有快捷使用道具"));
    // The position becomes an item number only when the answer comes, by the row as it stands
    // then; at a pond the answer is dropped.
    QuickSlotLinks::chooseQuickItem(
        candidates, current, notify::safeFunc(this, [this, position](int itemID) { setQuickSlot(position, itemID); }));
}

/*
 * Lets the player move loot between two lists, the bag's slots and what is still ready to take,
 * both drawn from one LootBag. Drags, detail buttons and the take-all button change that LootBag
 * first and then call refresh, which redraws both lists. openRelic sends the finished layout with
 * the request that fits the source's type. An accepted request ends in onTaken, which closes the
 * panel; a refused one clears isSending_ so that the player can try again.
 */
#include "view/dungeon/frame_relic_get.h"

#include "base/wire/record.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_services.h"
#include "model/guide/info_guide.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/bag/list_bag.h"
#include "view/card/frame_card.h"
#include "view/dungeon/loot_bag.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hud/map_hud.h"
#include "view/item/frame_item_detail.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/clip/unit_effect.h"
#include "world/story/guide_manager.h"
#include "world/unit/npc.h"

#include <utility>
#include <vector>

namespace {

constexpr int kBagColumns = 4;
constexpr int kReadyColumns = 2;
constexpr double kWideExtra = 120;
constexpr double kWideConfirmShift = 30;
constexpr double kWideAllShift = 90;
/// The parameter `type` that empties a chance event's chest.
constexpr int kTakeChest = 2;

enum class Detail { Pick, Remove };

/// The entry's detail with the one button, which runs `action` and closes it.
void openDetail(const rewardInfo& entry, Detail kind, const Callback<void()>& action) {
    // The action runs before the detail closes, so the lists behind it are already up to date when
    // they come back into view.
    const auto act = [action](const Ref<engine::Node>& popUp) {
        action();
        PopManager::closeTo(popUp);
    };
    // Each branch brings in the enum of its own screen, so PICK and REMOVE are different types
    // from one branch to the next.
    if (entry.type == DropType::EQUIP) {
        using enum FRAME_equip_detail::OPEN_TYPE;
        FRAME_equip_detail::open(entry.equip(), kind == Detail::Pick ? PICK : REMOVE, {act});
    } else if (entry.type == DropType::ITEM) {
        using enum FRAME_item_detail::OPEN_TYPE;
        FRAME_item_detail::open(entry.item(), kind == Detail::Pick ? PICK : REMOVE, {act});
    } else if (entry.type == DropType::CARD) {
        using enum FRAME_card::OPEN_TYPE;
        FRAME_card::open(entry.record<proto::cardInfo>(), kind == Detail::Pick ? PICK : REMOVE, {act});
    } else if (entry.type == DropType::SIGIL) {
        using enum FRAME_sigil_detail::OPEN_TYPE;
        FRAME_sigil_detail::open(entry.record<proto::sigilInfo>(), kind == Detail::Pick ? PICK : REMOVE, {act});
    } else {
        // Other types get a plain detail without the button, so `action` is dropped.
        DropManager::popDetail(entry);
    }
}

Value takingParams(const std::vector<proto::lootSlot>& layout) {
    Value::Array bag;
    for (const proto::lootSlot& slot : layout) bag.push_back(proto::toValue(slot));
    return Value::object({{"type", kTakeChest}, {"bag", bag}});
}

}

class LIST_relic_get final : public LIST_bag {
public:
    static constexpr double kCellHeight = 120;

    LIST_relic_get(const engine::Rect& box, int columns) : LIST_bag(box, columns) {
        setCellName("cell_relic_get");
        setCellSize({cellSize.width, kCellHeight});
    }
};

void FRAME_relic_get::open(Source source, const proto::eventLoot& loot, Callback<void()> onComplete,
                           Callback<void()> onClose) {
    make<FRAME_relic_get>(source, loot, onComplete, onClose)->openBeside(source.npc, 0);
}

// Gathers the four separate lists of the reply into one eventLoot, the form that open takes for
// every source.
proto::eventLoot FRAME_relic_get::lootOf(const proto::chanceResult& reply) {
    return {.drop_equips = reply.info_drop_equips,
            .drop_items = reply.info_drop_items,
            .drop_cards = reply.info_drop_cards,
            .drop_sigils = reply.info_drop_sigils};
}

FRAME_relic_get::FRAME_relic_get(Source source, const proto::eventLoot& loot, Callback<void()> onComplete,
                                 Callback<void()> onClose)
    : SidePanel("frame_relic_get"), source_(std::move(source)), onComplete_(std::move(onComplete)),
      onClose_(std::move(onClose)), bag_(make<LootBag>(InfoBag::getList(), loot)) {}

void FRAME_relic_get::initUI() {
    for (const char* tag : {"mask1", "mask2", "bg1", "bg2"}) blockTouches(tag);
    // widen runs first, as part of the argument, so the list is made on a flag that already has
    // its final width. The loot then has 2 columns, or 3 when there is room.
    initReadyList(kReadyColumns + widen());
    initBagList();

    button("bt_all", [this] { getAll(); });
    button("bt_sort", [this] {
        bag_->autoSort();
        refresh();
    });
    // Confirm and its disabled twin are shown in turn, depending on whether the guide is finished;
    // the twin just explains why it does nothing.
    button("bt_confirm", [this] { confirm(); })->setVisible(InfoGuide::isFin());
    button("bt_confirm_disable", [] { Alert::open(getSrcText("引导期间该功能无法使用")); });
    show("bt_confirm_disable", !InfoGuide::isFin());
}

void FRAME_relic_get::refresh() {
    bagList_->setItems(bag_->slots(), true);
    readyList_->setItems(bag_->ready(), true);
}

// The middle of the gap between the two backgrounds: with a right edge at 400 and bg2 at 700, it
// is 550.
double FRAME_relic_get::focusX() const {
    return (component("bg1")->rect().right() + component("bg2")->x) / 2;
}

/// The bag and the loot stand either side of the character they frame, over the map.
std::vector<engine::Rect> FRAME_relic_get::notesOverTheMap() const {
    return {component("bg1")->getScreenBox(), component("bg2")->getScreenBox()};
}

/// Returns the columns that the loot has gained.
int FRAME_relic_get::widen() {
    if (extraColumns(kWideExtra, 1) == 0) return 0;
    widenLeft({"mask2", "bg2", "right_bg", "flag_ready_list"}, kWideExtra);
    // A background that grows by 120 to the left has its middle moved by 60, so the title moves by
    // half.
    moveLeft({"flag_loot_title"}, kWideExtra / 2);
    moveLeft({"bt_confirm", "bt_confirm_disable"}, kWideConfirmShift);
    moveLeft({"bt_all"}, kWideAllShift);
    return 1;
}

void FRAME_relic_get::initBagList() {
    bagList_ = createListOnFlag<LIST_bag>("flag_bag_list", kBagColumns);
    bagList_->setPickable(true, {.oneDirection = true});
    bagList_->addTap([this](const auto& tap) { showBagDetail(tap.index); });
    // Runs through the whole drag, not just at its end. A release on another slot moves the
    // content there, and a release off the bag removes it if it may be dropped.
    bagList_->addPick([this](const auto& pick) {
        const bool isReleased = pick.state == engine::TouchPhase::Ended;
        // Comes before the early return, because the call made at the release is what turns the
        // highlight off.
        const std::optional<int> target = highlightSlotAt(pick.point, isReleased);
        if (!isReleased || target == pick.index) return;
        if (target) {
            bag_->putBagTo(pick.index, *target);
        } else if (LootBag::canDrop(pick.data, true)) {
            bag_->removeBagAt(pick.index);
        } else {
            // Nothing has changed here, so the pick animation is left to run and the lists are not
            // redrawn.
            return;
        }
        bagList_->stopPickAnimation();
        refresh();
    });
}

void FRAME_relic_get::initReadyList(int columns) {
    readyList_ = createListOnFlag<LIST_relic_get>("flag_ready_list", columns);
    readyList_->setPickable(true, {.oneDirection = true});
    readyList_->addTap([this](const auto& tap) { showReadyDetail(tap.index); });
    readyList_->addPick([this](const auto& pick) {
        const bool isReleased = pick.state == engine::TouchPhase::Ended;
        const std::optional<int> target = highlightSlotAt(pick.point, isReleased);
        // addBagTo stands last because it changes the bag: it must not run before the finger has
        // lifted over a slot. When it fails, the lists stay as they are.
        if (!isReleased || !target || !bag_->addBagTo(pick.index, *target)) return;
        readyList_->stopPickAnimation();
        refresh();
    });
}

/// Returns the bag's slot under the finger, which is lit until the finger lifts.
std::optional<int> FRAME_relic_get::highlightSlotAt(engine::Vec2 point, bool isReleased) {
    const auto hit = bagList_->hitTestCell(point);
    // Goes through every slot, not just the one hit, so that the slot the finger has left goes
    // dark again. Slots count from 1, and one without a cell at the moment is skipped.
    for (int slot = 1; slot <= std::ssize(bag_->slots()); ++slot) {
        if (const auto cell = bagList_->getCellUI(slot))
            cell->show("selected", !isReleased && hit && hit->index == slot);
    }
    return hit ? std::optional(hit->index) : std::nullopt;
}

// `position` counts from 1, as in the list, so position 1 reads ready()[0], while pickToBag takes
// it unchanged.
void FRAME_relic_get::showReadyDetail(int position) {
    openDetail(checkedAt(bag_->ready(), position - 1), Detail::Pick, safeFunc([this, position] {
                   if (bag_->pickToBag(position)) refresh();
               }));
}

void FRAME_relic_get::showBagDetail(int slot) {
    // A copy, used to choose the detail. The remove action reads the slot again, since the content
    // may have changed while the detail was open.
    const rewardInfo content = checkedAt(bag_->slots(), slot - 1);
    if (content.type == DropType::NONE) return;
    if (!LootBag::canDrop(content)) return DropManager::popDetail(content);
    openDetail(content, Detail::Remove, safeFunc([this, slot] {
                   if (!LootBag::canDrop(bag_->slots()[slot - 1], true)) return; // it was locked in the detail
                   bag_->removeBagAt(slot);
                   refresh();
               }));
}

// Takes what it can and keeps that in the bag even if some loot is left over. Leftovers lead to an
// alert and nothing is sent; with none left, the layout goes out at once, without a confirm.
void FRAME_relic_get::getAll() {
    bag_->getAll();
    refresh();
    if (!bag_->ready().empty()) return Alert::open(getSrcText("无法拾取所有战利品"));
    openRelic();
}

// Asks first when loot would be left behind. If the player declines, the arrangement stays as it
// is.
void FRAME_relic_get::confirm() {
    if (bag_->ready().empty()) return openRelic();
    POP_notice::open(getSrcText("是否丢弃未拾取物品？"), {.confirmFunc = safeFunc([this] { openRelic(); })});
}

void FRAME_relic_get::openRelic() {
    // Set at the first call, so a second press while a request is under way sends nothing. A
    // refusal clears it; success leaves it set, as the panel is about to close.
    if (std::exchange(isSending_, true)) return;
    // Both replies hold a reference to the panel, so it is still there for a reply that comes
    // after it has closed.
    const auto taken = [self = refOf(this)] { self->onTaken(); };
    const auto refused = [self = refOf(this)] { self->isSending_ = false; };
    const auto& [type, npc, eventIndex, relicIndex, eventsetIndex] = source_;
    switch (type) {
    case TYPE::RELIC: return InfoDungeon::getRelic(eventIndex, relicIndex, bag_->layout(), taken, refused);
    case TYPE::GATHER: return InfoDungeon::getGather(eventIndex, bag_->layout(), eventsetIndex, taken, refused);
    case TYPE::CHANCE:
        // Chests of these two kinds are the ones that can be taken here. Any other kind goes
        // through `refused`, which frees the flag without sending a request.
        const int kind = npc->data.integer("type");
        if (kind != InfoDungeon::ChanceType::TRAPPED_CHEST && kind != InfoDungeon::ChanceType::GUARDED_CHEST)
            return refused();
        InfoDungeon::getChance(npc, eventIndex, takingParams(bag_->layout()), taken, refused);
    }
}

void FRAME_relic_get::onTaken() {
    const Row& object = source_.npc->data;
    // The reply comes later than the press, and the npc may have been cleaned up in between, so
    // the effect is cast just if it is still there.
    if (object.isSet("pick_effect") && !source_.npc->isCleanedUp())
        source_.npc->getEffectGen()->castEffect(object.text("pick_effect"));
    onComplete_();
    // It closes by itself, under a finger that may be on its way to the next of its buttons.
    std::vector<engine::Rect> buttons;
    // The boxes are read before closeSelf, while the components are still in place, and hidden
    // buttons are left out. The HUD may be gone, in which case they are not used.
    for (const char* tag : {"bt_all", "bt_sort", "bt_confirm", "bt_confirm_disable"}) {
        if (const auto shown = component(tag); shown && shown->isShown()) buttons.push_back(shown->getScreenBox());
    }
    if (const auto hud = MapHud::current.lock()) hud->holdButtonsAt(std::move(buttons));
    closeSelf();
    GuideManager::free20();
}

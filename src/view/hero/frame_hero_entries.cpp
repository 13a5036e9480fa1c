// Taps on the entries of the bag side: the detail pop-ups, and what their buttons do.

#include "model/artifact/info_artifact.h"
#include "model/bag/info_bag.h"
#include "model/card/info_card.h"
#include "model/consume/info_consume.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_buy.h"
#include "ui/pop_manager.h"
#include "view/artifact/frame_artifact.h"
#include "view/card/frame_card.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_hero_affix.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/hero_screen_lists.h"
#include "view/item/frame_item_choose.h"
#include "view/item/frame_item_detail.h"
#include "view/sigil/frame_sigil_detail.h"
#include "world/unit/hero.h"

using namespace HeroScreen;
using ItemPopUp = FRAME_item_detail::PopUp;

namespace {

// Starting and stopping the loop of a held button must use this same name, or the loop would go on
// running.
constexpr const char* kUseTask = "useItemLoop";

// Slots count from 1. An index of 0 means that the entry does not lie in a bag slot, which the
// item calls take as an absent index.
InfoItem::BagIndex bagIndexOf(const rewardInfo& entry) {
    return entry.bagIndex > 0 ? std::optional(entry.bagIndex) : std::nullopt;
}

/// How many of the item the slot holds now.
std::int64_t countInSlot(int bagIndex, int itemID) {
    // The slot is read afresh because it may have been emptied or filled with something else since
    // the pop-up opened. In both cases the answer is 0, not the count of the new content.
    const auto slot = InfoBag::getBagInfo(bagIndex);
    return slot && slot->type == DropType::ITEM && slot->item_id == itemID ? *slot->item_num : 0;
}

void showCountLeft(const ItemPopUp& popUp, std::int64_t count) {
    // With nothing left there is nothing to act on, so the pop-up closes instead of showing 0.
    count > 0 ? popUp->setNum(count) : PopManager::closeTo(popUp);
}

/// Absent for an item that cannot be composed, separated or chosen from.
std::optional<FRAME_item_detail::OPEN_TYPE> conversionOf(const Row& item, std::int64_t count) {
    using enum FRAME_item_detail::OPEN_TYPE;
    // With a `compose_num` of 5, a count of 4 gives the disabled type and 5 the enabled one.
    // Separating and choosing need just one item. A count of 0 still yields a type for a
    // convertible item, which `openItem` relies on to recognise one.
    if (InfoItem::isCompose(item)) return count >= item.integer("compose_num") ? DROP_COMPOSE : DROP_COMPOSE_DISABLED;
    if (InfoItem::isSeparate(item)) return count >= 1 ? DROP_SEPARATE : DROP_SEPARATE_DISABLED;
    if (InfoItem::isChoose(item)) return count >= 1 ? CHOOSE : CHOOSE_DISABLED;
    return std::nullopt;
}

// Asks before unlocking a bag slot. The price and the item's name are copied into the callback,
// since it runs after this function has returned.
void offerBagSlot() {
    const Row step = InfoConsume::getBagAmount();
    const CostEntry cost{step.integer("cost_id"), step.integer("cost_num")};
    const std::string name = CsvParser::getCsvData("item", cost.base_id).text("name");
    const auto buy = [cost, name] {
        // The amount held is checked when the player confirms, not when the question is asked,
        // because it can change in between.
        if (InfoItem::getNum(cost.base_id) >= cost.num) return InfoConsume::bagUnlock();
        Alert::open(StringUtil::replace(getSrcText("{1}不足"), name));
    };
    POP_buy::open(StringUtil::replace(getSrcText("是否花费[color={1}][{2}x{3}][/color]开启背包格？"), Style::goldenStr,
                                      name, cost.num),
                  {cost}, {.confirmFunc = buy});
}

}

/// The use of an item on the hero, for as long as its pop-up is open: once for a tap, and over and over while the
/// button is held.
class FRAME_hero::ItemUse final : public Object {
public:
    // Takes the item's row and the starting slot from the entry. An entry from outside the bag
    // starts without a slot.
    ItemUse(FRAME_hero& screen, const rewardInfo& entry)
        : screen_(screen), item_(CsvParser::getCsvData("item", entry.baseId())), bagIndex_(bagIndexOf(entry)) {}

    // The slot in use now, which can differ from the tapped entry's once a stack has run out. It
    // is 0 when there is none.
    int bagIndex() const { return bagIndex_.value_or(0); }

    void onTap(const ItemPopUp& popUp) {
        popUp_ = popUp;
        useOnce();
    }

    void onTouch(const ItemPopUp& popUp, engine::TouchPhase phase) {
        popUp_ = popUp;
        if (phase == engine::TouchPhase::Began) onUseItemStart();
        if (phase == engine::TouchPhase::Ended) onUseItemStop();
    }

private:
    /// Data changes are held back during the press, so that the screen is redrawn once.
    void onUseItemStart() {
        ManagerInfo::lockDataChange();
        // The task holds a reference to this object, so the object lives as long as the loop does.
        // The start time is fixed at the press and does not move with later uses.
        screen_.addEnterFrame(kUseTask, [self = refOf(this), start = Time::time()] {
            // A pop-up that closes during the press can no longer report the release, so the loop
            // has to end itself.
            if (!self->popUp_ || self->popUp_->isCleanedUp()) return self->onUseItemStop();
            // The wait tells a hold from a tap: pressed at 10 with a wait of 0.5, the loop sends
            // its first use at 10.5. From then on the pace is set by the answers, because a new
            // use waits until the last one has been answered.
            if (Time::time() - start >= MiscConfig::itemUseStartTime && !self->isInFlight_) self->useOnce();
        });
    }

    void onUseItemStop() {
        screen_.removeEnterFrame(kUseTask);
        ManagerInfo::unlockDataChange();
    }

    void useOnce() {
        if (InfoGuide::guideHeroUseItemLock(*screen_.heroInfo_)) {
            return Alert::open(getSrcText("引导期间无法给该冒险者使用"));
        }
        // In this state items are used out of one bag slot. When that stack is empty, the use
        // moves on to the next stack of the same item, and it stops if there is none.
        if (InfoDungeon::inNoSafe() && countInSlot(bagIndex(), item_.id()) <= 0) {
            const std::optional<int> nextStack = InfoBag::getItemUseIndex(item_.id());
            if (!nextStack) return onUseItemStop();
            bagIndex_ = nextStack;
        }
        // Set before the request goes out, so that the next frame of the loop does not send a
        // second one.
        isInFlight_ = true;
        InfoItem::use(item_.id(), 1, bagIndex_, *screen_.heroInfo_->id,
                      screen_.safeFunc([self = refOf(this)] { self->onUsed(); }),
                      screen_.safeFunc([self = refOf(this)] { self->onRefused(); }));
    }

    void onUsed() {
        isInFlight_ = false;
        // Counts the item across its stacks, not in the current slot. The pop-up therefore stays
        // open when one stack is used up and another remains, and `useOnce` then switches to that
        // one.
        const std::int64_t left =
            InfoDungeon::inNoSafe() ? InfoBag::getItemNum(item_.id()) : InfoItem::getNum(item_.id());
        // The answer can arrive after the pop-up has gone, so the count is shown only if it still
        // exists.
        if (popUp_) showCountLeft(popUp_.lock(), left);
        if (item_.integer("use_type") == InfoItem::USE_TYPE::HEAL_ONE) {
            screen_.unit_->flyWord(StringUtil::replace(getSrcText("生命+{1}"), item_["use_value1"]),
                                   {.color = Style::green});
        }
        screen_.refreshExp();
        if (left <= 0) onUseItemStop();
    }

    // Clears the flag so that a later tap or hold starts afresh, and ends the loop so that a held
    // button does not repeat a refused use.
    void onRefused() {
        isInFlight_ = false;
        onUseItemStop();
        notify::dispatch(FRAME_hero::kLevelUpMax);
    }

    FRAME_hero& screen_;
    Row item_;
    InfoItem::BagIndex bagIndex_;
    // Weak because the pop-up's handlers hold this object: a strong reference back would form a
    // cycle and keep both alive.
    Weak<FRAME_item_detail> popUp_;
    bool isInFlight_ = false;
};

// Each kind of entry has its own pop-up. What falls through to the default has none, and there
// just a locked slot reacts, by offering to unlock it.
void FRAME_hero::onEntryTap(const rewardInfo& entry) {
    switch (entry.type) {
    case DropType::EQUIP: return openEquip(entry);
    case DropType::ITEM: return openItem(entry);
    case DropType::CARD: return openCard(entry);
    case DropType::ARTIFACT: return openArtifact(entry);
    case DropType::SIGIL: {
        using enum FRAME_sigil_detail::OPEN_TYPE;
        return FRAME_sigil_detail::open(entry.record<proto::sigilInfo>(), offersDrop(entry) ? DROP : NONE,
                                        {dropAction(entry)});
    }
    default:
        if (entry.locked) offerBagSlot();
    }
}

// Dropping is offered on the bag tab alone, and there it also depends on the slot.
bool FRAME_hero::offersDrop(const rewardInfo& entry) const {
    return isTab(BagTabKind::Bag) && canDrop(entry.bagIndex);
}

// The entry is copied because the action runs long after the tap. The pop-up is closed by the
// callback given to `dropBagAt`, not at the moment the button is pressed.
FRAME_hero::PopUpAction FRAME_hero::dropAction(const rewardInfo& entry) {
    return [this, entry](const Ref<engine::Node>& popUp) {
        dropBagAt(entry.bagIndex, entry, [popUp] { PopManager::closeTo(popUp); });
    };
}

void FRAME_hero::openEquip(const rewardInfo& entry) {
    using enum FRAME_equip_detail::OPEN_TYPE;
    const EquipRef piece = entry.equip();
    const bool mayDrop = offersDrop(entry);
    // A piece that this hero cannot wear is shown without a way to put it on, so the drop action
    // moves up to first place in the list. Below, putting on comes first and dropping second, and
    // the order has to match the open type.
    if (!InfoEquip::checkEquipForHero(*heroInfo_, *piece)) {
        return FRAME_equip_detail::open(piece, mayDrop ? DROP : NONE, {dropAction(entry)});
    }
    // The ids of the piece and the hero are bound now, so the action concerns the hero shown when
    // the pop-up was opened.
    const FRAME_equip_detail::Actions actions{
        closingAction(std::bind_front(InfoEquip::equipon, *piece->id, *heroInfo_->id), kPutOnSound), dropAction(entry)};
    // If the position is already taken, the two pieces are shown side by side. An empty position
    // leads to the plain view.
    if (const EquipRef worn = pieceAt(InfoEquip::getRow(*piece).integer("equip_pos"), false)) {
        FRAME_equip_detail::openCompare(piece, mayDrop ? DROP_COMPARE : COMPARE, worn, actions);
    } else {
        FRAME_equip_detail::open(piece, mayDrop ? DROP_EQUIPON : EQUIPON, actions);
    }
}

void FRAME_hero::openItem(const rewardInfo& entry) {
    using enum FRAME_item_detail::OPEN_TYPE;
    const Row item = CsvParser::getCsvData("item", entry.baseId());
    const bool isUsable = item.integer("type") == kUsableItemType;
    // This use type is tested before the general usable case, which would otherwise take the item
    // as well.
    if (isUsable && item.integer("use_type") == GameConfig::hero_affix_use_type) {
        FRAME_hero_affix::open(entry.item(), heroInfo_);
    } else if (isUsable) {
        // Reached by each other usable item, so an item that is both usable and convertible opens
        // for use.
        openUsable(entry);
    } else if (conversionOf(item, 0)) {
        // The count of 0 is a placeholder: here it matters whether a type exists, not which one.
        // The true count is read in `openConvertible`.
        openConvertible(entry);
    } else {
        FRAME_item_detail::open(entry.item(), isTab(BagTabKind::Bag) ? DROP : NONE, {dropAction(entry)});
    }
}

void FRAME_hero::openUsable(const rewardInfo& entry) {
    using enum FRAME_item_detail::OPEN_TYPE;
    // One object serves the tap, the hold and the drop, so that they share the current slot and
    // the state of the request.
    const auto use = make<ItemUse>(*this, entry);
    const auto drop = [this, use, entry](const ItemPopUp& popUp) {
        // Asks the use for its slot instead of taking the entry's, since the use may have moved on
        // to another stack by now.
        dropBagAt(use->bagIndex(), entry, [popUp] { PopManager::closeTo(popUp); });
    };
    const ItemPopUp popUp = FRAME_item_detail::openUse(entry.item(), isTab(BagTabKind::Bag) ? DROP_USE : USE,
                                                       {[use](const ItemPopUp& from) { use->onTap(from); }, drop});
    if (!popUp) return;
    popUp->setTouchListener(
        {[use](const ItemPopUp& from, engine::TouchPhase phase, engine::Vec2) { use->onTouch(from, phase); }});
}

void FRAME_hero::openConvertible(const rewardInfo& entry) {
    const Row item = CsvParser::getCsvData("item", entry.baseId());
    // A function rather than a number, so that each call sees the slot as it is after the latest
    // conversion.
    const auto count = [slot = entry.bagIndex, item] { return countInSlot(slot, item.id()); };
    const auto convert = [this, entry, item, count](const ItemPopUp& popUp) {
        const auto converted = [popUp, item, count] {
            // With a `compose_num` of 5 and 12 items, a composition that takes 5 leaves 7 and the
            // button enabled. The next leaves 2 and disables it. Reading the type is valid here
            // because `openItem` admits convertible items only.
            popUp->refreshOpenType(*conversionOf(item, count()));
            showCountLeft(popUp, count());
        };
        if (InfoItem::isCompose(item)) return InfoItem::compose(item.id(), bagIndexOf(entry), 1, safeFunc(converted));
        if (InfoItem::isSeparate(item)) return InfoItem::separate(item.id(), bagIndexOf(entry), safeFunc(converted));
        FRAME_item_choose::open(
            entry.item(), false,
            [=, this](const ItemCount& choice, std::int64_t num, const Ref<FRAME_item_choose>& dialog) {
                const auto chosen = [dialog, converted] {
                    // The choice dialog lies above the item's pop-up, so it goes first, and then
                    // the pop-up is updated or closed.
                    PopManager::closeTo(dialog);
                    converted();
                };
                InfoItem::choose(item.id(), bagIndexOf(entry), choice.base_id, num, safeFunc(chosen));
            });
    };
    FRAME_item_detail::Actions actions{convert};
    // Converting is the first action and dropping the optional second one, so the order must stay.
    if (isTab(BagTabKind::Bag)) actions.emplace_back(dropAction(entry));
    FRAME_item_detail::open(entry.item(), *conversionOf(item, count()), std::move(actions));
}

void FRAME_hero::openCard(const rewardInfo& entry) {
    const CardRef card = entry.record<proto::cardInfo>();
    const std::optional<int> freePos = InfoHero::getFreeCardPos(*heroInfo_);
    // The card is merely shown when the hero has no free position or the dungeon state rules out a
    // change. The test comes before `freePos` is read below, where an absent value would be
    // invalid.
    if (!freePos || InfoDungeon::inDust()) return FRAME_card::open(card);
    FRAME_card::open(
        card, FRAME_card::OPEN_TYPE::EQUIPON,
        {closingAction(std::bind_front(InfoCard::cardon, *card->id, *heroInfo_->id, *freePos), kPutOnSound)});
}

void FRAME_hero::openArtifact(const rewardInfo& entry) {
    const ArtifactRef artifact = entry.record<proto::artifactInfo>();
    // Until the hero's artifact position is open, the artifact can be looked at but not put on.
    if (!InfoHero::isArtifactReady(*heroInfo_).isOpen) return FRAME_artifact::open(artifact);
    FRAME_artifact::open(
        artifact, FRAME_artifact::OPEN_TYPE::EQUIPON,
        {closingAction(std::bind_front(InfoArtifact::on, *artifact->id, *heroInfo_->id), kPutOnSound)});
}

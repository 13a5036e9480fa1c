// The bag side: its tabs, what they list, and dragging entries out of the list. Also the hero list.

#include "engine/action.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_reward.h"
#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/sigil/info_sigil.h"
#include "model/vars/info_vars.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/list_cell.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/bag/bag_arrangement.h"
#include "view/bag/list_bag.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/hero_screen_lists.h"
#include "world/story/pop_hint.h"

#include <algorithm>

using namespace HeroScreen;
using engine::Vec2;
using enum BagTabKind;

namespace {

constexpr double kDesignWidth = 960;
constexpr double kColumnWidth = 100;
constexpr int kColumns = 2;
constexpr int kMostExtraColumns = 2;

/// How far behind their mask the two buttons stand: at first, and once they have slid back.
constexpr double kSortStart = 100;
constexpr double kSortTuck = 120;
constexpr double kCompareStart = 120;
constexpr double kCompareTuck = 140;

// Both targets are measured from the default position, not from where the button is, so repeated
// calls don't add up. Stopping the running actions first keeps an unfinished slide from competing
// with the new one.
void slideButton(UIComponent& button, bool isOut, double tuck) {
    button.stopAllActions();
    button.runAction(engine::action::moveTo(kSlideSeconds, button.getDefaultPosition() - Vec2{isOut ? 0 : tuck, 0},
                                            isOut ? engine::Ease::OutBack : engine::Ease::OutSine));
}

const char* emptyTextOf(BagTabKind kind) {
    switch (kind) {
    case Equipment: return "没有适合的装备";
    case Cards: return "没有适合的怪物卡";
    case Artifacts: return "没有适合的饰物";
    case Usable: return "没有可用的物品";
    default: return "";
    }
}

bool isItemOfType(const rewardInfo& entry, int itemType) {
    // The type is tested first, because the base id of anything but an item would be looked up in
    // the wrong sheet.
    return entry.type == DropType::ITEM && CsvParser::getCsvData("item", entry.baseId()).integer("type") == itemType;
}

// Needs an entry that holds a piece of equipment, since the pointer is dereferenced; callers test
// for that first.
int positionOf(const rewardInfo& entry) {
    return InfoEquip::getRow(*entry.equip()).integer("equip_pos");
}

bool isBound(const rewardInfo& entry) {
    const auto sigil = entry.record<proto::sigilInfo>();
    return (entry.equip() && entry.equip()->saved == 1) || (sigil && sigil->saved == 1);
}

/// What the server holds in the slot, as opposed to the screen's own arrangement.
rewardInfo storedAt(int bagIndex) {
    const auto slot = InfoBag::getBagInfo(bagIndex);
    return slot ? InfoBag::getEntry(*slot) : rewardInfo{};
}

/// The source text that says why the slot's contents may not be thrown away; null if they may.
const char* dropRefusal(int bagIndex) {
    // An empty slot can pass all the tests below and yield null as well, so callers test for
    // DropType::NONE themselves.
    const rewardInfo stored = storedAt(bagIndex);
    if (InfoBag::isLocked(bagIndex)) return "物品已锁定，无法丢弃";
    if (InfoBag::isAvatar(bagIndex)) return "无法丢弃时装";
    if (stored.type == DropType::CARD) return "无法丢弃卡片";
    if (stored.type == DropType::ARTIFACT) return "无法丢弃饰物";
    // Being bound is a reason to refuse only while "nodrop_saved" is 1.
    if (isBound(stored) && InfoVars::get("nodrop_saved") == 1) return "无法丢弃已绑定装备";
    return nullptr;
}

// Compares what the entries are, not where they lie: bagIndex plays no part.
bool isSameThing(const rewardInfo& a, const rewardInfo& b) {
    return a.type == b.type && a.baseId() == b.baseId() && a.recordId() == b.recordId();
}

}

void FRAME_hero::initBagSide() {
    // Comes before the lists are made, because they are created on flags that this widens or
    // moves.
    widenBagSide();
    blockTouches("right_bg");
    // The arrangement reports its changes through this callback; on another tab the list shows
    // other entries and is left alone.
    bag_ = make<BagArrangement>(
        refOf(this),
        [this] {
            if (isTab(Bag)) refreshBagList();
        },
        true);

    bagTagList_ = createListOnFlag<LIST_bag_tag>("flag_tag_list");
    bagTagList_->setTapGroup();
    bagTagList_->addTap([this](const auto& tap) { onTabTap(tap.index); });

    // One more column for each 100 units gained: a moreWidth_ of 200 gives four columns.
    bagList_ = createListOnFlag<LIST_bag>("flag_bag_list", kColumns + static_cast<int>(moreWidth_ / kColumnWidth));
    bagList_->setTapGroup();
    bagList_->useHolder();
    bagList_->addTap([this](const auto& tap) { onEntryTap(tap.data); });
    bagList_->addPick(
        [this](const Pick& pick) { pick.state == engine::TouchPhase::Ended ? onPickEnded(pick) : onPickMoved(pick); });
    keepClearOfTheWords();

    // Clipping moves a component to another parent, which would drop its handlers.
    for (const auto& [tag, tuck] : {std::pair{"bt_sort", kSortStart}, {"bt_compare_base", kCompareStart}}) {
        createMaskByFlag(tag, "flag_button_mask");
        component(tag)->setPosition(component(tag)->getDefaultPosition() - Vec2{tuck, 0});
    }
    button("bt_sort", [this] {
        // The button is tucked away on other tabs, and this test also covers a tap while it is
        // still sliding.
        if (isTab(Bag)) bag_->tidy();
    })->setVisible(InfoDungeon::inNoSafe());
    blockTouches("bt_compare_base")->addTouch([this](engine::TouchPhase phase, Vec2) {
        // Comparison lasts as long as the button is held. Moves are left out, since each call
        // rebuilds the gear and the list; any phase other than Began and Moved ends it.
        if (phase != engine::TouchPhase::Moved) setCompareBase(phase == engine::TouchPhase::Began);
    });
}

void FRAME_hero::keepClearOfTheWords() {
    // The tutorial's words leave the hero's panel, with what he wears and his row of skills and cards, and the
    // storage's pieces and tabs; below its pieces the storage stands empty. Where the view leaves no room for them
    // beside all of the panel, as at the design's width, they may cover its attributes, but not the places of his gear,
    // skills and cards, which a lesson may ask for next.
    POP_hint::keepClearOn(
        refOf(this),
        [this] {
            std::vector<engine::Rect> kept;
            // Parts that are missing or not shown are passed over, so the areas follow the screen
            // as it is when asked.
            const auto keep = [&](const engine::Node* part) {
                if (part && part->isShown()) kept.push_back(part->getScreenBox());
            };
            keep(getComponentByTag<UIComponent>("close_pb").get());
            for (int place = 1; place <= EQUIP_PAGE; ++place)
                keep(getComponentByTag<UIComponent>(numbered("equip_bg_", place)).get());
            for (const UILayout* belt : {skillUI_.get(), wingUI_.get()}) keep(belt);
            for (const List* list :
                 {static_cast<const List*>(bagTagList_.get()), static_cast<const List*>(bagList_.get())}) {
                if (!list->isVisible()) continue;
                const engine::Rect window = list->getScreenBox();
                for (const auto& [row, cell] : list->getCells()) {
                    // Cells are cut to the list's window: one scrolled half out keeps its visible
                    // half clear, and one wholly outside gives an empty box and is dropped.
                    const engine::Rect box = cell->getScreenBox().intersection(window);
                    if (box.width > 0 && box.height > 0) kept.push_back(box);
                }
            }
            return kept;
        },
        [this] {
            const auto panel = getComponentByTag<UIComponent>("left_bg");
            return panel && panel->isVisible() ? std::vector{panel->getScreenBox()} : std::vector<engine::Rect>{};
        });
}

void FRAME_hero::widenBagSide() {
    // A view 1200 wide has 240 to spare, which makes two whole columns and a moreWidth_ of 200. At
    // 1500 the five that would fit are held to two, and a view narrower than the design gets none.
    const double spare = std::max(getBigWidth(), engine::Director::viewSize().width) - kDesignWidth;
    moreWidth_ = kColumnWidth * std::clamp(static_cast<int>(spare / kColumnWidth), 0, kMostExtraColumns);
    // Moving left by half of the gain keeps the widened screen centred.
    setPositionX(-moreWidth_ / 2 * getBigScale());
    widen(*this, {"bg", "right_bg", "flag_bag_list", "flag_stand_item", "flag_story_list", "flag_peak"}, moreWidth_);
    moveRight(*this, {"flag_tag_list", "flag_button_mask", "bt_sort", "bt_compare_base", "holder", "close_pb"},
              moreWidth_);
}

// ---- The tabs

void FRAME_hero::refreshTagList() {
    if (isDetail_) return;
    bagTagList_->setHero(heroInfo_);
    bagTagList_->setItems(LIST_bag_tag::tabsFor(*heroInfo_));
}

bool FRAME_hero::isTab(BagTabKind kind) const {
    // False while the list is not yet made or nothing is selected, so the callback given to bag_
    // may ask before the tabs exist.
    const auto tab = bagTagList_ ? bagTagList_->getSelectedItem() : std::nullopt;
    return tab && tab->type == kind;
}

// Every gate returns before the selection changes, so a refused tap leaves the old tab and its
// entries in place.
void FRAME_hero::onTabTap(int index) {
    const BagTabKind kind = bagTagList_->getData(index).type;
    // Potential has two gates: first the limit reached by progress, then the hero's own readiness.
    // If no area is found that would raise the limit, the tap ends without a message.
    if (kind == Potential && !InfoAbyssReward::getPeakMax()) {
        const Row area = InfoAbyssReward::getPeakMaxOpen();
        if (area) Alert::open(StringUtil::replace(getSrcText("随领域{1}解锁"), area.text("name")));
        return;
    }
    if (kind == Potential && !InfoHero::isPeakReady(*heroInfo_)) return Alert::open(getSrcText("到达5星100级后解锁"));
    const InfoHero::ArtifactGate gate = InfoHero::isArtifactReady(*heroInfo_);
    if (kind == Artifacts && !gate.isOpen) return tellArtifactOpensAt(gate.jobLevel);
    bagTagList_->setSelectedIndex(index);
    refreshBagList();
}

/// False also for a tab that the hero may not use.
bool FRAME_hero::hasSelectedTab() const {
    // A tab selected for one hero may stay selected when another is shown, so the hero's right to
    // it is tested again here.
    if (isTab(Biography)) return InfoHero::isSp(*heroInfo_);
    if (isTab(Potential)) return InfoHero::isPeakReady(*heroInfo_);
    if (isTab(Artifacts)) return InfoHero::isArtifactReady(*heroInfo_).isOpen;
    return bagTagList_->getSelectedItem().has_value();
}

// ---- The bag panel

void FRAME_hero::refreshBagList() {
    // Falls back to the first tab, as positions count from 1. The next line dereferences the
    // selection and relies on this.
    if (!hasSelectedTab()) bagTagList_->setSelectedIndex(1);
    const BagTabKind kind = bagTagList_->getSelectedItem()->type;
    const bool isPanel = kind == Biography || kind == Potential;
    // Runs for all kinds, so a panel left open by the previous tab doesn't stay beside the new
    // contents.
    closeSpPeak();
    bagList_->setVisible(!isPanel);
    bagList_->setEmptyText(getSrcText(emptyTextOf(kind)));
    // The two panels take the place of the list, so none of the steps for entries below apply to
    // them.
    if (isPanel) {
        bagList_->refreshEmptyText();
        return kind == Biography ? showSp() : showPeak();
    }

    bagList_->resetHolder();
    bagList_->setPickable(kind != Usable, {.oneDirection = true});
    // Must come before refreshBaseButton: for equipment, listing also sets isBagEquipEnhanced_,
    // which decides whether the compare button slides out.
    std::vector<rewardInfo> entries = listEntries(kind);
    slideButton(*component("bt_sort"), kind == Bag, kSortTuck);
    if (kind != Bag) bag_->ifDirty();
    refreshBaseButton();
    bagList_->setItems(std::move(entries), true, heroInfo_);
}

std::vector<rewardInfo> FRAME_hero::listEquips() {
    // Worked out afresh with each listing, from the pieces that pass the filter; an enhanced piece
    // that doesn't fit this hero doesn't count.
    isBagEquipEnhanced_ = false;
    const auto fits = [this](const rewardInfo& entry) {
        const EquipRef piece = entry.equip();
        // The null test has to stay first, since the later ones dereference the piece.
        if (!piece || !InfoEquip::checkEquipForHero(*heroInfo_, *piece) || !inEquipPage(positionOf(entry)))
            return false;
        isBagEquipEnhanced_ = isBagEquipEnhanced_ || isEquipEnhanced(*piece);
        return true;
    };
    // In a run the pieces come from the bag and are sorted here; otherwise they come from the ware
    // list.
    if (!InfoDungeon::inNoSafe()) return InfoEquip::getWareList(fits);
    return InfoEquip::sortWareList(InfoBag::getAll(fits));
}

std::vector<rewardInfo> FRAME_hero::listEntries(BagTabKind kind) {
    const bool inRun = InfoDungeon::inNoSafe();
    const auto isFittingCard = [this](const rewardInfo& entry) {
        const auto card = entry.record<proto::cardInfo>();
        // Entries without a card record still pass if they are items of kCardItemType, so the tab
        // can mix both.
        return card ? InfoCard::checkCardForHero(*heroInfo_, *card) : isItemOfType(entry, kCardItemType);
    };
    const auto isArtifact = [](const rewardInfo& entry) { return entry.type == DropType::ARTIFACT; };
    const auto isUsable = [](const rewardInfo& entry) { return isItemOfType(entry, kUsableItemType); };

    switch (kind) {
    case Equipment: return listEquips();
    case Cards: return inRun ? InfoBag::getAll(isFittingCard) : InfoCard::getWareList(isFittingCard);
    case Artifacts: return inRun ? InfoBag::getAll(isArtifact) : InfoArtifact::getWareList(isArtifact);
    case Usable: return inRun ? InfoBag::getAll(isUsable) : InfoItem::getWareList({kUsableItemType});
    // The Bag tab shows the screen's own arrangement, which may differ from what InfoBag holds.
    default: return bag_->entries();
    }
}

void FRAME_hero::reloadBagList() {
    bag_->reload();
}

void FRAME_hero::refreshBaseButton() {
    if (isDetail_) return;
    // One enhanced piece is enough, whether the hero wears it or it is in the list.
    const bool isUseful = isTab(Equipment) && (isHeroEquipEnhanced_ || isBagEquipEnhanced_);
    slideButton(*component("bt_compare_base"), isUseful, kCompareTuck);
}

void FRAME_hero::setCompareBase(bool isOn) {
    // Both flags are static and shared by all slots and lists, so they are set before the two
    // refreshes that draw with them.
    DropSlot::compareBase = LIST_bag::compareBase = isOn;
    refreshEquips();
    refreshBagList();
    if (!isOn) UIManager::callTapGroup("button_click", component("bt_compare_base"));
}

// ---- The hero list

void FRAME_hero::refreshHeroList() {
    const bool inRun = InfoDungeon::inNoSafe();
    // In a run, heroes whose pos is 0 or less are left out.
    heroList_->setItems(InfoHero::getAll([inRun](const proto::heroInfo& hero) { return !inRun || hero.pos > 0; }),
                        true);
    refreshHeroListSelected();
}

void FRAME_hero::refreshHeroListSelected() {
    if (!heroList_) return;
    const auto& heroes = heroList_->items();
    const auto shown = std::ranges::find(heroes, heroInfo_);
    // Positions count from 1: the third hero has offset 2 and is selected as 3. If the hero is not
    // in the list, the selection stays as it was.
    if (shown != heroes.end()) heroList_->setSelectedIndex(shown - heroes.begin() + 1);
}

// ---- Dragging entries

std::optional<int> FRAME_hero::getBagListHitIndex(Vec2 point) const {
    const auto hit = bagList_->hitTestCell(point);
    // Cells past the bag's size are no targets: with an amount of 20, a hit on cell 21 counts as
    // no hit.
    return hit && hit->index <= InfoBag::getAmount() ? std::optional(hit->index) : std::nullopt;
}

void FRAME_hero::onPickMoved(const Pick& pick) {
    const rewardInfo& entry = pick.data;
    if (entry.type == DropType::EQUIP && inEquipPage(positionOf(entry))) highlightEquip(positionOf(entry), pick.point);
    if (entry.type == DropType::CARD || entry.type == DropType::ARTIFACT) {
        highlightCard(entry.type == DropType::ARTIFACT, isOverHero(pick.point));
    }
    // Marks the slot under the finger as the target; off the slots the index is empty.
    if (isTab(Bag)) bagList_->setSelectedIndex(getBagListHitIndex(pick.point));
}

void FRAME_hero::onPickEnded(const Pick& pick) {
    const rewardInfo& entry = pick.data;
    if (entry.type == DropType::EQUIP && inEquipPage(positionOf(entry)))
        highlightEquip(positionOf(entry), std::nullopt);
    // Unlike the gear's highlight, this is cleared whatever the entry's type.
    highlightCard(entry.type == DropType::ARTIFACT, false);
    bagList_->setUnselected();
    // The hero is tested first and takes the drop on any tab; rearranging and throwing away are
    // limited to the Bag tab.
    if (isOverHero(pick.point)) {
        dropOnHero(entry, pick.point);
    } else if (isTab(Bag)) {
        dropInBag(entry, pick.point);
    }
}

// Chooses a request by the entry's type and hands it to putOnByDrag. An entry that can't be worn,
// or an artifact for a hero not ready for it, returns before anything is sent.
void FRAME_hero::dropOnHero(const rewardInfo& entry, Vec2 point) {
    const std::int64_t id = entry.recordId();
    const HeroId heroID = heroInfo_->id;
    Request request;
    if (entry.type == DropType::EQUIP && inEquipPage(positionOf(entry))) {
        // The point decides between the two uses of a piece: over the show slot it is put on for
        // show, elsewhere on the hero it is worn.
        const bool isShow = isOverShowSlot(positionOf(entry), point);
        request = std::bind_front(isShow ? InfoEquip::showEquipon : InfoEquip::equipon, id, heroID);
    } else if (entry.type == DropType::CARD) {
        request = std::bind_front(InfoCard::cardon, id, heroID, kCardPos);
    } else if (entry.type == DropType::ARTIFACT) {
        const InfoHero::ArtifactGate gate = InfoHero::isArtifactReady(*heroInfo_);
        if (!gate.isOpen) return tellArtifactOpensAt(gate.jobLevel);
        request = std::bind_front(InfoArtifact::on, id, heroID);
    } else {
        return;
    }
    bagList_->stopPickAnimation(true);
    putOnByDrag(request);
}

void FRAME_hero::dropInBag(const rewardInfo& entry, Vec2 point) {
    const std::optional<int> target = getBagListHitIndex(point);
    const engine::Rect panel = component("bg")->rect();
    const double x = toLocal(point).x;
    // Another slot takes the entry, and a point beyond the panel's left or right edge asks to
    // throw it away. With a panel from 10 to 970, an x of 980 does so. Its own slot, or a point
    // off the slots but between those edges, changes nothing.
    if (target && *target != entry.bagIndex) {
        bagList_->stopPickAnimation();
        bag_->putBagTo(entry.bagIndex, *target);
        refreshBagList();
    } else if (!target && (x < panel.x || x > panel.right())) {
        bagList_->stopPickAnimation();
        dropBagAt(entry.bagIndex, entry);
    }
}

bool FRAME_hero::canDrop(int bagIndex) {
    return storedAt(bagIndex).type != DropType::NONE && !dropRefusal(bagIndex);
}

// Works in stages: bag_ deals with a pending arrangement, the stored slot is tested, the player is
// asked, and the slot is tested again before removal. onComplete runs after a removal and the
// reload that follows it; an empty slot, a refusal or a changed slot never reaches it.
void FRAME_hero::dropBagAt(int bagIndex, const rewardInfo& shown, Callback<void()> onComplete) {
    const auto removed = safeFunc([this, onComplete] {
        reloadBagList();
        onComplete();
    });
    // A refused sort or a push may have put something else into the slot.
    const auto confirmed = [this, bagIndex, shown, removed] {
        if (!isSameThing(storedAt(bagIndex), shown) || !canDrop(bagIndex)) return reloadBagList();
        InfoBag::remove(bagIndex, removed);
    };
    bag_->ifDirty(safeFunc([this, bagIndex, confirmed] {
        // The tests read the stored bag, so they wait for ifDirty's callback.
        if (storedAt(bagIndex).type == DropType::NONE) return;
        if (const char* refusal = dropRefusal(bagIndex)) return Alert::open(getSrcText(refusal));
        POP_notice::open(getSrcText("是否丢弃？"), {.confirmFunc = safeFunc(confirmed)});
    }));
}

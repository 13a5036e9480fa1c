// Taps on what the hero wears, and dragging it off.

#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/ui_manager.h"
#include "view/artifact/frame_artifact.h"
#include "view/bag/bag_arrangement.h"
#include "view/bag/list_bag.h"
#include "view/card/frame_card.h"
#include "view/common/drop_slot.h"
#include "view/equip/frame_equip_detail.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/hero_screen_lists.h"
#include "view/sigil/frame_sigil_hero.h"

using namespace HeroScreen;
using engine::Vec2;

namespace {

/// The layers of one page slot, over `kSlotDepth`.
enum Layer { kHighlight = 1, kShowBackground, kShowSlot, kShowHighlight, kLookToggle };

// The highlight starts hidden; highlightEquip and highlightCard show it during a drag.
void prepareHighlight(UILayout& ui, const std::string& tag, int depth = kSlotDepth + kHighlight) {
    ui.hide(tag);
    ui.component(tag)->setDepth(depth);
}

// Builds the request without sending it, so that a pop-up or a drag can run it later with its own
// callbacks. Taps leave bagIndex empty; a drag passes the empty bag slot under the finger, if
// there is one.
auto takeOff(const EquipRef& piece, bool isShow, std::optional<int> bagIndex = {}) {
    return [=](OnSuccess onSuccess, OnError onFailure) {
        (isShow ? InfoEquip::showEquipoff : InfoEquip::equipoff)(piece->id, bagIndex, onSuccess, onFailure);
    };
}

// Unlike takeOff, this reads the id from the hero at once and dereferences the result, so the
// caller must first check that a card or artifact is there. For an artifact cardPos is not used.
auto takeOffCard(const proto::heroInfo& hero, int cardPos, bool isArtifact, std::optional<int> bagIndex = {}) {
    const std::int64_t id =
        isArtifact ? *InfoArtifact::getArtifactOnHero(hero)->id : *InfoCard::getCardOnHero(hero, cardPos)->id;
    return [=](OnSuccess onSuccess, OnError onFailure) {
        (isArtifact ? InfoArtifact::off : InfoCard::cardoff)(id, bagIndex, onSuccess, onFailure);
    };
}

}

void FRAME_hero::initSlots() {
    for (int i = 1; i <= EQUIP_PAGE; ++i) {
        // Asked anew at each tap or drag, so the slot follows what positionIn returns at that
        // moment and not what it returned during setup.
        const auto position = [this, i] { return positionIn(i); };
        const auto slot = equipSlots_[i - 1] = widgetOnFlag<DropSlot>(numbered("equip_", i));
        slot->setDepth(kSlotDepth);
        initEquipSlot(slot, position, false);
        prepareHighlight(*this, numbered("equip_select_", i));

        // A page slot without this flag gets no second slot, and its entry in showEquipSlots_ is
        // not filled. highlightEquip tests for that before it touches the highlight.
        if (getFlagByTag(numbered("show_equip_", i))) {
            const auto showSlot = showEquipSlots_[i - 1] = widgetOnFlag<DropSlot>(numbered("show_equip_", i));
            showSlot->setDepth(kSlotDepth + kShowSlot);
            initEquipSlot(showSlot, position, true);
            component(numbered("show_equip_bg_", i))->setDepth(kSlotDepth + kShowBackground);
            prepareHighlight(*this, numbered("show_equip_select_", i), kSlotDepth + kShowHighlight);
        }
        if (hasComponent(numbered("avatar_hide_", i))) {
            button(numbered("avatar_hide_", i), [this, position] {
                InfoHero::setAvatarHide(heroInfo_->id, position());
            })->setDepth(kSlotDepth + kLookToggle);
        }
    }

    // The wing has one slot outside the page, so its position is fixed and it is kept apart from
    // equipSlots_.
    wingSlot_ = wingUI_->widgetOnFlag<DropSlot>("wing_slot");
    initEquipSlot(wingSlot_, [] { return kWingPos; }, false);
    wingUI_->tapArea("wing_bg", [this] { onEquipTap(kWingPos, false); });
    prepareHighlight(*wingUI_, "wing_select");

    initCardSlot(false);
    // Without artifacts artifactSlot_ is not filled, which highlightCard checks.
    if (hasArtifacts()) initCardSlot(true);
    if (skillUI_->hasComponent("sigil_bg")) skillUI_->tapArea("sigil_bg", [this] { onSigilTap(); });
}

void FRAME_hero::initEquipSlot(const Ref<DropSlot>& slot, const Callback<int()>& position, bool isShow) {
    // In the detail view nothing can be dragged, but taps still open the piece for a look.
    if (!isDetail_) {
        slot->setDrag({.dragMovedHandler = [=, this](Vec2 point) { onEquipDragMoved(position(), point); },
                       .dragOverHandler = [=, this](Vec2 point) { onEquipDragOver(position(), point, isShow); },
                       .checkDragFunc = [=, this] { return static_cast<bool>(pieceAt(position(), isShow)); }});
    }
    slot->addTap([=, this] { onEquipTap(position(), isShow); });
}

void FRAME_hero::initCardSlot(bool isArtifact) {
    // The same word begins the tags of the slot, its background and its highlight, so card and
    // artifact need matching names in the layout.
    const std::string kind = isArtifact ? "artifact" : "card";
    const auto slot = (isArtifact ? artifactSlot_ : cardSlot_) = skillUI_->widgetOnFlag<DropSlot>(kind + "_slot");
    if (!isDetail_) {
        slot->setDrag({.dragMovedHandler = [=, this](Vec2 point) { onCardDragMoved(point, isArtifact); },
                       .dragOverHandler = [=, this](Vec2 point) { onCardDragOver(point, isArtifact); },
                       .checkDragFunc = [=, this] { return checkCardDrag(isArtifact); }});
    }
    const auto onTap = [=, this] { isArtifact ? onArtifactTap() : onCardTap(); };
    slot->addTap(onTap);
    // The background answers like the slot itself, which gives the player a larger area to tap.
    skillUI_->tapArea(kind + "_bg", onTap)->setTapGroup("slot_click", slot);
    prepareHighlight(*skillUI_, kind + "_select");
}

// The result is empty if nothing is worn there, so callers test it before use.
EquipRef FRAME_hero::pieceAt(int pos, bool isShow) const {
    return isShow ? InfoEquip::getShowEquipOnHero(*heroInfo_, pos) : InfoEquip::getEquipOnHero(*heroInfo_, pos);
}

Ref<DropSlot> FRAME_hero::slotOf(int pos, bool isShow) const {
    // Page slots count from 1 and the arrays from 0: page slot 1 is element 0.
    return (isShow ? showEquipSlots_ : equipSlots_)[pageSlotOf(pos) - 1];
}

bool FRAME_hero::checkCardDrag(bool isArtifact) const {
    return isArtifact ? static_cast<bool>(InfoArtifact::getArtifactOnHero(*heroInfo_))
                      : static_cast<bool>(InfoCard::getCardOnHero(*heroInfo_, kCardPos));
}

// ---- Taps

FRAME_hero::PopUpAction FRAME_hero::closingAction(const Request& request, const std::string& sound) {
    // The pop-up hands itself in when the player picks the action. It is closed only in the
    // success callback; on failure the empty OnError does nothing here, so the pop-up is left
    // open.
    return [this, request, sound](const Ref<engine::Node>& popUp) {
        const auto succeeded = [this, popUp, sound] {
            refreshDetail();
            PopManager::closeTo(popUp);
            if (!sound.empty()) Sound::playSound(sound);
        };
        request(safeFunc(succeeded), OnError{});
    };
}

void FRAME_hero::onEquipTap(int pos, bool isShow) {
    using enum FRAME_equip_detail::OPEN_TYPE;
    const EquipRef piece = pieceAt(pos, isShow);
    if (!piece) return;
    if (isDetail_) {
        // Opened without an action, so the piece can't be taken off from here.
        FRAME_equip_detail::open(piece, LOOK);
    } else {
        FRAME_equip_detail::open(piece, EQUIPOFF, {closingAction(takeOff(piece, isShow))});
    }
    if (pos != kWingPos) UIManager::callTapGroup("button_click");
}

void FRAME_hero::onCardTap() {
    using enum FRAME_card::OPEN_TYPE;
    const CardRef card = InfoCard::getCardOnHero(*heroInfo_, kCardPos);
    if (!card) {
        // Tells at which star the empty slot opens. Job levels count from 0 and stars from 1, so
        // job level 2 is told as star 3. Without a job level the tap does nothing.
        const std::optional<int> jobLevel = InfoHero::getCardOpenJobLevel(*heroInfo_, kCardPos);
        if (jobLevel) Alert::open(StringUtil::replace(getSrcText("到达{1}星 开放卡片位"), *jobLevel + 1));
        return;
    }
    UIManager::callTapGroup("bg_click");
    if (isDetail_) return FRAME_card::openPreview(card, LOOK);
    // In the dust dungeon the type is NONE instead of EQUIPOFF, though the action is passed either
    // way.
    FRAME_card::open(card, InfoDungeon::inDust() ? NONE : EQUIPOFF,
                     {closingAction(takeOffCard(*heroInfo_, kCardPos, false))});
}

void FRAME_hero::onArtifactTap() {
    using enum FRAME_artifact::OPEN_TYPE;
    const ArtifactRef artifact = InfoArtifact::getArtifactOnHero(*heroInfo_);
    if (!artifact) {
        const int openLevel = CsvParser::getConfig("artifact_open_level").integer();
        return tellArtifactOpensAt(InfoHero::getFinalLevel(*heroInfo_, openLevel, true).jobLevel);
    }
    UIManager::callTapGroup("bg_click");
    // Stricter than for a card: inNoSafe also leads to the plain preview, which gets no action.
    if (isDetail_ || InfoDungeon::inNoSafe()) return FRAME_artifact::openPreview(artifact, LOOK);
    FRAME_artifact::open(artifact, InfoDungeon::inDust() ? NONE : EQUIPOFF,
                         {closingAction(takeOffCard(*heroInfo_, kCardPos, true))});
}

void FRAME_hero::onSigilTap() {
    if (InfoSigil::checkHeroOpen(*heroInfo_))
        return FRAME_sigil_hero::open(heroInfo_, options_.openType == OPEN_TYPE::LOOK);
    // The configured level is one number; getFinalLevel splits it into a job level and the level
    // shown within it. A tier with job level 1 and shown level 20 is told as star 2, level 20.
    const InfoHero::Tier tier =
        InfoHero::getFinalLevel(*heroInfo_, CsvParser::getCsvData("sigil_set", 1).integer("hero_level"));
    Alert::open(StringUtil::replace(getSrcText("等级到达{1}星{2}级开启"), tier.jobLevel + 1, tier.shownLevel));
}

// ---- Dragging

bool FRAME_hero::isOverHero(Vec2 point) const {
    return hitTestByComponent("left_bg", point, true);
}

bool FRAME_hero::isOverShowSlot(int pos, Vec2 point) const {
    // The highlight doubles as the hit area, although it is hidden until the finger is over it.
    // Positions outside show_equip_pos are ruled out first.
    return GameConfig::show_equip_pos.contains(pos) &&
           hitTestByComponent(numbered("show_equip_select_", pageSlotOf(pos)), point, true);
}

// Without a point both highlights go out, which is how a drag ends. With one, at most one of the
// two is lit: over the show slot it is that slot's, elsewhere over the hero it is the normal
// slot's.
void FRAME_hero::highlightEquip(int pos, std::optional<Vec2> point) {
    const bool overHero = point && isOverHero(*point);
    if (pos == kWingPos) return wingUI_->show("wing_select", overHero);
    const bool overShowSlot = point && isOverShowSlot(pos, *point);
    show(numbered("equip_select_", pageSlotOf(pos)), overHero && !overShowSlot);
    if (slotOf(pos, true)) show(numbered("show_equip_select_", pageSlotOf(pos)), overShowSlot);
}

void FRAME_hero::highlightCard(bool isArtifact, bool isOn) {
    if (isArtifact && !artifactSlot_) return;
    skillUI_->show(isArtifact ? "artifact_select" : "card_select", isOn);
}

// Gives an index only if the bag tab is open and the cell under the point holds nothing. Otherwise
// it is empty, and the take-off request then names no bag slot.
std::optional<int> FRAME_hero::emptyBagSlotAt(Vec2 point) const {
    const std::optional<int> index = isTab(BagTabKind::Bag) ? getBagListHitIndex(point) : std::nullopt;
    return index && bagList_->getData(*index).type == DropType::NONE ? index : std::nullopt;
}

void FRAME_hero::putOnByDrag(const Request& request) {
    // Both the bag and the hero are drawn again, since the piece may have changed places between
    // them.
    const auto onSuccess = safeFunc([this] {
        reloadBagList();
        refreshDetail();
        Sound::playSound(kPutOnSound);
    });
    const auto onFailure = safeFunc([this] {
        refreshBagList();
        refreshEquips(); // a slot that was dragged is hidden, too
    });
    bag_->ifDirty([=] { request(onSuccess, onFailure); });
}

// Like putOnByDrag, but without a sound. On failure the hero is redrawn, which brings back the
// slot that the drag has hidden.
void FRAME_hero::takeOffByDrag(const Request& request) {
    const auto onSuccess = safeFunc([this] {
        reloadBagList();
        refreshDetail();
    });
    const auto onFailure = safeFunc([this] { refreshDetail(); });
    bag_->ifDirty([=] { request(onSuccess, onFailure); });
}

void FRAME_hero::onEquipDragMoved(int pos, Vec2 point) {
    bagList_->setSelectedIndex(emptyBagSlotAt(point));
    highlightEquip(pos, point);
}

// The drop has three outcomes. Away from the hero the piece comes off. Over the hero, it moves
// between the normal and the show slot if it lands on the other kind. Otherwise nothing is sent.
void FRAME_hero::onEquipDragOver(int pos, Vec2 point, bool fromShow) {
    highlightEquip(pos, std::nullopt);
    bagList_->setUnselected();
    // Read again at the drop, because what is worn may have changed since the drag began.
    const EquipRef piece = pieceAt(pos, fromShow);
    if (!piece) return;

    if (!isOverHero(point)) {
        if (pos != kWingPos) slotOf(pos, fromShow)->stopDragAnimation(true);
        // The point is tested again here, so a drop outside the bag, or on a filled cell, still
        // takes the piece off, but without a chosen bag slot.
        takeOffByDrag(takeOff(piece, fromShow, emptyBagSlotAt(point)));
    } else if (isOverShowSlot(pos, point) != fromShow) {
        slotOf(pos, fromShow)->stopDragAnimation(true);
        // Binds the two ids and leaves the success and failure callbacks for putOnByDrag to fill
        // in.
        putOnByDrag(
            std::bind_front(fromShow ? InfoEquip::equipon : InfoEquip::showEquipon, *piece->id, *heroInfo_->id));
    }
}

void FRAME_hero::onCardDragMoved(Vec2 point, bool isArtifact) {
    highlightCard(isArtifact, isOverHero(point));
    bagList_->setSelectedIndex(emptyBagSlotAt(point));
}

void FRAME_hero::onCardDragOver(Vec2 point, bool isArtifact) {
    highlightCard(isArtifact, false);
    bagList_->setUnselected();
    // Back over the hero there is no other place for a card, so the drop does nothing. The second
    // test also guards takeOffCard, which needs something to take off.
    if (isOverHero(point) || !checkCardDrag(isArtifact)) return;
    (isArtifact ? artifactSlot_ : cardSlot_)->stopDragAnimation(true);
    takeOffByDrag(takeOffCard(*heroInfo_, kCardPos, isArtifact, emptyBagSlotAt(point)));
}

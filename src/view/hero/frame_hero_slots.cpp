// What the hero wears: the equipment pages, the card, the artifact and the sigil disk.

#include "model/artifact/info_artifact.h"
#include "model/card/info_card.h"
#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "view/common/drop_slot.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/sigil_disk.h"

#include <algorithm>

using namespace HeroScreen;

namespace {

// Opacities run from 0 to 255, the value that fillSlot gives a filled slot.
constexpr double kEmptyOpacity = 100;
constexpr double kEmptyShowOpacity = 50;
constexpr double kShowBackgroundOpacity = 200;
constexpr double kBackdropOverDiskOpacity = 120;

constexpr int kArrows = 3;
constexpr double kArrowScale = 1.2;
constexpr double kArrowSeconds = 0.2;

// An entry without info empties the slot, so a slot can be refilled without clearing it first. The
// slot also becomes visible, so a caller that wants it hidden must do that afterwards.
void fillSlot(DropSlot& slot, const rewardInfo& entry, double emptyOpacity = kEmptyOpacity) {
    entry.hasInfo() ? slot.setDrop(entry) : slot.clearDrop();
    slot.setOpacity(entry.hasInfo() ? 255 : emptyOpacity);
    slot.setVisible(true);
}

/// The wave of arrows that says that there is something to put on.
void pulseArrows(UILayout& panel, const char* tag, bool isOn) {
    for (int number = 1; number <= kArrows; ++number) {
        const auto arrow = panel.component(numbered(tag, number));
        // Refreshes repeat, so the old pulse has to end before a new one starts or the arrow is
        // hidden.
        arrow->stopAllActions();
        arrow->setVisible(isOn);
        if (!isOn) continue;
        arrow->setScale(kArrowScale);
        arrow->setDepth(kSlotDepth);
        // The start times of 0, 0.2 and 0.4 seconds make the three arrows light up one after
        // another.
        Style::makeShining(arrow,
                           {.min = 50, .time = kArrowSeconds, .interval = 1.3, .start = kArrowSeconds * (number - 1)});
    }
}

/// Says at how many stars a position opens; nothing without a job level.
void showClosed(UILayout& panel, const char* tag, std::optional<int> openJobLevel) {
    // Removed first, so that no old number stays when there is no level to show.
    panel.removeLabelOnFlag(tag);
    // Job levels count from 0 and stars from 1: a place that opens at job level 2 shows 3.
    if (openJobLevel) panel.replaceLabelOnFlag(tag, {*openJobLevel + 1});
}

}

// A single gem in any socket is enough, even at enhance level 0.
bool FRAME_hero::isEquipEnhanced(const proto::equipInfo& piece) {
    for (int socket = 1; socket <= GameConfig::equip_gem_max; ++socket) {
        if (InfoEquip::getGemAt(piece, socket) != 0) return true;
    }
    return piece.enhance_level > 0;
}

// The place within its page, from 1, whichever page is on show. With four places a page, the
// position at index 5 of EQUIP_POS gives 5 % 4 + 1 = 2. The position must be listed in EQUIP_POS.
int FRAME_hero::pageSlotOf(int pos) {
    return (std::ranges::find(EQUIP_POS, pos) - EQUIP_POS.begin()) % EQUIP_PAGE + 1;
}

// The way back from pageSlotOf for the page on show: page 1, place 2, with four places a page,
// reads index 5.
int FRAME_hero::positionIn(int pageSlot) const {
    return EQUIP_POS[equipPage_ * EQUIP_PAGE + pageSlot - 1];
}

// Judges by the position number, while positionIn goes by the order of EQUIP_POS. The two agree as
// long as the table lists the positions up to EQUIP_PAGE first.
bool FRAME_hero::inEquipPage(int pos) const {
    return pos >= 1 && pos <= GameConfig::max_equip && (pos > EQUIP_PAGE) == (equipPage_ == 1);
}

void FRAME_hero::refreshEquips() {
    // showWorn can only raise this flag, so it has to be lowered before the slots are drawn. It
    // then speaks for the pieces on the current page.
    isHeroEquipEnhanced_ = false;
    for (int pageSlot = 1; pageSlot <= EQUIP_PAGE; ++pageSlot) refreshPageSlot(pageSlot);
    if (inEquipPage(kWingPos)) {
        const EquipRef wings = pieceAt(kWingPos, false);
        wingUI_->createLabelOnFlag("flag_wing_name",
                                   wings ? InfoEquip::getRow(*wings).text("name") : getSrcText("背饰"));
        showWorn(*wingSlot_, kWingPos);
    }
    component("equip_icon_1")->setFrame(InfoHero::getJob(*heroInfo_).integer("class"));
    // These icons are tagged by position, not by place on the page, so the ones of the other page
    // must be hidden.
    for (const int pos : EQUIP_POS) show(numbered("equip_icon_", pos), inEquipPage(pos));
    skillUI_->setVisible(equipPage_ == 0);
    wingUI_->setVisible(equipPage_ == 1);
}

// Besides filling the slot, notes in isHeroEquipEnhanced_ that an enhanced piece is worn.
void FRAME_hero::showWorn(DropSlot& slot, int pos) {
    const EquipRef piece = pieceAt(pos, false);
    fillSlot(slot, {DropType::EQUIP, piece});
    if (piece && isEquipEnhanced(*piece)) isHeroEquipEnhanced_ = true;
}

void FRAME_hero::refreshPageSlot(int pageSlot) {
    const int pos = positionIn(pageSlot);
    showWorn(*equipSlots_[pageSlot - 1], pos);

    // Not every place has a second slot for the piece on show, and which positions use it changes
    // with the page.
    if (const auto& showSlot = showEquipSlots_[pageSlot - 1]) {
        const bool hasShowSlot = GameConfig::show_equip_pos.contains(pos);
        if (hasShowSlot) fillSlot(*showSlot, {DropType::EQUIP, pieceAt(pos, true)}, kEmptyShowOpacity);
        showSlot->setVisible(hasShowSlot);
        const auto background = component(numbered("show_equip_bg_", pageSlot));
        background->setVisible(hasShowSlot);
        background->setOpacity(kShowBackgroundOpacity);
    }
    if (const auto toggle = getComponentByTag<UIComponent>(numbered("avatar_hide_", pageSlot))) {
        toggle->setVisible(GameConfig::avatar_hide_pos.contains(pos));
        // Frame 1 means that the position is hidden on the avatar, frame 2 that it is not.
        toggle->setFrame(InfoHero::getAvatarHideMap(*heroInfo_).contains(pos) ? 1 : 2);
    }
}

// Tells three cases apart. Without an opening level the hero has no card place and its parts are
// hidden; below that level the star count needed is shown; from it on the place is open, with a
// caption until a card is in it.
void FRAME_hero::refreshCard() {
    const proto::heroInfo& hero = *heroInfo_;
    const CardRef card = InfoCard::getCardOnHero(hero, kCardPos);
    const std::optional<int> openJobLevel = InfoHero::getCardOpenJobLevel(hero, kCardPos);
    const bool isOpen = openJobLevel && InfoHero::getJob(hero).integer("job_level") >= *openJobLevel;

    fillSlot(*cardSlot_, {DropType::CARD, card});
    for (const char* tag : {"card_bg", "card_icon", "card_slot"}) skillUI_->show(tag, openJobLevel.has_value());
    // A card already in place suppresses the note, even if the job level is too low.
    showClosed(*skillUI_, "card_closed", card || isOpen ? std::nullopt : openJobLevel);
    skillUI_->show("card_opening", isOpen && !card);
    const Row kind = card ? InfoCard::getKind(*card) : Row{};
    skillUI_->createLabelOnFlag("flag_card_name", kind ? kind.text("name") : "");
    // An empty place says what it is for, as the artifact's and the sigils' do.
    skillUI_->show("card_caption", openJobLevel && !card);

    const auto fits = [&](const rewardInfo& entry) {
        return entry.type == DropType::CARD && InfoCard::checkCardForHero(hero, *entry.record<proto::cardInfo>());
    };
    // Arrows need an open, empty place, a fitting card in store and a screen that is not the
    // detail view. The store is searched last, when the cheaper tests have passed.
    pulseArrows(*skillUI_, "card_up", !isDetail_ && isOpen && !card && !InfoCard::getWareList(fits).empty());
}

void FRAME_hero::refreshArtifact() {
    if (!artifactSlot_) return;
    const ArtifactRef artifact = InfoArtifact::getArtifactOnHero(*heroInfo_);
    const InfoHero::ArtifactGate gate = InfoHero::isArtifactReady(*heroInfo_);
    // The hero record may carry its own artifact; the slot then gets the hero as well and is
    // marked as a copy.
    const bool isCopy = heroInfo_->artifact.has();
    fillSlot(
        *artifactSlot_,
        {.type = DropType::ARTIFACT, .info = artifact, .heroInfo = isCopy ? heroInfo_ : nullptr, .isCopy = isCopy});
    showClosed(*skillUI_, "artifact_closed", artifact || gate.isOpen ? std::nullopt : std::optional(gate.jobLevel));
    pulseArrows(*skillUI_, "artifact_up",
                !isDetail_ && gate.isOpen && !artifact && !InfoArtifact::getWareList().empty());
}

void FRAME_hero::refreshSigils() {
    const auto backdrop = skillUI_->getComponentByTag<UIComponent>("sigil1");
    if (!backdrop) return;
    const bool isOpen = InfoSigil::checkHeroOpen(*heroInfo_);
    backdrop->setFrame(isOpen ? 1 : 2);
    const auto disk = isOpen ? drawSigil() : nullptr;
    if (!isOpen) clearSigil();
    // The tap area follows what is drawn: the disk if there is one, else the backdrop. drawSigil
    // can return nothing even for an open hero.
    skillUI_->component("sigil_bg")->setTapGroup("button_click", disk ? disk : backdrop);
}

// Replaces any earlier disk, so it can be called on each refresh. Returns nothing if the layout
// has no "sigil" component or no disk could be made.
Ref<engine::Node> FRAME_hero::drawSigil() {
    clearSigil();
    if (!skillUI_->hasComponent("sigil")) return {};
    const engine::Rect place = skillUI_->flag("flag_sigil");
    sigilDisk_ = createSigilDisk(*heroInfo_, place.width);
    if (!sigilDisk_) return {};
    sigilDisk_->setPosition(place.center());
    skillUI_->addChild(sigilDisk_, kListDepth);
    skillUI_->expose("sigilDisk", sigilDisk_);
    // The backdrop lies one step above the disk, so it is made translucent to let the disk show
    // through.
    skillUI_->component("sigil1")->setOpacity(kBackdropOverDiskOpacity);
    skillUI_->component("sigil1")->setDepth(kListDepth + 1);
    skillUI_->component("sigil")->setDepth(kSlotDepth);
    return sigilDisk_;
}

void FRAME_hero::clearSigil() {
    if (!sigilDisk_) return;
    // The member is emptied as the node is taken out, so a second call does nothing.
    std::exchange(sigilDisk_, {})->removeFromParent();
    skillUI_->component("sigil1")->setOpacity(255);
}

/*
 * Leads from the HUD's strips to other screens, through free functions that keep no state of their
 * own. A party member who is a hero goes to the hero frame, and the setup entry to its pop-up. The
 * other openers answer the tap with sayNotOpen, and the counters give 0.
 */
#include "view/hud/strip_links.h"

#include "base/not_built.h"
#include "model/dungeon/dungeon_where.h"
#include "ui/not_open.h"
#include "view/hero/frame_hero.h"
#include "view/settings/pop_setup.h"

namespace HudLinks {

void openPartyMember(const rewardInfo& member) {
    // The record is null when the member is not a hero, and control then falls through to the
    // lines below.
    if (const HeroRef hero = member.record<proto::heroInfo>()) {
        // Both branches of the conditional must have the type void, hence the cast, which drops
        // what FRAME_hero::open returns.
        InfoDungeon::isFixedTeam() ? FRAME_hero::openDetail(hero) : void(FRAME_hero::open(hero));
        return;
    }
    NOT_BUILT("FRAME_pet::open, or openDetail with a fixed team");
    sayNotOpen();
}

void openChat(const Action& onClose) {
    NOT_BUILT("FRAME_chat::open");
    sayNotOpen();
    // Runs at once, because no window is open that could call it later; a caller that waits for
    // the close goes on.
    onClose();
}

void openSetup() {
    POP_setup::open();
}

void openMail() {
    NOT_BUILT("FRAME_mail::open");
    sayNotOpen();
}

void openDiamondShop() {
    NOT_BUILT("FRAME_rmb_shop::open");
    sayNotOpen();
}

void openCampaign() {
    NOT_BUILT("FRAME_campaign::open");
    sayNotOpen();
}

void openActv(int) {
    NOT_BUILT("FRAME_actv::open");
    sayNotOpen();
}

void openMygift() {
    NOT_BUILT("FRAME_mygift_all::open");
    sayNotOpen();
}

void openWelfare() {
    NOT_BUILT("FRAME_welfare::open");
    sayNotOpen();
}

void openNewgift(int) {
    NOT_BUILT("FRAME_newgift::open");
    sayNotOpen();
}

void openFirstAchieve() {
    NOT_BUILT("FRAME_first_achieve::open");
    sayNotOpen();
}

void openBp() {
    NOT_BUILT("FRAME_bp::open");
    sayNotOpen();
}

void openBack(int) {
    NOT_BUILT("FRAME_back::open");
    sayNotOpen();
}

void openBardDetail(const std::string&, const std::optional<InfoBard::Story>&) {
    NOT_BUILT("FRAME_bard_detail::open");
    sayNotOpen();
}

void openAttrDebug() {
    NOT_BUILT("FRAME_attr_debug::open, with the map clock paused under \"attr_debug\"");
    sayNotOpen();
}

int countCampaignRedot() {
    NOT_BUILT("FRAME_campaign::countRedot");
    return 0;
}

int countActvRedot() {
    NOT_BUILT("FRAME_actv::countRedot");
    return 0;
}

int countBpRedot() {
    NOT_BUILT("FRAME_bp::countRedot");
    return 0;
}

}

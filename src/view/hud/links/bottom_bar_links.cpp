/*
 * Turns the bottom bar's requests into calls on the screens, so that the bar itself includes none
 * of their headers. Most calls pass straight through, while a few first ask the models whether, or
 * in which form, a screen should open.
 */
#include "view/hud/links/bottom_bar_links.h"

#include "view/dust/frame_dust.h"

#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "model/home/info_home.h"
#include "model/union/info_union.h"
#include "view/dust/frame_dust_team.h"
#include "view/dust/pass_hub.h"
#include "view/hero/frame_hero.h"
#include "view/hero/frame_team.h"
#include "view/home/frame_home_manager.h"
#include "view/home/frame_main_home.h"
#include "view/maruka/frame_maruka.h"
#include "view/online/frame_emoji.h"
#include "view/pay/frame_paygift.h"
#include "view/pet/frame_pet_feed.h"
#include "view/pet/frame_team_pet.h"
#include "view/shop/frame_big_shop.h"
#include "view/union/frame_union_info.h"

namespace BottomBarLinks {

void openMaruka() {
    FRAME_maruka::open();
}

void openEmoji() {
    FRAME_emoji::open();
}

void openPaygift() {
    FRAME_paygift::open();
}

void openTeam() {
    FRAME_team::open();
}

void openPetTeam() {
    FRAME_team_pet::open();
}

void openUnion() {
    FRAME_union_info::open(InfoUnion::getUnionID(), true, FRAME_union_info::MY);
}

void openDust() {
    FRAME_dust::open();
}

void openDustPass() {
    FRAME_dust_pass::open();
}

// The season must have an id and be neither absent nor ended. The id is tested before it is read,
// and the count is only asked for while the season is on.
bool hasDustPassReward() {
    const auto season = InfoDust::getState();
    const bool isOn = season.state != InfoDust::STATE::NONE && season.state != InfoDust::STATE::ENDED;
    return season.id && isOn && FRAME_dust_pass::countRedot(*season.id) > 0;
}

void openDustTeam() {
    if (InfoDungeon::inDust()) FRAME_dust_team::open();
}

// The home screen is held weakly, so without one the call does nothing.
void openHomeDevices() {
    if (const auto overlay = FRAME_main_home::instance.lock()) overlay->setDeviceOpen(true);
}

void openHomeManager() {
    FRAME_home_manager::open();
}

void openHomeShop() {
    FRAME_big_shop::open(InfoHome::shop(), nullptr);
}

void openPetFeed() {
    FRAME_pet_feed::open();
}

void openBag() {
    const HeroRef leader = InfoHero::getHero();
    if (!leader) return;
    // With a fixed team the leader's detail view opens in place of the bag.
    if (InfoDungeon::isFixedTeam()) return FRAME_hero::openDetail(leader);
    FRAME_hero::open(leader, FRAME_hero::OPEN_TYPE::BAG);
}

}

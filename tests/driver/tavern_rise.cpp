/*
 * Sets the player's items to the exact price, then raises the tavern by taps alone.
 */
#include "driver/tavern_rise.h"

#include "base/error.h"
#include "driver/game_fixture.h"
#include "proto/item.h"
#include "standin/item.h"

namespace {

constexpr int kGold = 100100, kTimber = 100700, kTavernNpc = 10001;

}

void raiseTheTavern(GameFixture& player) {
    // Emptied before the grant, so anything a test gave the player earlier is gone.
    player.account().state<proto::itemState>() = {};
    standin::grant(player.account(), {{kTimber, 30}, {kGold, 200}});
    player.standInCamp();
    player.walkUpTo(kTavernNpc);
    player.tap("frame_dungeon.nav_tavern.button_2");
    player.settle();
    if (player.topPopUp() != "frame_building_levelup") fail("the tavern's level-up screen does not open");
    player.tap("frame_building_levelup.bt_confirm");
}

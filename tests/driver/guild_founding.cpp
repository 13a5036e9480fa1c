#include "driver/guild_founding.h"

#include "driver/game_fixture.h"
#include "model/union/info_union.h"

#include <gtest/gtest.h>

void foundGuildFromTheCamp(GameFixture& game) {
    game.standInCamp();
    bool founded = false;
    InfoUnion::create(
        {.union_name = "Lamplighters", .union_type = 1, .union_notice = "", .union_icon = {1000, 1000, 2000, 2000}},
        [&](const auto&) { founded = true; });
    game.settle();
    ASSERT_TRUE(founded) << "the guild is founded";
}

/*
 * Brings the player into a guild, either as its founder or as a member whom a robot client admits.
 * Both ways send the player's requests through `InfoUnion` and settle the game before they look at
 * the outcome.
 */
#include "driver/guild_founding.h"

#include "driver/game_fixture.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"

#include <gtest/gtest.h>

void foundGuildFromTheCamp(GameFixture& game) {
    game.standInCamp();
    bool founded = false;
    InfoUnion::create(
        {.union_name = "Lamplighters", .union_type = 1, .union_notice = "", .union_icon = {1000, 1000, 2000, 2000}},
        [&](const auto&) { founded = true; });
    // The callback writes to the local `founded`, so the answer has to arrive here, before the
    // function returns.
    game.settle();
    ASSERT_TRUE(founded) << "the guild is founded";
}

std::int64_t joinRobotsGuild(GameFixture& game, standin::Client& founder, const std::string& name) {
    const auto founded = game.server().ask(
        founder, proto::union_create{.info = proto::unionSettings{.union_name = name, .lang = "en", .union_type = 1}});
    if (founded.err.has()) {
        ADD_FAILURE() << name << " is not founded: " << *founded.err;
        return 0;
    }
    const std::int64_t guildID = founded.union_info->union_id;
    InfoUnion::join(guildID);
    game.settle();
    const auto answered =
        game.server().ask(founder, proto::union_join_answer{.is_pass = 1, .user_id = *InfoUser::getID()});
    // Lets the player's own model hear of the admission, which `hasUnion` then reads.
    game.settle();
    if (answered.err.has() || !InfoUnion::hasUnion()) {
        ADD_FAILURE() << "the player is not admitted into " << name << ": " << *answered.err;
        return 0;
    }
    return guildID;
}

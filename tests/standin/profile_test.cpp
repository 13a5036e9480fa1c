// The stand-in's heads and frames: what a player may wear.

#include "driver/server_fixture.h"
#include "model/building/info_building.h"
#include "proto/arena.h"
#include "proto/user.h"
#include "standin/building.h"
#include "standin/frame/server.h"

namespace {

/// The frames of the arena's first divisions and of its golden ones, and one that is only had by holding it.
constexpr int kIronFrame = 7100003, kGoldFrame = 7100004, kEmberFrame = 7100002;

class StandInHeads : public ServerFixture {
protected:
    standin::Client& player() {
        if (!client_) client_ = &server().addRobot(server().createAccount("player"));
        return *client_;
    }
    standin::Account& account() { return *player().account(); }

    std::string wear(int frame, bool isArenaFrame) {
        const auto reply =
            server().ask(player(), proto::user_head{.head_frame = frame, .is_arena_frame = isArenaFrame ? 1 : 0});
        return reply.err.get();
    }

    standin::Client* client_ = nullptr;
};

/// A frame that a division gives is worn without being held, but only that division's and only while the arena
/// stands; saying that a frame is the arena's does not make it so.
TEST_F(StandInHeads, OnlyThePlayersOwnDivisionGivesAFrameThatIsNotHeld) {
    server().ask(player(), proto::arena_query{});
    EXPECT_NE(wear(kIronFrame, true), "") << "the arena does not stand yet";
    standin::setBuildingLevel(account(), InfoBuilding::TAG::ARENA, 1);
    EXPECT_NE(wear(kGoldFrame, true), "") << "a division above the player's";
    EXPECT_NE(wear(kEmberFrame, true), "") << "no division gives it";
    EXPECT_NE(wear(kIronFrame, false), "") << "not held, and not asked for as the arena's";
    EXPECT_EQ(wear(kIronFrame, true), "");
    EXPECT_EQ(account().state<proto::userInfo>().head_frame, kIronFrame);

    const auto check = server().ask(player(), proto::user_head_check{});
    EXPECT_TRUE(check.changed->empty()) << "the check leaves the division's frame on";
}

}

#include "devtools/bench/bench_unit.h"
#include "driver/server_fixture.h"
#include "proto/dungeon.h"
#include "proto/gm.h"
#include "runtime/config.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

/// One load-test player against the stand-in, updated once a frame as the run screen does.
class BenchPlayer : public ServerFixture {
protected:
    void SetUp() override {
        serverOptions.devMode = true;
        ServerFixture::SetUp();
        SERVER_HOST = "127.0.0.1";
        SERVER_PORT = server().port();
        ::setenv("TORCHWAY_BENCH_PASSWORD", "a-developer-secret", 1);
    }

    /// Updates the player every frame for that long.
    void play(BenchUnit& player, double seconds) {
        for (int frame = 0; frame < seconds / kFrameSeconds; ++frame) {
            player.update();
            frames(1);
        }
    }
};

TEST_F(BenchPlayer, ARefusedAbyssStepRunsAgainFiveSecondsLaterAndThePlayerGoesOn) {
    BenchUnit player("Retry", 1, {}, {});
    refuseNext<proto::gm_set_abyss>("some_err");
    play(player, 3);
    ASSERT_TRUE(player.isHeroReady());
    EXPECT_EQ(requests<proto::gm_set_abyss>().size(), 1U);
    play(player, 1);
    EXPECT_EQ(requests<proto::gm_set_abyss>().size(), 1U) << "no sooner than five seconds";
    play(player, 3);
    ASSERT_EQ(requests<proto::gm_set_abyss>().size(), 2U) << "the step is not given up";
    standin::Account* account = server().findAccount("Retry_1");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->state<proto::abyssProgress>().abyss_max_layer, *requests<proto::gm_set_abyss>()[1].max_layer);
}

TEST_F(BenchPlayer, ARunStartedAgainSignsInToTheAccountsThatItMadeAndTheirHeroesCountAtOnce) {
    {
        BenchUnit first("Again", 1, {}, {});
        play(first, 3);
        ASSERT_TRUE(first.isHeroReady());
    }
    forgetRequests();
    BenchUnit again("Again", 1, {}, {});
    play(again, 1);
    EXPECT_TRUE(again.isHeroReady());
    const std::vector<std::string> names = requestNames();
    EXPECT_THAT(names, testing::Not(testing::Contains("auth_register")));
    EXPECT_THAT(names, testing::Not(testing::Contains("tavern_hire")));
}

}

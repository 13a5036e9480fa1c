// The stand-in's record of the core trial's runs: the latest run's wave and time, and the week's best.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/core.h"
#include "rules/core_wave.h"
#include "standin/login.h"

#include <memory>

namespace {

class StandInCore : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        player_ = std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); });
        player_->login("tester");
        week_ = CoreWave::weekID(server().now());
    }

    standin::Account& tester() { return standin::channelAccount(server(), "tester"); }

    /// After `seconds` more, on the server's clock.
    void startWave(int wave, std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        ASSERT_FALSE(player_->send(proto::core_wave_start{.week_id = week_, .wave = wave}).err.has()) << wave;
    }
    void clearWave(int wave, std::int64_t seconds) {
        server().setTime(server().now() + seconds);
        const std::string hash = CoreWave::finHash(tester().id(), week_, wave);
        ASSERT_FALSE(player_->send(proto::core_wave_fin{.week_id = week_, .wave = wave, .hash = hash}).err.has())
            << wave;
    }

    proto::coreWeekRecord record() {
        const auto reply = player_->send(proto::core_query{});
        for (const auto& week : *reply.list) {
            if (week.week_id == week_) return week;
        }
        return {};
    }

    std::unique_ptr<ScriptedPlayer> player_;
    std::int64_t week_ = 0;
};

TEST_F(StandInCore, TheWeeksBestFollowsTheRunThatHoldsItAndNoOtherRun) {
    startWave(1, 0);
    clearWave(1, 10);
    startWave(2, 2);
    clearWave(2, 18);
    proto::coreWeekRecord week = record();
    EXPECT_EQ(week.wave, 2);
    EXPECT_EQ(week.time, 30);
    EXPECT_EQ(week.best_wave, 2);
    EXPECT_EQ(week.best_time, 30) << "the only run of the week is its best, to the second";

    // A second run that falls in its first wave is the latest, but not the best.
    startWave(1, 100);
    week = record();
    EXPECT_EQ(week.wave, 1);
    EXPECT_EQ(week.time, 0);
    EXPECT_EQ(week.best_wave, 2);
    EXPECT_EQ(week.best_time, 30);
}

}

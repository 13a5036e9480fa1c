// The stand-in's setting for playing the side modes past the first hour: the party and the bench that it hires.

#include "driver/server_fixture.h"
#include "proto/hero.h"

#include <gmock/gmock.h>

#include <set>

namespace {

/// Six heroes named at random from some two dozen names often share one: a dozen rosters show it.
constexpr int kAccounts = 12;

class StandInPastFirstHour : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.pastFirstHour = true;
    }
};

TEST_F(StandInPastFirstHour, NoTwoHeroesOfARosterShareAName) {
    for (int made = 0; made < kAccounts; ++made) {
        const auto& heroes = *server().createAccount(fmt::format("player_{}", made)).state<proto::heroState>().heroes;
        ASSERT_EQ(heroes.size(), 6U);
        std::vector<std::string> names;
        for (const proto::heroInfo& hero : heroes) names.push_back(*hero.name);
        EXPECT_EQ(std::set(names.begin(), names.end()).size(), names.size())
            << "roster " << made << ": " << fmt::format("{}", fmt::join(names, ", "));
    }
}

}

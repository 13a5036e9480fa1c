// The stand-in's own players, who walk the camp through the same handlers as a player on a line.

#include "driver/server_fixture.h"
#include "proto/online.h"

#include <gmock/gmock.h>

#include <set>

namespace {

class StandInRobots : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        serverOptions.robots = true;
    }

    /// What the robots ask of the camp for a while, as "name enter x y" or "name move x y".
    std::vector<std::string> watch(double seconds) {
        auto asked = std::make_shared<std::vector<std::string>>();
        server().on<proto::camp_enter>([asked](standin::Account& account, const auto& request, auto&) {
            asked->push_back(
                fmt::format("{} enter {} {} {}", account.name(), *request.map_name, *request.x, *request.y));
        });
        server().on<proto::camp_move>([asked](standin::Account& account, const auto& request, auto&) {
            asked->push_back(fmt::format("{} move {} {}", account.name(), *request.x, *request.y));
        });
        wait(seconds);
        return *asked;
    }
};

TEST_F(StandInRobots, RobotsComeOntoTheCampAndWalkItAsTheSeedSays) {
    const std::vector<std::string> first = watch(60);
    ASSERT_GE(first.size(), 10U);
    std::set<std::string> entered;
    for (const std::string& request : first) {
        const std::string name = request.substr(0, request.find(' '));
        if (request.find(" enter camp ") != std::string::npos) entered.insert(name);
        EXPECT_TRUE(entered.contains(name)) << "a robot walks only once it stands on the camp: " << request;
    }
    EXPECT_EQ(entered.size(), 3U);
    EXPECT_EQ(server().clientsOn("camp").size(), 0U) << "the handlers of this test place nobody";

    // The same seed walks them the same way again; the robots keep their accounts.
    restartServer();
    EXPECT_EQ(watch(60), first);
    serverOptions.seed = 2;
    restartServer();
    EXPECT_NE(watch(60), first);
}

}

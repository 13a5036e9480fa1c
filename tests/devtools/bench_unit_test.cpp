/*
 * Runs whole load-test players, frame by frame, against a local test server and judges them by the
 * requests that arrive there. One fixture signs in at the game server directly; the one derived
 * from it turns on the centre server, where a web login must succeed before the gate login. Time
 * passes only through play, so the waits between tries are measured by counting requests after a
 * chosen number of seconds. Server handlers and refusals are set before the play that has to meet
 * them.
 */
#include "base/md5.h"
#include "devtools/bench/bench_unit.h"
#include "driver/server_fixture.h"
#include "proto/dungeon.h"
#include "proto/gm.h"
#include "proto/login.h"
#include "proto/online.h"
#include "proto/tavern.h"
#include "runtime/config.h"
#include "runtime/log.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

/// One load-test player against the stand-in, updated once a frame as the run screen does.
class BenchPlayer : public ServerFixture {
protected:
    // The port can be read only after the base SetUp has brought the server up, and both globals
    // must be set before a test builds its player. The last argument of setenv replaces a password
    // that is already in the environment.
    void SetUp() override {
        serverOptions.devMode = true;
        ServerFixture::SetUp();
        SERVER_HOST = "127.0.0.1";
        SERVER_PORT = server().port();
        ::setenv("TORCHWAY_BENCH_PASSWORD", "a-developer-secret", 1);
    }

    /// Updates the player every frame for that long.
    void play(BenchUnit& player, double seconds) {
        // The frame count is a quotient of doubles and is rounded up: 2.5 frames would give three
        // turns. The player is updated before the frame runs, so what it sends can travel in that
        // same frame.
        for (int frame = 0; frame < seconds / kFrameSeconds; ++frame) {
            player.update();
            frames(1);
        }
    }
};

TEST_F(BenchPlayer, ARefusedAbyssStepRunsAgainFiveSecondsLaterAndThePlayerGoesOn) {
    BenchUnit player("Retry", 1, {}, {});
    // Just the next such request is refused; the repeated one gets the normal answer.
    refuseNext<proto::gm_set_abyss>("some_err");
    play(player, 3);
    ASSERT_TRUE(player.isHeroReady());
    EXPECT_EQ(requests<proto::gm_set_abyss>().size(), 1U);
    // Four seconds have now passed in all. A refusal early in the run puts the second try after
    // the fifth second, so the count is still one here and two after the seventh.
    play(player, 1);
    EXPECT_EQ(requests<proto::gm_set_abyss>().size(), 1U) << "no sooner than five seconds";
    play(player, 3);
    ASSERT_EQ(requests<proto::gm_set_abyss>().size(), 2U) << "the step is not given up";
    standin::Account* account = server().findAccount("Retry_1");
    ASSERT_NE(account, nullptr);
    // Index 1 is the repeated request, the one that was accepted, so its layer is what the account
    // must hold.
    EXPECT_EQ(account->state<proto::abyssProgress>().abyss_max_layer, *requests<proto::gm_set_abyss>()[1].max_layer);
}

TEST_F(BenchPlayer, ATavernWithoutAnUnhiredOfferIsRefreshedUntilItOffersAgainAndThePlayerHiresItsThree) {
    // A new account's offers are all taken, and the first refresh leaves them so.
    server().onNewAccount([](standin::Account& account) {
        for (auto& offer : account.state<proto::tavernInfo>().list.edit()) offer.hired = 1;
    });
    // The handler holds this counter by reference, so it is declared before the player and
    // outlives every call made during play.
    int refreshes = 0;
    server().on<proto::gm_refresh_tavern>([&refreshes](standin::Account& account, const auto&, auto&) {
        if (++refreshes < 2) return;
        for (auto& offer : account.state<proto::tavernInfo>().list.edit()) offer.hired = 0;
    });
    BenchUnit player("Tavern", 1, {}, {});
    play(player, 4);
    ASSERT_TRUE(player.isHeroReady());
    std::vector<std::string> tavern;
    // Other requests of the sign-in come between these, so the tavern's are picked out to compare
    // their order exactly.
    for (const std::string& name : requestNames()) {
        if (name.starts_with("tavern_") || name == "gm_refresh_tavern") tavern.push_back(name);
    }
    // The first two queries find no free offer and each leads to a refresh. The third finds one;
    // from then on a new query comes before each further hire, and after the third hire nothing
    // more is asked.
    EXPECT_THAT(tavern, testing::ElementsAre("tavern_query", "gm_refresh_tavern", "tavern_query", "gm_refresh_tavern",
                                             "tavern_query", "tavern_hire", "tavern_query", "tavern_hire",
                                             "tavern_query", "tavern_hire"));
}

TEST_F(BenchPlayer, ANewAccountsRefusedFirstLoginLogsNothingAndNoLineHoldsThePassword) {
    std::string logged;
    // The sink writes to a local string through a reference. It is replaced before the first
    // ASSERT, since a failed ASSERT leaves the test at once and would keep a sink that points to a
    // dead string.
    Log::setOutput([&logged](const std::string& line) { logged += line + "\n"; });
    BenchUnit player("Quiet", 1, {}, {});
    play(player, 3);
    Log::setOutput({});
    ASSERT_TRUE(player.isHeroReady());
    EXPECT_THAT(requestNames(), testing::Contains("auth_register")) << "the account was new: its login was refused";
    EXPECT_THAT(logged, testing::Not(testing::HasSubstr("login_fail_password")));
    EXPECT_THAT(logged, testing::Not(testing::HasSubstr("a-developer-secret")));
    // The digest is what a login sends as its password, so a line that showed it would give away
    // as much as the password itself.
    EXPECT_THAT(logged, testing::Not(testing::HasSubstr(Md5::hex("a-developer-secret"))));
}

TEST_F(BenchPlayer, ARunStartedAgainSignsInToTheAccountsThatItMadeAndTheirHeroesCountAtOnce) {
    {
        // The block ends the first player before the second is built. The same name and number
        // lead to the same account, which the server still has.
        BenchUnit first("Again", 1, {}, {});
        play(first, 3);
        ASSERT_TRUE(first.isHeroReady());
    }
    // Without this the registration and the hires of the first run would still be in the list that
    // is checked below.
    forgetRequests();
    BenchUnit again("Again", 1, {}, {});
    play(again, 1);
    EXPECT_TRUE(again.isHeroReady());
    const std::vector<std::string> names = requestNames();
    EXPECT_THAT(names, testing::Not(testing::Contains("auth_register")));
    EXPECT_THAT(names, testing::Not(testing::Contains("tavern_hire")));
}

}

namespace {

/// Through the centre server: a web login names the game server and a token, which a gate login takes there.
class BenchPlayerByCentre : public BenchPlayer {
protected:
    void SetUp() override {
        BenchPlayer::SetUp();
        // CONFIG is global and outlives the test, so TearDown turns dafu off again; otherwise
        // later players would sign in through the centre. The address needs the web port, which is
        // known after the base SetUp.
        CONFIG.dafu = true;
        CONFIG.is_https = false;
        CONFIG.center_addr = fmt::format("127.0.0.1:{}", server().web().port());
    }

    void TearDown() override {
        CONFIG.dafu = false;
        BenchPlayer::TearDown();
    }

    template <wire::Request M>
    std::size_t sent() const {
        return requests<M>().size();
    }
};

TEST_F(BenchPlayerByCentre, ALoginRefusedAtTheCentreIsTriedAgainFiveSecondsLater) {
    // The list is built anew at each call, so every check sees all web requests so far. The local
    // sent hides the member template of that name.
    const auto commands = [this] {
        std::vector<std::string> sent;
        for (const auto& request : webRequests()) sent.push_back(request.fields["cmd"].text());
        return sent;
    };
    // Each prepared answer is used once. The first login and registration both fail, so there is
    // no token and no gate login; on the second round the login is refused because the account is
    // still unknown, and the registration succeeds.
    server().web().answerNext("auth_login", {.body = R"({"err":"login_fail_password"})"});
    server().web().answerNext("auth_register", {.body = R"({"err":"login_fail_password"})"});
    BenchUnit player("Refused", 1, {}, {});
    play(player, 4);
    EXPECT_THAT(commands(), testing::ElementsAre("auth_login", "auth_register"));
    EXPECT_FALSE(player.isLoginReady());
    EXPECT_EQ(sent<proto::auth_login_gate>(), 0U);
    play(player, 4);
    EXPECT_THAT(commands(), testing::ElementsAre("auth_login", "auth_register", "auth_login", "auth_register"))
        << "once more after five seconds, and the account is made";
    play(player, 2);
    EXPECT_TRUE(player.isLoginReady());
    EXPECT_EQ(sent<proto::auth_login_gate>(), 1U);
}

TEST_F(BenchPlayerByCentre, APlayerRegistersAtTheCentreAndAfterALostLineLogsInAgainAndWalksOnWithoutEnteringAgain) {
    BenchEventMap events;
    // With an interval of one second, the part of the four seconds left after the sign-in still
    // has room for the two walks expected below.
    events.emplace("camp_move", BenchEvent{.id = "camp_move", .name = "营地走动", .defaultInterval = 1, .interval = 1});
    BenchUnit player("Centre", 1, {}, events);
    EXPECT_EQ(player.getStat(), "unknown") << "no line before the centre names one";
    play(player, 4);
    ASSERT_TRUE(player.isHeroReady());
    std::vector<std::string> commands;
    for (const auto& request : webRequests()) commands.push_back(request.fields["cmd"].text());
    EXPECT_THAT(commands, testing::ElementsAre("auth_login", "auth_register")) << "the account was new";
    EXPECT_EQ(sent<proto::auth_login_gate>(), 1U);
    EXPECT_EQ(sent<proto::camp_enter>(), 1U);
    // The number of walks is kept from before the cut, so the later comparison proves that walking
    // went on over the new line.
    const std::size_t walks = sent<proto::camp_move>();
    EXPECT_GE(walks, 2U);

    cutLine();
    play(player, 3);
    EXPECT_EQ(player.getStat(), "connected");
    EXPECT_EQ(sent<proto::auth_login_gate>(), 2U) << "a new line, by a new token";
    EXPECT_EQ(sent<proto::camp_enter>(), 1U) << "the player remembers that it is in the camp";
    EXPECT_GT(sent<proto::camp_move>(), walks);
    for (const auto& request : webRequests()) {
        EXPECT_FALSE(request.fields["password"].text().empty());
        EXPECT_NE(request.fields["password"].text(), "a-developer-secret") << "only the digest is sent";
    }
}

}

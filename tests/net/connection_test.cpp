/*
 * Each test drives the static Connection calls against a server held by the fixture and checks the
 * order in which callbacks run. Replies, failures, pushes and state changes are all noted as short
 * strings in one list, so a single expectation can compare their order across kinds. Taking the
 * events empties the list, so each expectation covers only what came since the last one. Tests let
 * frames or seconds pass before they look, because requests and answers need them to travel.
 */
#include "engine/clock.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "net/speed_check.h"
#include "proto/login.h"
#include "proto/net.h"
#include "records/sample_fixture.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "ui/alert.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ConnectionTest : public SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        Time::init();
        EXPECT_EQ(Connection::getStat(), "no socket");
        connectAs();
        // Registered after connectAs, so the state changes of that first connection stay out of
        // the list. A later connection can add its own.
        notify::registerHandler(Connection::kStateChanged, [this](const std::string& state) { note(state); });
    }

    void note(std::string event) { events_.push_back(std::move(event)); }
    std::vector<std::string> takeEvents() { return std::exchange(events_, {}); }

    // Returns the request's number, counted from 1, or nullopt if the request is refused because
    // the line is down or reconnecting. The purse starts at 100, so a first spend(1) ends in "left
    // 99".
    std::optional<Session> spend(int coins) {
        return Connection::request(
            proto::sample_spend{.coins = coins},
            [this](const auto& reply) { note(fmt::format("left {}", reply.left)); },
            [this](const std::string& err) { note("failed " + err); });
    }

    void listenToPurse(std::optional<int> times = std::nullopt) {
        Connection::listen<proto::sample_sync>([this](const auto& push) { note(fmt::format("push {}", push.coins)); },
                                               times);
    }

    void reconnect(bool isPopConn = false) {
        Connection::reconnect([this] { note("done"); }, isPopConn);
    }

    standin::Client& line() { return *server().clients().at(0); }

private:
    std::vector<std::string> events_;
};

}

TEST_F(ConnectionTest, OneRequestIsInFlightUntilItsReplyOrForTwoSeconds) {
    listenToPurse();
    wait(3.5);
    EXPECT_EQ(spend(1), 1);
    EXPECT_EQ(spend(2), 2);
    frames();
    EXPECT_THAT(takeEvents(), ElementsAre("push 99", "left 99"));
    frames();
    EXPECT_THAT(takeEvents(), ElementsAre("push 97", "left 97"));
    EXPECT_EQ(requests<proto::sample_spend>().at(0).beat, 3);

    ignoreNext<proto::sample_spend>();
    // The server ignores this spend, so the 3 coins are not taken, but it holds the line for two
    // seconds. After 1.95 seconds spend(4) still waits; after 2.3 it has been answered, and 97 - 4
    // leaves 93.
    spend(3);
    spend(4);
    wait(1.95);
    EXPECT_THAT(takeEvents(), IsEmpty());
    wait(0.35);
    EXPECT_THAT(takeEvents(), ElementsAre("push 93", "left 93"));
}

TEST_F(ConnectionTest, ANewConnectionIsNotHeldByTheLastOnesRequestInFlight) {
    listenToPurse();
    ignoreNext<proto::sample_spend>();
    spend(1);
    frames();
    // The clock is set back before the next connection, as a player may set it: that request's two seconds are not
    // counted on it.
    engine::clock::setWall(engine::clock::wall() - 60);
    connectAs();
    // Drops the state changes noted during the second connection, so that only the push and the
    // reply are compared.
    takeEvents();
    spend(2);
    frames(2);
    EXPECT_THAT(takeEvents(), ElementsAre("push 98", "left 98"));
}

TEST_F(ConnectionTest, ARefusalIsShownBeforeItsCallbackUnlessCancelled) {
    // The toast expected below is the bare code, and a code without a text of its own is shown
    // only in developer mode.
    DEV_MODE = true;
    Alert::setObserver([this](const std::string& toast) { note("toast " + toast); });
    // Cancelling silences this refusal, both toast and callback. clearFlush then keeps the next
    // two spends from reporting, which is why no "left 99" appears, and only the last spend(500)
    // is heard. Two of the four requests reach the server.
    Connection::requestCancel(spend(500));
    spend(500);
    spend(1);
    Connection::clearFlush();
    spend(500);
    frames(2);
    EXPECT_THAT(takeEvents(), ElementsAre("toast too_poor", "failed too_poor"));
    EXPECT_EQ(requestNames().size(), 2);
}

TEST_F(ConnectionTest, TheLastListenerWinsAndALimitEndsIt) {
    Connection::listen<proto::sample_sync>([this] { note("replaced"); });
    // Replaces the listener above instead of joining it, and ends after two calls, so the third
    // push is noted by nobody.
    listenToPurse(2);
    for (const int coins : {1, 2, 3}) push(proto::sample_sync{{.coins = coins}});
    frames();
    EXPECT_THAT(takeEvents(), ElementsAre("push 1", "push 2"));
}

TEST_F(ConnectionTest, FramesMaySplitAnywhereAndBadOnesAreDropped) {
    listenToPurse();
    const auto pushOf = [](int coins) {
        return net::protocol().push("sample_sync", proto::sample_sync{{.coins = coins}});
    };
    // The length is given because the literal begins with a zero byte, at which a plain C string
    // would end.
    const std::string undecodable("\0\1\xff\0\0", 5);
    const std::string unasked = net::protocol().response("sample_spend", 99, proto::sample_spend::Reply{});
    const std::string stream = pushOf(1) + undecodable + unasked + pushOf(2);
    // Both parts are non-empty at every split, and the frames between them make the client read
    // the first part alone. The undecodable package and the reply to a request never made must not
    // swallow the push behind them.
    for (std::size_t split = 1; split < stream.size(); ++split) {
        line().write(stream.substr(0, split));
        frames();
        line().write(stream.substr(split));
        frames();
        EXPECT_THAT(takeEvents(), ElementsAre("push 1", "push 2")) << split;
    }

    // Leaves the first four bytes of a push unread. If they outlived the reconnect, they would be
    // put before the next line's bytes and spoil "push 4".
    line().write(pushOf(3).substr(0, 4));
    frames();
    reconnect();
    frames(3);
    push(proto::sample_sync{{.coins = 4}});
    frames();
    EXPECT_THAT(takeEvents(), ElementsAre("done", "push 4"));
}

TEST_F(ConnectionTest, APackageThatIsTooLongIsRefusedAndHoldsNothingUp) {
    EXPECT_THROW(Connection::request(proto::sample_spend{.note = std::string(66000, 'x')}), Error);
    // The refused request threw before it was queued, so this one is the first that the server
    // sees.
    Connection::request(proto::sample_spend{.note = std::string(65000, 'x')});
    frames();
    EXPECT_EQ(requests<proto::sample_spend>().at(0).note.size(), 65000);
}

TEST_F(ConnectionTest, CallbacksWaitForASceneAndTheirErrorsStopNothing) {
    global.inScene = false;
    spend(1);
    wait(1);
    EXPECT_THAT(takeEvents(), IsEmpty());
    global.inScene = true;
    wait(0.25);
    EXPECT_THAT(takeEvents(), ElementsAre("left 99"));

    Connection::observeDiscardedErrors([this](const std::exception&) { note("discarded"); });
    // The push of each spend comes before its reply, so this listener throws first and the reply's
    // callback must still run. Outside developer mode the error goes to the observer alone; in
    // developer mode it is raised as an error and not noted as discarded.
    Connection::listen<proto::sample_sync>([] { fail("a slip"); });
    const auto spendOne = [this] {
        spend(1);
        frames();
    };
    EXPECT_THAT(errorsDuring(spendOne), IsEmpty());
    DEV_MODE = true;
    EXPECT_THAT(errorsDuring(spendOne), ElementsAre("a slip"));
    EXPECT_THAT(takeEvents(), ElementsAre("discarded", "left 98", "left 97"));
}

TEST_F(ConnectionTest, TheFirstPushesSetTheServersValuesAndFreeTheLine) {
    EXPECT_FALSE(DEV_MODE);
    EXPECT_EQ(global.server_id, 1);
    // The login's own first push has already been handled, so this second one must not switch
    // developer mode on.
    push(proto::auth_ready{.dev_mode = 1});
    server().onAnyClient<proto::auth_ok>({});
    ignoreNext<proto::sample_spend>();
    spend(1);
    frames();
    // spend(1) is still unanswered here. The push has to free the line, or auth_ok would wait
    // behind it.
    push(proto::auth_ok_push{});
    frames(2);
    EXPECT_FALSE(DEV_MODE) << "only one is handled for each init";
    EXPECT_THAT(requestNames(), ElementsAre("sample_spend", "auth_ok"));
}

TEST_F(ConnectionTest, TheDeveloperModeNeedsTheClientsStartAndTheServersConsent) {
    const bool asked = CONFIG.dev_mode;
    for (const auto [asks, agrees] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
        CONFIG.dev_mode = asks;
        // Sets the mode as the client's start would; connecting may then only take it away, never
        // grant it.
        DEV_MODE = asks;
        serverOptions.devMode = agrees;
        restartServer();
        connectAs();
        EXPECT_EQ(DEV_MODE, asks && agrees) << "asked " << asks << ", agreed " << agrees;
    }
    // CONFIG is global and would carry the last pair's value into other tests.
    CONFIG.dev_mode = asked;
}

TEST_F(ConnectionTest, ReconnectingALiveLineRefusesRequestsAndIsQuietUnlessTheOverlayAsks) {
    reconnect();
    EXPECT_EQ(spend(1), std::nullopt);
    frames(3);
    EXPECT_THAT(takeEvents(), ElementsAre("done"));

    // The same reconnect with the flag set also reports its states. The request refused above used
    // up no number, so the next one is still 1.
    reconnect(true);
    frames(3);
    EXPECT_THAT(takeEvents(), ElementsAre("Closed", "Connecting", "done", "Connected"));
    EXPECT_EQ(spend(1), 1);
}

TEST_F(ConnectionTest, ReconnectingALostLineCompletesWhenItIsBack) {
    Connection::ingame = true;
    server().setReachable(false);
    frames();
    EXPECT_FALSE(Connection::ingame);
    reconnect();
    frames(3);
    EXPECT_THAT(takeEvents(), ElementsAre("Closed", "Connecting", "Failed"));

    server().setReachable(true);
    // The empty callback does not replace the one given to the failed attempt, so "done" is noted
    // now. No "Closed" comes first, as the line was already down.
    Connection::reconnect({}, true);
    frames(3);
    EXPECT_THAT(takeEvents(), ElementsAre("Connecting", "done", "Connected"));
}

TEST_F(ConnectionTest, NoRequestOfALostLineReachesTheNextConnectionBeforeItsLogin) {
    server().onAnyClient<proto::auth_login>([this](standin::Client& client, const auto&, auto&) {
        client.signIn(*server().findAccount("tester"));
        client.push(proto::auth_ok_push{});
    });
    server().onAnyClient<proto::auth_ok>({});
    const auto logIn = [this] {
        Connection::requestLogin(proto::auth_login{}, [this](const auto& reply) { note("login " + reply.err.get()); });
    };
    ignoreNext<proto::sample_spend>();
    spend(1);
    spend(2);
    frames();
    cutLine();
    frames();
    EXPECT_EQ(spend(3), std::nullopt);
    Connection::reconnect({}, true);
    frames(3);

    // Numbers go on across the reconnect: 1 and 2 were given before the cut and the refused
    // spend(3) got none.
    EXPECT_EQ(spend(4), 3) << "queued while the line came back";
    refuseNext<proto::auth_login>("auth_login_err_pass");
    logIn();
    // Longer than the two seconds after which an unanswered request stops holding the line, so
    // only the login can be what holds it.
    wait(2.5);
    EXPECT_TRUE(Connection::instance().isHeld()) << "a refused login frees nothing";
    logIn();
    wait(2.5);
    // 100 - 4 = 96: the ignored spend(1) took nothing, and spend(2), queued on the lost line, was
    // dropped with it.
    EXPECT_THAT(takeEvents(),
                ElementsAre("Closed", "Connecting", "Connected", "login auth_login_err_pass", "login ", "left 96"));
    EXPECT_THAT(requestNames(), ElementsAre("sample_spend", "auth_login", "auth_login", "sample_spend", "auth_ok"));
}

TEST_F(ConnectionTest, NoRequestWaitsForAReplyThatOnlyALineThatIsGoneCouldBring) {
    ignoreNext<proto::sample_spend>();
    spend(1);
    frames();
    cutLine();
    frames();
    Connection::reconnect({}, true);
    frames(3);
    EXPECT_THAT(Connection::instance().unanswered(), IsEmpty()) << "the stand-in kept the reply of the cut line";

    spend(2);
    // Replaces a live line without closing it first, while spend(2) is still waiting for its
    // reply.
    Connection::init("127.0.0.1", server().port(), {});
    frames(3);
    EXPECT_THAT(Connection::instance().unanswered(), IsEmpty()) << "its reply went to the line that was replaced";
    EXPECT_THAT(takeEvents(), testing::Not(testing::Contains(testing::StartsWith("left"))));
}

TEST_F(ConnectionTest, ReconnectingDuringAnAttemptWaitsForItHoweverItEnds) {
    int connections = 0;
    server().onConnect([&] { ++connections; });
    for (const bool isReachable : {true, false}) {
        Connection::disConnect();
        frames();
        takeEvents();
        server().setReachable(isReachable);
        Connection::connect();
        reconnect();
        frames(isReachable ? 1 : 10);
        EXPECT_EQ(spend(1), std::nullopt);

        server().setReachable(true);
        frames(5);
        EXPECT_THAT(takeEvents(), ElementsAre("done"));
        // If the attempt succeeds, the reconnect follows with a connection of its own, which makes
        // 2. If it fails, only the reconnect gets through, which makes 1. The exchange resets the
        // count for the next round.
        EXPECT_EQ(std::exchange(connections, 0), isReachable ? 2 : 1);
    }
}

TEST(SpeedCheck, OnlyAClockThatStaysFastIsReported) {
    const auto reports = [](double ratio, double onePause) {
        net::SpeedCheck check;
        int count = 0;
        // The pause is added at every time from 60 on, so it is a single jump: the second clock
        // goes from 50 to 560 and then keeps pace again. That jump of 500 exceeds the 300 which a
        // doubled clock gains over the whole run, yet only the lasting gain may be reported, and
        // once.
        for (int time = 0; time <= 300; time += 10)
            count += check.isTooFast(time, time * ratio + (time > 50 ? onePause : 0));
        return count;
    };
    EXPECT_EQ(reports(1, 0), 0);
    EXPECT_EQ(reports(1, 500), 0);
    EXPECT_EQ(reports(2, 0), 1);
}

/*
 * Runs a server and its clients in one process and checks what reaches each side. A request goes
 * out through Connection, frames() moves things on, and the reply or push comes back in a
 * callback, while the account's state is read directly from the server. Several tests register a
 * handler of their own with on or onAnyClient to bring about a fault, a large answer or a relay.
 * The later tests leave requests aside and check how a moment is parsed and where the clock
 * starts.
 */
#include "engine/socket.h"
#include "net/connection.h"
#include "proto/sample_extra.h"
#include "records/sample_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::ElementsAre;

namespace {

class StandIn : public SampleFixture {
protected:
    // Sends the message and returns its reply, which has to arrive within one call of frames():
    // with no reply, value() throws and the test fails.
    template <wire::Request M>
    typename M::Reply ask(const M& message) {
        std::optional<typename M::Reply> answer;
        Connection::request(message, [&](const auto& reply) { answer = reply; });
        frames();
        return answer.value();
    }
};

}

TEST_F(StandIn, ARefusalOrAFaultUndoesTheRequest) {
    // A reference to the live state, not a copy, so the check at the end sees whatever the two
    // failed requests left in it.
    const proto::samplePurse& purse = connectAs().state<proto::samplePurse>();
    int pushes = 0;
    Connection::listen<proto::sample_sync>([&] { ++pushes; });
    EXPECT_EQ(ask(proto::sample_spend{.coins = kFirstCoins + 1}).err, "too_poor");

    // Changes the state and pushes before it fails, so that there is something of both kinds to
    // undo.
    server().on<proto::sample_spend>([](standin::Account& account, const auto&, auto&) {
        account.state<proto::samplePurse>().owner = "thief";
        account.push(proto::sample_sync{});
        fail("a slip");
    });
    // The player is told only "server_error"; the text of the fault goes to the server's errors.
    const auto errors = errorsDuring([&] { EXPECT_EQ(ask(proto::sample_spend{}).err, "server_error"); });

    EXPECT_THAT(errors, ElementsAre("a slip"));
    // An owner left over from the handler would show here beside the coins.
    EXPECT_EQ(toJson(purse), R"({"coins":100})");
    EXPECT_EQ(pushes, 0);
}

TEST_F(StandIn, ARefusalInATimedActionEndsThatActionAlone) {
    const proto::samplePurse& purse = connectAs().state<proto::samplePurse>();
    bool laterRan = false;
    // This refusal is raised outside any request, so there is no reply to carry it. The second
    // action, due a little later, shows that the timer goes on.
    server().after(0, [] { standin::refuse("dungeon_already_in"); });
    server().after(0.01, [&] { laterRan = true; });
    frames(30);
    EXPECT_TRUE(laterRan);
    // A refusal inside a request must still reach its sender after the one in the timer.
    EXPECT_EQ(ask(proto::sample_spend{.coins = kFirstCoins + 1}).err, "too_poor");
    EXPECT_EQ(toJson(purse), R"({"coins":100})");
}

TEST_F(StandIn, ABatchHoldsTheRepliesOfTheQueriesThatHaveHandlers) {
    connectAs();
    // The gear query has no handler yet, so the batch leaves its part out instead of failing,
    // while the same query asked alone is refused.
    EXPECT_EQ(toJson(ask(proto::sample_batch{})), R"({"sample_query":{"coins":100}})");
    EXPECT_EQ(ask(proto::sample_gear_query{}).err, "not_built");

    server().on<proto::sample_gear_query>(
        [](auto&, const auto&, auto& reply) { reply.list.edit().push_back({{.id = 4}, 2}); });
    EXPECT_EQ(ask(proto::sample_batch{}).parts.get<proto::sample_gear_query>().list.at(0).pos, 2);
}

TEST_F(StandIn, AccountsKeepTheirOwnStateAcrossARestart) {
    const std::int64_t id = connectAs("ada").id();
    ask(proto::sample_spend{.coins = 30});
    connectAs("bob");
    ask(proto::sample_spend{.coins = 1});
    // An id drawn just before the restarts; one drawn afterwards must be greater, or a new object
    // could share the id of an old one.
    const std::int64_t givenOut = server().newId();

    restartServer(); // a run that never looks at the purses must keep them too
    restartServer();
    addPurse();

    EXPECT_EQ(connectAs("ada").id(), id);
    // Of 100 coins each, ada spent 30 and bob 1, which leaves 70 and 99. Bob's are read without
    // connecting him.
    EXPECT_EQ(ask(proto::sample_query{}).coins, 70);
    EXPECT_EQ(server().findAccount("bob")->state<proto::samplePurse>().coins, 99);
    EXPECT_GT(server().newId(), givenOut);
}

TEST_F(StandIn, AnAccountThatCannotBeWrittenIsReportedAndHoldsUpNoOther) {
    const std::int64_t ada = connectAs("ada").id();
    ask(proto::sample_spend{.coins = 30});
    connectAs("bob");
    ask(proto::sample_spend{.coins = 1});
    const auto fileOf = [&](const std::string& name) {
        return fmt::format("{}/accounts/{}.json", serverOptions.folder, server().findAccount(name)->id());
    };
    // A directory under the file's name makes the write fail for ada alone.
    std::filesystem::create_directories(fileOf("ada")); // where the file should go

    const auto errors = errorsDuring([&] { server().save(); });
    EXPECT_THAT(errors, ElementsAre(fmt::format("cannot write {}", fileOf("ada"))));
    EXPECT_TRUE(std::filesystem::is_regular_file(fileOf("bob")));

    // Nothing in ada's account changes between the two saves, so the second writes her only if the
    // failed one left her still to be written.
    std::filesystem::remove(fileOf("ada"));
    server().save();
    restartServer();
    addPurse();
    EXPECT_EQ(server().findAccount(ada)->state<proto::samplePurse>().coins, 70) << "it is tried again";
}

TEST_F(StandIn, AClientThatNeverReadsIsCutOffAndAFloodIsServedAFewAtATime) {
    connectAs();
    // Large answers fill the buffers quickly: a burst of 64 requests asks for 256 kB. The handler
    // is for any client because the flooder never logs in.
    server().onAnyClient<proto::sample_query>(
        [](standin::Client&, const auto&, auto& reply) { reply.owner = std::string(4096, 'x'); });
    // It takes what comes until its own buffer is full, and then nothing: its events are never delivered again.
    engine::Socket flooder("127.0.0.1", server().port(), {});
    flooder.connect();
    // Both ends need a turn for the connection to come about, the server by poll() and the socket
    // by deliver(); the count keeps a failure from looping for ever.
    for (int poll = 0; poll < 100 && flooder.state() != engine::Socket::State::Connected; ++poll) {
        server().poll();
        flooder.deliver();
    }
    ASSERT_EQ(flooder.state(), engine::Socket::State::Connected);
    // The two are the logged-in client and the flooder, so the size falls to one when the flooder
    // is cut off.
    const auto isFlooding = [&] { return server().clients().size() == 2; };
    ASSERT_TRUE(isFlooding());

    std::string burst;
    for (int request = 0; request < 64; ++request) {
        burst += server().protocol().request(proto::sample_query::kName, request + 1, proto::sample_query{});
    }
    std::size_t mostInOnePoll = 0;
    int bursts = 0;
    for (; bursts < 1000 && isFlooding(); ++bursts) {
        flooder.send(burst);
        // The list of request names grows as requests are served, so its growth over one poll is
        // the number served in it.
        const std::size_t before = requestNames().size();
        server().poll();
        mostInOnePoll = std::max(mostInOnePoll, requestNames().size() - before);
    }
    EXPECT_FALSE(isFlooding()) << "after " << bursts << " bursts of 64 requests, of 4 kB answers each";
    // Half a burst: a poll that served all it had received would reach 64.
    EXPECT_LE(mostInOnePoll, 32);

    // It is gone, and the others are served as before.
    flooder.close();
    EXPECT_EQ(ask(proto::sample_query{}).owner->size(), 4096);
}

TEST_F(StandIn, ATestCanCutTheLineBeforeOrAfterARequest) {
    cutBefore<proto::sample_spend>();
    cutAfter<proto::sample_spend>();
    // The cuts are used up in the order they were set, one in each pass. The first comes before
    // the request is handled and leaves 100 coins; the second comes after, so 5 are spent though
    // no reply arrives.
    for (const int coinsLeft : {100, 95}) {
        standin::Account& account = connectAs();
        Connection::request(proto::sample_spend{.coins = 5}, [] { ADD_FAILURE() << "a reply came"; });
        wait(2.5);
        EXPECT_EQ(Connection::getStat(), "closed");
        EXPECT_EQ(account.state<proto::samplePurse>().coins, coinsLeft);
    }
}

TEST_F(StandIn, StrangersAreRefusedAndNoiseCutsOnlyItsOwnLine) {
    connectAs();
    engine::Socket noisy("127.0.0.1", server().port(), {});
    noisy.connect();
    GameConnection stranger;
    stranger.init("127.0.0.1", server().port());
    std::string err;
    stranger.request(proto::sample_query{}, [&](const auto& reply) { err = reply.err; });
    frames();
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end.
    noisy.send(std::string("\0\2\xff\xff", 4));
    wait(0.5);

    EXPECT_EQ(err, "not_logged_in");
    EXPECT_EQ(noisy.state(), engine::Socket::State::Closed);
    EXPECT_EQ(ask(proto::sample_query{}).coins, kFirstCoins);
}

// A shared world: what one player does reaches those on the same map before the doer's reply, and a robot plays
// through the same handlers as a player on a line.
TEST_F(StandIn, RelaysGoBeforeTheReplyAndARobotPlaysThroughTheSameHandlers) {
    standin::Account& tester = connectAs();
    std::vector<std::string> heard;
    // The robot has no line, so its pushes come to this callback, which looks up the message by
    // name to decode it.
    standin::Client& robot = server().addRobot(server().createAccount("robot"), [&](auto name, const auto& message) {
        proto::sample_sync push;
        message.read(server().protocol().serverToClient().message(name).request, push);
        heard.push_back(fmt::format("{} {}", name, *push.coins));
    });
    robot.setPlace("camp");
    server().clientOf(tester)->setPlace("camp");
    // The relay comes before the check on purpose of the test: a refusal then has both a spent
    // purse and a relay to take back.
    server().on<proto::sample_spend>([this](standin::Account& account, const auto& request, auto& reply) {
        auto& purse = account.state<proto::samplePurse>();
        reply.left = purse.coins -= request.coins;
        standin::Client* sender = server().clientOf(account);
        server().relay(server().clientsOn("camp"), proto::sample_sync{purse}, sender);
        standin::require(purse.coins >= 0, "too_poor");
    });

    std::vector<std::string> seen;
    Connection::listen<proto::sample_sync>(
        [&](const auto& push) { seen.push_back(fmt::format("push {}", *push.coins)); });
    Connection::request(proto::sample_spend{.coins = 30},
                        [&](const auto& reply) { seen.push_back(fmt::format("reply {}", *reply.left)); });
    frames();
    EXPECT_THAT(heard, ElementsAre("sample_sync 70"));
    EXPECT_THAT(seen, ElementsAre("reply 70")) << "the sender is not among those it relays to";

    // The robot's own request: the client on the same map hears of it before the robot has its answer.
    EXPECT_EQ(server().ask(robot, proto::sample_spend{.coins = 40}).left, kFirstCoins - 40);
    // The robot has 60 left, so 500 takes the purse to -440 and relays that before require
    // refuses. Nothing of it may show in the lists below.
    EXPECT_EQ(server().ask(robot, proto::sample_spend{.coins = 500}).err, "too_poor");
    frames();
    EXPECT_THAT(seen, ElementsAre("reply 70", "push 60")) << "a refused request relays nothing";
    EXPECT_THAT(heard, ElementsAre("sample_sync 70"));
    EXPECT_THAT(server().clientsOn("camp"), ElementsAre(server().clientOf(tester), &robot));

    server().removeRobot(robot);
    EXPECT_THAT(server().clientsOn("camp"), ElementsAre(server().clientOf(tester)));
}

TEST_F(StandIn, PushesToTheSenderGoBeforeItsReply) {
    connectAs();
    std::vector<std::string> seen;
    // Pushes and replies are added to one list, so its order is the order of arrival.
    Connection::listen<proto::sample_sync>(
        [&](const auto& push) { seen.push_back(fmt::format("push {}", *push.coins)); });
    Connection::request(proto::sample_spend{.coins = 10},
                        [&](const auto& reply) { seen.push_back(fmt::format("reply {}", *reply.left)); });
    frames();
    EXPECT_THAT(seen, ElementsAre("push 90", "reply 90"));
}

TEST(StandInClock, AMomentIsReadOnTheServersClockOrAsSecondsSince1970) {
    constexpr int kEast8 = 8 * 3600;
    // 2027-01-04 00:00 at UTC+8 is 2027-01-03 16:00 UTC.
    const struct {
        const char* text;
        int zone;
        // Empty where the text must be refused, such as 29 February in a year that is not a leap
        // year, hour 24, or anything after the time. Plain seconds ignore the zone.
        std::optional<std::int64_t> moment;
    } cases[] = {
        {"2027-01-04 00:00", kEast8, 1'798'992'000},
        {"2027-01-04T00:00", kEast8, 1'798'992'000},
        {"2027-01-04 09:30:15", kEast8, 1'798'992'000 + 9 * 3600 + 30 * 60 + 15},
        {"2027-01-04 00:00", 0, 1'798'992'000 + kEast8},
        {"1970-01-01 00:00", 0, 0},
        {"2028-02-29 12:00", 0, 1'835'438'400},
        {"1798992000", kEast8, 1'798'992'000},
        {"2027-02-29 00:00", 0, std::nullopt},
        {"2027-01-04 24:00", 0, std::nullopt},
        {"2027-01-04", 0, std::nullopt},
        {"2027-01-04 09:00:", 0, std::nullopt},
        {"2027-01-04 09:00 tomorrow", 0, std::nullopt},
        {"2027-01-04x09:00", 0, std::nullopt},
        {"soon", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& [text, zone, moment] : cases) EXPECT_EQ(standin::parseMoment(text, zone), moment) << text;
}

namespace {

constexpr std::int64_t kStart = 1'798'992'000;

class StandInStartedAtAMoment : public ServerFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the option is in place before any server can start.
        serverOptions.startTime = kStart;
        ServerFixture::SetUp();
    }
};

}

TEST_F(StandInStartedAtAMoment, ItsClockRunsOnFromThatMoment) {
    EXPECT_GE(server().now(), kStart);
    // The clock is running, so the check allows a minute instead of asking for the exact second.
    EXPECT_LT(server().now(), kStart + 60);
}

#include "net/connection.h"
#include "proto/sample_extra.h"
#include "records/sample_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class StandIn : public SampleFixture {
protected:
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
    const proto::samplePurse& purse = connectAs().state<proto::samplePurse>();
    int pushes = 0;
    Connection::listen<proto::sample_sync>([&] { ++pushes; });
    EXPECT_EQ(ask(proto::sample_spend{.coins = kFirstCoins + 1}).err, "too_poor");

    server().on<proto::sample_spend>([](standin::Account& account, const auto&, auto&) {
        account.state<proto::samplePurse>().owner = "thief";
        account.push(proto::sample_sync{});
        fail("a slip");
    });
    const auto errors = errorsDuring([&] { EXPECT_EQ(ask(proto::sample_spend{}).err, "server_error"); });

    EXPECT_THAT(errors, ElementsAre("a slip"));
    EXPECT_EQ(toJson(purse), R"({"coins":100})");
    EXPECT_EQ(pushes, 0);
}

TEST_F(StandIn, ABatchHoldsTheRepliesOfTheQueriesThatHaveHandlers) {
    connectAs();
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
    const std::int64_t givenOut = server().newId();

    restartServer(); // a run that never looks at the purses must keep them too
    restartServer();
    addPurse();

    EXPECT_EQ(connectAs("ada").id(), id);
    EXPECT_EQ(ask(proto::sample_query{}).coins, 70);
    EXPECT_EQ(server().findAccount("bob")->state<proto::samplePurse>().coins, 99);
    EXPECT_GT(server().newId(), givenOut);
}

TEST_F(StandIn, ATestCanCutTheLineBeforeOrAfterARequest) {
    cutBefore<proto::sample_spend>();
    cutAfter<proto::sample_spend>();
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
    noisy.send(std::string("\0\2\xff\xff", 4));
    wait(0.5);

    EXPECT_EQ(err, "not_logged_in");
    EXPECT_EQ(noisy.state(), engine::Socket::State::Closed);
    EXPECT_EQ(ask(proto::sample_query{}).coins, kFirstCoins);
}

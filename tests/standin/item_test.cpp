// The stand-in's store: the precious items that the camp's check puts back.

#include "driver/server_fixture.h"
#include "proto/item.h"
#include "standin/dungeon.h"
#include "standin/frame/server.h"
#include "standin/item.h"

#include <gmock/gmock.h>

namespace {

/// Precious items of level 5 (the plan, the charter), 3 (the mould) and 13 (the gilded signboard); gold is not one.
constexpr int kPlan = 420001, kCharter = 600001, kMould = 611021, kGildedSignboard = 612012, kGold = 100100;

/// The server starts with the first player, so that a test may set its options first.
class StandInValuables : public ServerFixture {
protected:
    standin::Client& visitor() {
        if (!client_) client_ = &server().addRobot(server().createAccount("visitor"));
        return *client_;
    }
    standin::Account& account() { return *visitor().account(); }

    proto::item_drop_check::Reply check(std::vector<std::int64_t> ids) {
        return server().ask(visitor(), proto::item_drop_check{.list = std::move(ids)});
    }

    standin::Client* client_ = nullptr;
};

/// Going deeper finds what the new level holds, so a check after it has nothing to call lost.
TEST_F(StandInValuables, TheWayDownFindsTheValuablesOfEachLevelReached) {
    serverOptions.returnsValuables = true;
    standin::reachLayer(account(), 3, 3);
    EXPECT_EQ(standin::held(account(), kMould), 1);
    EXPECT_EQ(standin::held(account(), kCharter), 0) << "of level 5";
    EXPECT_THAT(*check({kMould}).list, testing::IsEmpty()) << "nothing was lost";
    standin::reachLayer(account(), 5, 5);
    EXPECT_EQ(standin::held(account(), kCharter), 1);
}

TEST_F(StandInValuables, TheCheckPutsBackOnlyPreciousItemsWithinReachThatAreLackingOnceEach) {
    serverOptions.returnsValuables = true;
    standin::reachLayer(account(), 5, 5);
    standin::pay(account(), {{kPlan, 1}, {kCharter, 1}});
    const auto reply = check({kPlan, kCharter, kPlan, kMould, kGildedSignboard, kGold});
    EXPECT_EQ(reply.err.get(), "");
    EXPECT_THAT(*reply.list, testing::ElementsAre(kPlan, kCharter));
    EXPECT_EQ(standin::held(account(), kPlan), 1);
    EXPECT_EQ(standin::held(account(), kCharter), 1);
    EXPECT_EQ(standin::held(account(), kMould), 1) << "held already";
    EXPECT_EQ(standin::held(account(), kGildedSignboard), 0) << "deeper than the player has been";

    EXPECT_THAT(*check({kPlan, kCharter}).list, testing::IsEmpty()) << "nothing is lacking any more";
    EXPECT_NE(check({1}).err.get(), "") << "no such item";
}

TEST_F(StandInValuables, WithoutTheCheckAnAccountIsGivenEachAsItsLevelReachesIt) {
    server().ask(visitor(), proto::item_query{});
    EXPECT_EQ(standin::held(account(), kMould), 0) << "a new player is at level 1";
    standin::reachLayer(account(), 5, 5);
    for (const int item : {kPlan, kCharter, kMould}) EXPECT_EQ(standin::held(account(), item), 1) << item;
    EXPECT_EQ(standin::held(account(), kGildedSignboard), 0);
    EXPECT_THAT(*check({kPlan, kCharter, kMould}).list, testing::IsEmpty());
}

}

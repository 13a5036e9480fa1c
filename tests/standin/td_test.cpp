// The stand-in's defence stages: the prepared heroes it keeps, and a stage's result, which it takes once.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "proto/dungeon.h"
#include "proto/td.h"
#include "proto/wild.h"
#include "runtime/csv_parser.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/login.h"

#include <memory>

namespace {

constexpr int kDefenceSpot = 5;
constexpr int kFirstStar = 501;
constexpr int kGold = 100100;

class StandInTd : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        player_ = std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); });
        player_->login("tester");
        tester().state<proto::abyssProgress>().abyss_max_level = 3;
    }

    standin::Account& tester() { return standin::channelAccount(server(), "tester"); }

    std::unique_ptr<ScriptedPlayer> player_;
};

TEST_F(StandInTd, KeepsThePlayersOwnHeroesInTheirSlots) {
    const HeroId hero = standin::addHero(tester(), standin::rollHero(tester(), 1));
    proto::td_update update;
    update.hero[2] = hero;
    EXPECT_FALSE(player_->send(update).err.has());
    EXPECT_EQ(player_->send(proto::td_query{}).hero.get(2), hero);

    update.hero[3] = hero;
    EXPECT_EQ(player_->send(update).err.valueOr(""), "bad_request") << "one hero in two slots";
    update.hero[3] = 0;
    update.hero[4] = hero + 1000;
    EXPECT_TRUE(player_->send(update).err.has()) << "a hero of nobody";
    EXPECT_EQ(player_->send(proto::td_query{}).hero.get(4), 0);
}

TEST_F(StandInTd, AStageFromTheWildMapPaysItsRewardsOnceForAWin) {
    EXPECT_EQ(player_->send(proto::td_finish_stage{.result = 1}).err.valueOr(""), "td_no_stage");

    const auto battle = player_->send(proto::wild_spot_battle{.spot_id = kDefenceSpot, .star_id = kFirstStar});
    ASSERT_FALSE(battle.err.has());
    EXPECT_EQ(battle.type, 2);
    EXPECT_EQ(battle.td_result->td_id, 1);

    const std::int64_t before = standin::held(tester(), kGold);
    const auto won = player_->send(proto::td_finish_stage{.result = 1});
    ASSERT_FALSE(won.err.has());
    const Row stage = CsvParser::getCsvData("td_stage", 1);
    EXPECT_EQ(standin::held(tester(), kGold) - before, stage.integer("reward_num_1"));
    EXPECT_FALSE(won.rewards->empty());
    EXPECT_EQ(player_->send(proto::td_finish_stage{.result = 1}).err.valueOr(""), "td_no_stage");

    const auto& spots = *tester().state<proto::wildInfo>().list;
    ASSERT_EQ(spots.size(), 1U);
    EXPECT_EQ(spots[0].star, 1) << "the star is passed";
}

TEST_F(StandInTd, ALostStagePaysNothingAndPassesNoStar) {
    ASSERT_FALSE(player_->send(proto::wild_spot_battle{.spot_id = kDefenceSpot, .star_id = kFirstStar}).err.has());
    const std::int64_t before = standin::held(tester(), kGold);
    const auto lost = player_->send(proto::td_finish_stage{.result = 0});
    EXPECT_FALSE(lost.err.has());
    EXPECT_TRUE(lost.rewards->empty());
    EXPECT_EQ(standin::held(tester(), kGold), before);
    EXPECT_TRUE(tester().state<proto::wildInfo>().list->empty());
}

}

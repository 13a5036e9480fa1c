// The stand-in pays the raised chances of an open activity: which raise is in force, and what the wild map's growth,
// a journey's return and a bite at the camp's jetty make of it.

#include "driver/game_fixture.h"
#include "proto/dungeon.h"
#include "proto/item.h"
#include "proto/online.h"
#include "proto/travel.h"
#include "proto/wild.h"
#include "rules/rantile.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/probup.h"

#include <algorithm>

namespace {

constexpr std::int64_t kHour = 3600;
constexpr int kGreatResults = 6, kFinds = 9, kEnhancing = 7;
constexpr int kWildGrowthItem = 100700;
constexpr int kMistyBay = 1;
constexpr int kWorm = 7102001, kRod = 1;
constexpr int kRareQuality = 3;

class StandInRaises : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.liveEvents = true;
        // The abyss's blessing, open from the schedule's start for 72 hours, raises dispatches high and finds a little.
        patchSheet("actv_schedule", "102", "probup", Cell::parse("6:3;9:2"));
        robot_ = &server().addRobot(server().createAccount("visitor"));
    }

    standin::Account& visitor() { return *robot_->account(); }

    std::int64_t wildGrowth() {
        server().ask(*robot_, proto::wild_check_growth{});
        for (const proto::itemInfo& item : *visitor().state<proto::itemState>().list) {
            if (item.base_id == kWildGrowthItem) return item.growth;
        }
        return 0;
    }

    void endTheBlessing() { server().setTime(server().now() + 80 * kHour); }

    standin::Client* robot_ = nullptr;
};

TEST_F(StandInRaises, OnlyTheRaisesOfAnOpenActivityAreInForceAtTheirLevel) {
    EXPECT_EQ(standin::raiseOf(visitor(), kGreatResults), 30) << "level 3";
    EXPECT_EQ(standin::raiseOf(visitor(), kFinds), 20) << "level 2";
    EXPECT_EQ(standin::raiseOf(visitor(), kEnhancing), 0) << "not raised";
    endTheBlessing();
    EXPECT_EQ(standin::raiseOf(visitor(), kGreatResults), 0);
    EXPECT_EQ(standin::raiseOf(visitor(), kFinds), 0);
}

TEST_F(StandInRaises, TheWildMapsGrowthRisesByTheFindsRaiseWhileItLasts) {
    visitor().state<proto::wildInfo>().list = std::vector<proto::wildSpot>{{.spot_id = 1, .star = 1}};
    EXPECT_EQ(wildGrowth(), 24) << "the first star's 20 an hour, 20 percent more";
    endTheBlessing();
    EXPECT_EQ(wildGrowth(), 20);
}

TEST_F(StandInRaises, AJourneysReturnAddsTheDispatchRaiseToEachRewardsChance) {
    // A reward that never comes by itself comes every time with a raise of 100 points.
    patchSheet("travel", std::to_string(kMistyBay), "lib_pro1", Cell::parse("0"));
    patchSheet("probup", std::to_string(kGreatResults), "value_3", Cell::parse("100"));
    const int reward = static_cast<int>(CsvParser::getCsvData("travel", kMistyBay).integer("show_reward1"));
    proto::travelInfo away{.base_id = kMistyBay, .hour_len = 4};
    for (int n = 1; n <= 3; ++n) away.hero[n] = standin::addHero(visitor(), standin::rollHero(visitor(), 1));
    const auto sendAndCollect = [&] {
        away.start_time = server().now() - 5 * kHour;
        visitor().state<proto::travelState>().list = std::vector{away};
        const auto reply = server().ask(*robot_, proto::travel_stop{.id = kMistyBay, .is_fin = 1});
        EXPECT_FALSE(reply.err.has()) << *reply.err;
        return std::ranges::count(*reply.rewards, reward, [](const auto& won) { return *won.item_id; }) > 0;
    };
    for (int journey = 0; journey < 3; ++journey) EXPECT_TRUE(sendAndCollect()) << journey;
    endTheBlessing();
    for (int journey = 0; journey < 3; ++journey) EXPECT_FALSE(sendAndCollect()) << journey;
}

TEST_F(StandInRaises, AtTheCampsJettyARaiseOfFindsMakesTheRarerFishBite) {
    // So large that a common fish all but never bites.
    patchSheet("probup", std::to_string(kFinds), "value_2", Cell::parse("1000000"));
    const MapFile camp = Rantile::readMap("camp");
    const auto spot = std::ranges::find(camp.eventData, std::string("fishing"), &MapEventData::tag);
    ASSERT_NE(spot, camp.eventData.end());
    const proto::dungeon_fishing_start cast{.map_index = 0,
                                            .event_index = std::distance(camp.eventData.begin(), spot) + 1,
                                            .bait_id = kWorm,
                                            .bait_index = 1,
                                            .rod_id = kRod};
    EXPECT_EQ(*server().ask(*robot_, cast).err, "dungeon_not_in") << "outside a run only at a camp";

    server().ask(*robot_, proto::camp_enter{.map_name = "camp", .type = 1, .x = 31, .y = 31});
    for (int bite = 0; bite < 5; ++bite) {
        const auto reply = server().ask(*robot_, cast);
        ASSERT_FALSE(reply.err.has()) << *reply.err;
        const Row fish = CsvParser::getCsvData("fishing_fish", *reply.fish_id);
        EXPECT_GE(CsvParser::getCsvData("item", fish.integer("item_id")).integer("quality"), kRareQuality) << bite;
    }
}

}

// The stand-in's farm: a harvest is taken only for crops that the planted seed can grow.

#include "driver/scripted_player.h"
#include "driver/server_fixture.h"
#include "model/building/building_tag.h"
#include "proto/farm.h"
#include "runtime/game_config.h"
#include "standin/building.h"
#include "standin/item.h"
#include "standin/login.h"

#include <memory>

namespace {

constexpr int kWheat = 1, kCorn = 2;
constexpr int kWheatCrop = 101, kCornCrop = 102, kCarrot = 103;
constexpr int kWheatPerPlot = 5, kCornPerPlot = 8, kPlots = 6;

class StandInFarm : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        player_ = std::make_unique<ScriptedPlayer>(server().port(), [this] { frames(); });
        player_->login("tester");
        standin::setBuildingLevel(tester(), InfoBuilding::TAG::FARM, 1);
    }

    standin::Account& tester() { return standin::channelAccount(server(), "tester"); }

    /// Every plot ripe with that seed's produce.
    void ripen(int seed, int perPlot) {
        auto& farm = tester().state<proto::farmInfo>();
        farm.farm_seed = seed;
        farm.tile_num = kPlots;
        farm.cash = perPlot * kPlots;
        farm.cash_time = tester().now();
    }

    std::unique_ptr<ScriptedPlayer> player_;
};

/// Wheat grows wheat and, less often, carrots, by weight; corn grows any of the three. A crop that the seed cannot grow
/// is refused, and takes nothing from the plots.
TEST_F(StandInFarm, TakesTheCropsThatTheSeedCanGrowWeightedOrNot) {
    struct Case {
        int seed;
        int perPlot;
        int crop;
        bool taken;
    };
    for (const Case& c : {Case{kWheat, kWheatPerPlot, kWheatCrop, true}, Case{kWheat, kWheatPerPlot, kCarrot, true},
                          Case{kWheat, kWheatPerPlot, kCornCrop, false}, Case{kCorn, kCornPerPlot, kCornCrop, true}}) {
        ripen(c.seed, c.perPlot);
        const std::int64_t before = standin::held(tester(), GameConfig::farm_item);
        const auto reply = player_->send(
            proto::farm_harvest{.amount = c.perPlot, .sort_arr = "2,3", .harvest_arr = std::to_string(c.crop)});
        EXPECT_EQ(reply.err.valueOr(""), c.taken ? "" : "bad_request") << c.seed << " " << c.crop;
        EXPECT_EQ(standin::held(tester(), GameConfig::farm_item), before + (c.taken ? c.perPlot : 0)) << c.crop;
        EXPECT_EQ(tester().state<proto::farmInfo>().cash, c.perPlot * (kPlots - (c.taken ? 1 : 0))) << c.crop;
    }
}

}

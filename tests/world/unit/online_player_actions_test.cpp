// Another player's fishing and festival items, as the server relays them, shown at the camp's jetty.
#include "base/json.h"
#include "base/wire/record.h"
#include "driver/game_fixture.h"
#include "model/fishing/info_fishing.h"
#include "model/online/online_camp.h"
#include "proto/online.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"
#include "runtime/random.h"
#include "standin/hero.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

#include <set>

namespace {

constexpr std::int64_t kFisher = 601;
constexpr int kPerch = 2;
constexpr int kRod = 1;

// Brings a second player into the camp beside the party and keeps its leader for the tests. The
// tests play the server: they push actions by number, run frames, and look at the units on the map
// to see what was shown.
class OnlinePlayerActionsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        standInCamp();
        settle();
        spot_ = MapEventManager::getEventByTagOne("fishing");
        water_ = MapEventManager::getEventByTagOne("fishing_target");
        ASSERT_TRUE(spot_ && water_) << "the camp has its jetty";
        arrive();
        leader_ = OnlineCamp::getLeader(kFisher);
        ASSERT_TRUE(leader_);
    }

    // The record places the player one column from the party, so the party's own player must
    // already stand on a tile: call this after settle(). The team travels as JSON text inside
    // `appear`, and the two frames let the push take effect.
    void arrive(std::int64_t userId = kFisher) {
        Value team = Value::array();
        for (const proto::heroInfo& hero : standin::teamOf(account())) team.push(proto::toValue(hero));
        proto::campPlayer record;
        record.user_info = proto::campUser{{.user_id = userId, .nickname = "Ada"}, "en"};
        const auto player = Player::current.lock();
        record.x = player->tile->x + 1;
        record.y = player->tile->y;
        record.appear = Json::encode(Value::object({{"team", team}}));
        push(proto::camp_enter_push{record});
        frames(2);
    }

    void act(int id, const Value& params) {
        push(proto::camp_action_push{.user_id = kFisher, .id = id, .params = Json::encode(params)});
        frames(2);
    }

    /// Casts and waits until the leader stands at the spot with its tackle out.
    void cast(const Value& params) {
        act(2001, params);
        // Waiting for the float as well as for a standing leader keeps a leader that has not set
        // out yet from passing for one that has arrived.
        ASSERT_TRUE(waitUntil([&] { return !leader_->moving && !units("fishing_float").empty(); }))
            << "the float lies on the water";
    }

    // `fe` is the event to stand at and `te` the water to cast at. A net is cast without a rod, so
    // nullopt leaves the key out rather than sending a null.
    Value castParams(std::optional<int> rod = kRod) const {
        Value params = Value::object({{"fe", spot_->index}, {"te", water_->index}});
        if (rod) params.set("rod", *rod);
        return params;
    }

    static std::vector<Ref<ClipOnMap>> units(const std::string& model) {
        std::vector<Ref<ClipOnMap>> found;
        // A clip without a parent is no longer drawn, so it does not count as shown even while the
        // unit list still holds it.
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            if (clip.modelName == model && clip.getParent()) found.push_back(refOf(&clip));
        });
        return found;
    }

    static std::vector<Ref<ClipOnMap>> fish() {
        std::vector<Ref<ClipOnMap>> shown;
        for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
            if (clip->getParent()) shown.push_back(clip);
        }
        return shown;
    }

    MapEventRef spot_;
    MapEventRef water_;
    Ref<OnlinePlayer> leader_;
};

TEST_F(OnlinePlayerActionsTest, ARodCastWalksTheTeamToTheJettyAndACatchShowsAFishOfABoundedWeight) {
    cast(castParams());
    EXPECT_TRUE(leader_->trainLocked);
    EXPECT_EQ(units("fishing_rod").size(), 1u);
    shot("players_fishing_at_the_jetty");
    const auto team = leader_->getTrainUnits();
    ASSERT_EQ(team.size(), 3u);
    EXPECT_TRUE(waitUntil([&] { return team[1]->action == "sit" && team[2]->action == "sit"; }))
        << "the followers wait on the two places behind the spot";

    const double greatest = InfoFishing::getMaxWeight(kPerch);
    const double base = CsvParser::getCsvData("fishing_fish", kPerch).number("base_weight");
    // Were both weights equal, the capped case below would expect the same scale as the base case
    // and prove nothing about the cap.
    ASSERT_GT(greatest, base);
    struct Case {
        const char* what;
        Value params;
        std::optional<double> scale; ///< absent: no fish shows
    };
    // The scale grows with weight over base weight, and the weight is capped at the greatest. Were
    // the base 10 and the greatest 25, a weight of 10 would give drop_item_scale * 1 and 1e9 would
    // give drop_item_scale * 2.5.
    const Case cases[] = {
        {"a perch of its base weight", Value::object({{"fish", kPerch}, {"weight", base}}),
         MiscConfig::drop_item_scale},
        {"a perch heavier than any", Value::object({{"fish", kPerch}, {"weight", 1e9}}),
         MiscConfig::drop_item_scale * greatest / base},
        {"a weightless perch", Value::object({{"fish", kPerch}, {"weight", 0}}), std::nullopt},
        {"a fish of no row", Value::object({{"fish", 4242}, {"weight", 10}}), std::nullopt},
    };
    for (const Case& test : cases) {
        // A catch takes the tackle away, so the cases after the first cast again; the first uses
        // the cast made above.
        if (units("fishing_float").empty()) cast(castParams());
        act(2003, test.params);
        const auto shown = fish();
        EXPECT_EQ(shown.size(), test.scale ? 1u : 0u) << test.what;
        if (test.scale && !shown.empty()) EXPECT_DOUBLE_EQ(shown.front()->scaleBeforeMap, *test.scale) << test.what;
        // The tackle goes and the team is freed even when no fish shows, or a catch that can't be
        // drawn would leave the player stuck at the jetty.
        EXPECT_TRUE(units("fishing_rod").empty() && units("fishing_float").empty()) << test.what;
        EXPECT_FALSE(leader_->trainLocked) << test.what;
        ASSERT_TRUE(waitUntil([] { return fish().empty(); })) << "the fish lands and goes: " << test.what;
    }
}

TEST_F(OnlinePlayerActionsTest, ARodOfNoRowShowsNoTackleButTheCatchStillShowsAndFreesTheTeam) {
    // cast() would wait in vain for a float here, so the action is sent directly.
    act(2001, castParams(99));
    ASSERT_TRUE(waitUntil([&] { return !leader_->moving; }));
    frames(2);
    EXPECT_TRUE(units("fishing_rod").empty());
    EXPECT_TRUE(units("fishing_float").empty());
    EXPECT_TRUE(leader_->trainLocked);
    act(2003, Value::object({{"fish", kPerch}, {"weight", 10}}));
    EXPECT_EQ(fish().size(), 1u) << "the fish has its row, and leaps from the water";
    EXPECT_FALSE(leader_->trainLocked);
}

TEST_F(OnlinePlayerActionsTest, ANetBringsAtMostABoundOfFishAndTheRestGoWithTheUnit) {
    // 2004 and 2005 are for the net what 2001 and 2003 are for the rod: the cast and the catch.
    act(2004, castParams(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !leader_->moving && !units("fishing_net").empty(); }));
    Value kinds = Value::array();
    Value weights = Value::array();
    // Thirty fish exceed the bound of 20. The two arrays run in parallel: the weight at an index
    // belongs to the kind at that index.
    for (int i = 0; i < 30; ++i) {
        kinds.push(kPerch);
        weights.push(10);
    }
    act(2005, Value::object({{"fish_arr", kinds}, {"weight_arr", weights}}));
    EXPECT_TRUE(units("fishing_net").empty());
    // A fish stays for several frames and the fish come one after another, so ids are gathered in
    // a set over 200 frames: a single look would miss some, and a plain count would count one fish
    // repeatedly.
    std::set<int> shown;
    for (int frame = 0; frame < 40 * 5; ++frame) {
        for (const auto& clip : fish()) shown.insert(clip->id);
        frames(1);
    }
    EXPECT_EQ(shown.size(), 20u) << "a net shows at most 20 fish, one after another";

    act(2004, castParams(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !leader_->moving && !units("fishing_net").empty(); }));
    act(2005, Value::object({{"fish_arr", kinds}, {"weight_arr", weights}}));
    leader_->clear();
    frames(30 * 5);
    EXPECT_TRUE(fish().empty()) << "pending fish are cancelled with the unit";
}

/// The sky shows of all other players share one wait of 0.8 s. The sparks that a show leaves on the HUD are drawn from
/// the unseeded source, so from one seed the same shows leave the same sparks, and a second show leaves more.
TEST_F(OnlinePlayerActionsTest, ASecondSkyShowWithinTheWaitIsHeldBackAndOneAfterItShows) {
    constexpr std::int64_t kOther = 602;
    static constexpr int kRockets = 890002;
    constexpr int kShowFrames = 10;
    arrive(kOther);
    ASSERT_TRUE(OnlineCamp::getLeader(kOther));
    const Ref<engine::Node> hud = find("frame_dungeon");
    const auto rockets = [](std::int64_t userId) {
        return proto::camp_action_push{
            .user_id = userId, .id = 4001, .params = Json::encode(Value::object({{"item_id", kRockets}}))};
    };
    // The sparks that the HUD holds, summed over the frames from one player's show to a little after another's, which
    // comes `later` seconds after it, or does not come.
    const auto sparks = [&](double later, bool isOtherShowing) {
        const std::size_t calm = hud->getChildren().size();
        std::size_t sum = 0;
        const auto count = [&](int frameCount) {
            for (int frame = 0; frame < frameCount; ++frame) {
                frames(1);
                sum += hud->getChildren().size() - calm;
            }
        };
        // Seeding before each run makes the runs with and without the second show draw the same
        // sparks up to that show, so a difference comes from the second show alone.
        Unseeded::seed(1);
        push(rockets(kFisher));
        // With `later` at 0 no frame is counted between the two pushes.
        count(static_cast<int>(std::lround(later / kFrameSeconds))); // the wait between the shows is what is tested
        if (isOtherShowing) push(rockets(kOther));
        count(kShowFrames);
        EXPECT_TRUE(waitUntil([&] { return hud->getChildren().size() == calm; })) << "the sparks burn out";
        return sum;
    };
    struct Case {
        double later;
        bool isShown;
    };
    for (const Case& each : {Case{0, false}, Case{0.5, false}, Case{0.9, true}}) {
        SCOPED_TRACE(fmt::format("another show {} s after the first", each.later));
        const std::size_t alone = sparks(each.later, false);
        // Zero sparks would make the equality below true for nothing. A show here also proves that
        // the wait left by the run before is over.
        ASSERT_GT(alone, 0U);
        const std::size_t both = sparks(each.later, true);
        if (each.isShown) {
            EXPECT_GT(both, alone);
        } else {
            EXPECT_EQ(both, alone);
        }
    }
}

}

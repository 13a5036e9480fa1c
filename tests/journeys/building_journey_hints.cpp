// What the keeper says of the buildings: at the first camp entry of the day, of each that is still to be built, and
// whenever one rises a level.
#include "driver/game_fixture.h"
#include "driver/ring_geometry.h"
#include "driver/tavern_rise.h"
#include "model/building/info_building.h"
#include "model/dungeon/info_dungeon.h"
#include "proto/building.h"
#include "proto/function.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "view/hud/entry_jobs.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

using namespace InfoBuilding::TAG;

/// The gate of the abyss, whose ring opens the mirror's skills by the mirror's feature.
constexpr int kTheGate = 10004, kMirrorFeature = 10040;
/// What the arena is built with.
constexpr int kCharter = 600001;

class BuildingHintJourney : public GameFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setLanguage(GetParam());
    }

    /// The id of the hint that shows, once its bubble stands and nothing else moves.
    std::string hintShown() {
        if (!waitUntil([] { return HintManager::opening(); })) return "";
        settle();
        return HintManager::getHintID().value_or("");
    }

    /// What the bubble says, in the language of the case.
    testing::AssertionResult says(const std::string& chinese, const std::string& english) {
        return showsText(GetParam() == "en" ? english : chinese);
    }

    /// A tap on the mask ends a bubble that has finished writing itself out.
    void readOn() {
        tapOutside();
        settle();
    }

    static bool isSteeringLocked() { return Player::current && Player::current->isGoDirectionLocked(); }
};

TEST_P(BuildingHintJourney, ABuildingThatRisesALevelHasTheKeeperSaySoAndHoldsThePartyUntilItIsRead) {
    raiseTheTavern(*this);
    settle();
    ASSERT_EQ(InfoBuilding::getBuildingLevel(TAVERN).effective, 2);
    EXPECT_EQ(hintShown(), "built_tavern");
    EXPECT_TRUE(says("集会所更热闹了。", "The tavern is livelier than ever."));
    if (GetParam() == "en") EXPECT_TRUE(showsNoChinese());
    shot("town_building_levelup_hint_" + GetParam());
    EXPECT_TRUE(isSteeringLocked());

    readOn();
    EXPECT_FALSE(HintManager::opening());
    EXPECT_FALSE(isSteeringLocked());
}

TEST_P(BuildingHintJourney, TheFirstCampEntryTurnsTheViewToEachBuildingToBeBuiltAndTheKeeperSpeaksOfIt) {
    introducesBuildings = true;
    prepareForCamp(account());
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(waitUntil([] { return DungeonScene::running() && !Transition::exists(); }));

    std::vector<std::string> shown;
    for (std::string hint = hintShown(); !hint.empty() && shown.size() < 10; hint = hintShown()) {
        shown.push_back(hint);
        if (hint == "build_furnace") {
            EXPECT_TRUE(
                says("在这里建一座熔炉，金币就会源源不断。", "Build a furnace here, and gold will keep coming."));
            shot("town_build_guide_" + GetParam());
        }
        EXPECT_TRUE(isSteeringLocked()) << hint;
        readOn();
    }
    EXPECT_THAT(shown, testing::ElementsAre("build_furnace", "build_veterans", "build_pet", "build_farm"));
    EXPECT_TRUE(waitUntil([] { return !isSteeringLocked(); }));
    EXPECT_EQ(requests<proto::building_guide>().size(), 1u);

    // A day must pass before the keeper speaks of them again.
    forgetRequests();
    InfoDungeon::enterCamp();
    awaitParty();
    EXPECT_FALSE(HintManager::opening());
    EXPECT_TRUE(requests<proto::building_guide>().empty());
}

// A feature newly open, the mirror once the abyss's second layer is reached, is introduced by its story at the camp's
// entry, and only once. Its words send the player to the button that opens it, on the gate's ring, by the gate's name
// and the button's: they sent the player to look at the mirror that stands in the camp, which has no buttons.
TEST_P(BuildingHintJourney, TheCampEntryIntroducesAFeatureNewlyOpenByItsStoryOnce) {
    introducesFeatures = true;
    standin::reachLayer(account(), 2, 2);
    prepareForCamp(account());
    logIn();
    InfoDungeon::enterCamp();
    ASSERT_TRUE(waitUntil([] { return DungeonScene::running() && !Transition::exists(); }));
    EXPECT_EQ(hintShown(), "feature_mirror_1");
    EXPECT_TRUE(says("深渊的第二层探明了，魔镜又亮了起来。", "The mirror shines again!"));
    const std::string gate = CsvParser::getCsvData("npc", kTheGate).text("name");
    const std::string button = CsvParser::getCsvData("function_open", kMirrorFeature).text("name");
    EXPECT_TRUE(says(fmt::format("到{}点{}", gate, button), fmt::format("At the {}, tap {}", gate, button)));
    if (GetParam() == "en") EXPECT_TRUE(showsNoChinese());
    shot("town_feature_guide_" + GetParam());
    readOn();
    EXPECT_TRUE(waitUntil([] { return !isSteeringLocked(); }));
    ASSERT_EQ(requests<proto::function_guide>().size(), 1u);
    EXPECT_EQ(requests<proto::function_guide>()[0].tag_arr->at(0).tag, kMirrorFeature);

    forgetRequests();
    InfoDungeon::enterCamp();
    awaitParty();
    EXPECT_FALSE(HintManager::opening());
    EXPECT_TRUE(requests<proto::function_guide>().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, BuildingHintJourney, testing::Values("cn", "en"));

/// At a shape of the view, in a language: "1136_en".
class BuildingGuideRingJourney : public BuildingHintJourney {
protected:
    void SetUp() override { GameFixture::SetUp(); }
};
INSTANTIATE_TEST_SUITE_P(, BuildingGuideRingJourney, testing::Values("1136_en", "1136_cn", "960_en", "960_cn"),
                         [](const auto& info) { return std::string(info.param); });

/// Home by the gate with its ring open, and the charter won, the keeper turns the view to the arena's site: the ring
/// closes while the view is away and opens again beside the gate once it is back. It stayed open over the trees by the
/// site, the gate out of sight, and its Descend could be tapped there.
TEST_P(BuildingGuideRingJourney, TheGatesRingClosesWhileTheViewIsTurnedToASiteAndOpensAgainBesideTheGate) {
    constexpr double kBesideIt = 120;
    const std::string shape = GetParam();
    setLanguage(shape.substr(shape.find('_') + 1));
    setViewSize(std::stoi(shape), 640);
    standin::grant(account(), {{kCharter, 1}});
    standInCamp();
    walkUpTo(kTheGate);
    settle();
    const Ref<Npc> gate = Npc::getInstance(kTheGate);
    const auto openRing = [] {
        const Ref<NAV_base> ring = FRAME_dungeon::instance.lock()->npcUI.lock().as<NAV_base>();
        return ring && !ring->isClosed() ? ring : nullptr;
    };
    ASSERT_TRUE(openRing() && openRing()->npc == gate) << "the gate's ring is not open";
    // The arena's site was last shown more than a day ago, and the camp shows it as it does at its first entry of the
    // day, as on coming home from the giant.
    push(proto::building_sync{.list =
                                  std::vector<proto::buildingInfo>{{.tag = ARENA, .guided = account().now() - 86410}}});
    settle();
    EntryJobs::startGuide(*FRAME_dungeon::instance.lock());
    ASSERT_EQ(hintShown(), "build_arena");
    shot("building_guide_ring_away_" + shape);
    // A building out of the view is drawn anew as it comes into it: the gate is looked up each time.
    if (const Ref<NAV_base> ring = openRing()) {
        const Ref<Npc> shown = Npc::getInstance(kTheGate);
        const std::optional<engine::Rect> figure = shown ? shown->figureOnScreen(0) : std::nullopt;
        ASSERT_TRUE(figure) << "the gate's ring is open with the gate out of sight";
        EXPECT_LE(testing_geometry::ringApart(ring->buttonBoxes(), *figure), kBesideIt)
            << "the gate's ring is open away from the gate";
    }
    readOn();
    ASSERT_TRUE(waitUntil([] { return !isSteeringLocked(); }));
    settle();
    shot("building_guide_ring_back_" + shape);
    const Ref<NAV_base> ring = openRing();
    const Ref<Npc> back = Npc::getInstance(kTheGate);
    ASSERT_TRUE(ring && back && ring->npc == back) << "the gate's ring did not open again";
    const std::optional<engine::Rect> figure = back->figureOnScreen(0);
    ASSERT_TRUE(figure) << "the gate is not in sight";
    EXPECT_LE(testing_geometry::ringApart(ring->buttonBoxes(), *figure), kBesideIt);
}

}

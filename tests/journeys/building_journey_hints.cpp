// What the keeper says of the buildings: at the first camp entry of the day, of each that is still to be built, and
// whenever one rises a level.
#include "driver/game_fixture.h"
#include "driver/tavern_rise.h"
#include "model/building/info_building.h"
#include "model/dungeon/info_dungeon.h"
#include "proto/building.h"
#include "proto/function.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/guide/hint_manager.h"
#include "world/unit/player.h"

namespace {

using namespace InfoBuilding::TAG;

/// The gate of the abyss, whose ring opens the mirror's skills by the mirror's feature.
constexpr int kTheGate = 10004, kMirrorFeature = 10040;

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

}

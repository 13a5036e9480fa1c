// The stand-in's setting for playing the side modes: a new account that it makes comes into the camp as a player who
// has played the first hour, with no lesson to replay, no name to give and no error, and the side modes' doors open.

#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/user/info_function.h"
#include "model/user/info_user.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "ui/animation.h"
#include "ui/pop_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/map/map.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

namespace {

constexpr int kFarmPlot = 10037, kForge = 10002;
constexpr int kNaraka = 10190, kArtifacts = 10700, kGuild = 10500;
/// The dust season's area, and the rest past its boss.
constexpr int kThirdArea = 3, kLastRest = 39;
/// How far above the season button's middle its swirl turns.
constexpr double kSwirlLift = 12;

class PastFirstHourJourney : public RunFixture, public testing::WithParamInterface<bool> {
protected:
    PastFirstHourJourney() {
        // Nothing of the fixture's own stands in for the setting.
        skipsTutorial = false;
        introducesBuildings = true;
        introducesFeatures = true;
        walksByTaps = true;
    }

    void SetUp() override {
        serverOptions.pastFirstHour = GetParam();
        RunFixture::SetUp();
        setLanguage("en");
    }

    /// What the day's first visit opens over the camp, closed as a player does: its close button, or a tap outside.
    void closeTheDaysPopUps() {
        for (int pops = 0; pops < 6 && !topPopUp().empty(); ++pops) {
            const std::string top = topPopUp();
            if (isShown(top + ".close_pb")) tap(top + ".close_pb");
            if (topPopUp() == top) tapOutside();
            settle();
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, PastFirstHourJourney, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithTheSetting" : "WithoutIt"; });

TEST_P(PastFirstHourJourney, ANewAccountFindsTheCampWithNoLessonRunningAndTheSideModesOpen) {
    standInCamp();
    settle();
    if (!GetParam()) {
        // A newcomer's first hour begins with the arrival's lesson.
        EXPECT_FALSE(InfoGuide::isFin());
        return;
    }
    EXPECT_TRUE(InfoGuide::isFin());
    EXPECT_EQ(account().state<proto::guideInfo>().guide_id, CsvParser::getMaxID("guide"));
    EXPECT_FALSE(InfoUser::getData().nickname->empty()) << "the opening's form asked for a name";
    EXPECT_EQ(topPopUp(), "") << "nothing waits over the camp";
    EXPECT_EQ(whatRuns(), std::vector<std::string>{}) << "no lesson or script plays";
    EXPECT_EQ(standin::teamOf(account()).size(), 3U);
    EXPECT_EQ(standin::playerLevel(account()), 5);
    for (const int feature : {kNaraka, kArtifacts, kGuild})
        EXPECT_TRUE(InfoFunction::checkFuncOpen(feature)) << feature;
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.bt_pet")) << "the menagerie stands";

    walkUpTo(kFarmPlot);
    tap("frame_dungeon.nav_farm_seed.button_1");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; })) << "the farm is built and sown";
    settle();
    shot("past_first_hour_farm_seed");
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
}

/// The deeper setting, for the dust season: the third area finished, so the season's door is open.
class PastThirdAreaJourney : public PastFirstHourJourney {
protected:
    void SetUp() override {
        serverOptions.pastThirdArea = GetParam();
        RunFixture::SetUp();
        setLanguage("en");
    }
};

INSTANTIATE_TEST_SUITE_P(, PastThirdAreaJourney, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithTheSetting" : "WithoutIt"; });

TEST_P(PastThirdAreaJourney, ANewAccountGoesFromTheCampIntoTheDustSeason) {
    standInCamp();
    settle();
    if (!GetParam()) {
        EXPECT_FALSE(InfoDungeon::isAreaFinished(kThirdArea));
        EXPECT_FALSE(isShown("frame_dungeon.bottomUI.bt_dust")) << "a newcomer has not opened the third area";
        return;
    }
    EXPECT_TRUE(InfoGuide::isFin());
    EXPECT_EQ(topPopUp(), "") << "nothing waits over the camp";
    EXPECT_EQ(whatRuns(), std::vector<std::string>{}) << "no lesson or script plays";
    EXPECT_EQ(InfoDungeon::getAbyssMaxLayer(), kLastRest);
    EXPECT_TRUE(InfoDungeon::isAreaFinished(kThirdArea));
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});

    ASSERT_TRUE(isShown("frame_dungeon.bottomUI.bt_dust"));
    const auto swirl = find("frame_dungeon.bottomUI.ui_dust").as<Animation>();
    ASSERT_TRUE(swirl);
    EXPECT_EQ(swirl->getAction(), "opened");
    // It turns in place, on the button's middle a little higher, at every step of its turn.
    const engine::Rect button = find("frame_dungeon.bottomUI.bt_dust")->getScreenBox();
    for (int frame = 1; frame <= swirl->getTotalFrame(); ++frame) {
        swirl->setFrame("opened", frame);
        const engine::Rect ring = swirl->getPicture()->getScreenBox();
        EXPECT_NEAR(ring.center().x, button.center().x, 2) << "at step " << frame;
        EXPECT_NEAR(ring.center().y, button.center().y + kSwirlLift, 2) << "at step " << frame << "; y runs up";
    }
    tap("frame_dungeon.bottomUI.bt_dust");
    settle();
    ASSERT_EQ(topPopUp(), "frame_dust");
    ASSERT_TRUE(isShown("frame_dust.main.bt_go"));
    tap("frame_dust.main.bt_go");
    awaitParty();
    EXPECT_TRUE(InfoDungeon::inDustPrepare());
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
    shot("past_third_area_dust_prepare");
}

TEST_P(PastFirstHourJourney, ARecipeThatCannotGiveThePartysJobsEndsTheSettingUpWithAClearError) {
    // The tavern's recipe offers a cleric alone, and so never the warrior that the party needs.
    patchSheet("random_hero", "1", "base_id", "100050");
    const std::vector<std::string> errors = errorsDuring([this] { account(); });
    if (GetParam()) {
        EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("gave no hero of job 100020 in 400 rolls")));
    } else {
        EXPECT_THAT(errors, testing::IsEmpty()) << "a new account without the setting hires nobody";
    }
}

}
/// The forge's enhance screen, opened from its ring, stands the smith halfway to its panel, as every screen beside a
/// character does: the slide of the map that kept the ring off the party is taken off, not added to the screen's own.
TEST_P(PastFirstHourJourney, TheForgesScreenFramesTheSmithWhereItsRingHadSlidTheMap) {
    if (!GetParam()) GTEST_SKIP() << "a newcomer's camp has no forge yet";
    // At 960x640 the forge's ring still slides the map to keep off the party; at the wider shapes it stands beside the
    // forge, smaller, with the map where it is.
    setViewSize(960, 640);
    setLanguage("cn");
    standInCamp();
    settle();
    closeTheDaysPopUps();
    ASSERT_EQ(topPopUp(), "");
    walkByTapsUpTo(kForge);
    const Ref<Map> map = Map::current.lock();
    ASSERT_LT(map->positionOffset.x, 0) << "the ring did not slide the map: nothing to take off";
    tap(ringButton());
    settle();
    ASSERT_EQ(topPopUp(), "frame_equip_enhance");
    shot("past_first_hour_forge");
    const double focus = find("frame_equip_enhance.bg")->getScreenBox().x / 2;
    const engine::Vec2 smith = map->mapToScreen(Npc::getInstance(kForge)->getCenter());
    EXPECT_NEAR(smith.x, focus, 2) << "the smith stands aside of the place between the view's edge and the panel";
    tap("frame_equip_enhance.close_pb");
    settle();
}

/// The forge's ring in a camp past the first hour, walked up to by taps, stands clear of the feature buttons along the
/// foot at every shape of view.
TEST_P(PastFirstHourJourney, TheForgesRingLeavesTheFootRowClearAtEveryShape) {
    if (!GetParam()) GTEST_SKIP() << "a newcomer's camp has no forge yet";
    for (const auto& [width, height] : {std::pair{960, 640}, std::pair{1136, 640}, std::pair{1280, 720}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        setViewSize(width, height);
        standInCamp();
        settle();
        closeTheDaysPopUps();
        ASSERT_EQ(topPopUp(), "");
        walkByTapsUpTo(kForge);
        settle();
        shot(fmt::format("past_first_hour_forge_ring_{}x{}", width, height));
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        ASSERT_TRUE(ring) << "no ring at the forge";
        for (const auto& [tag, part] : screen("frame_dungeon.bottomUI")->getComponentMap()) {
            if (!tag.starts_with("bt_") || !part->isShown()) continue;
            for (const engine::Rect& button : ring->buttonBoxes())
                EXPECT_FALSE(testing_geometry::diamondOverlaps(button, part->getScreenBox())) << "over " << tag;
        }
    }
}

// The stand-in's setting for playing the side modes: a new account that it makes comes into the camp as a player who
// has played the first hour, with no lesson to replay, no name to give and no error, and the side modes' doors open.

#include "driver/ring_geometry.h"
#include "driver/run_fixture.h"
#include "engine/director.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/info_dungeon.h"
#include "model/dust/info_dust.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/user/info_function.h"
#include "model/user/info_user.h"
#include "model/wild/info_wild.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/hero.h"
#include "ui/animation.h"
#include "ui/pop_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/map/map.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>
#include <tuple>

namespace {

constexpr int kFarmPlot = 10037, kForge = 10002;
constexpr int kNaraka = 10190, kArtifacts = 10700, kGuild = 10500;
/// The dust season's area, and the rest past its boss.
constexpr int kThirdArea = 3, kLastRest = 39;
/// How far above the season button's middle its swirl turns.
constexpr double kSwirlLift = 12;

/// The setting's camp, as a player who has it finds it.
class PastFirstHourRun : public RunFixture {
protected:
    PastFirstHourRun() {
        // Nothing of the fixture's own stands in for the setting.
        skipsTutorial = false;
        introducesBuildings = true;
        introducesFeatures = true;
        walksByTaps = true;
    }

    void setUpWith(bool pastFirstHour) {
        serverOptions.pastFirstHour = pastFirstHour;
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

class PastFirstHourJourney : public PastFirstHourRun, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { setUpWith(GetParam()); }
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

namespace {

/// A floor that the party comes onto past the first hour: a layer of the abyss, or the wild map's second star of Boar
/// Wood, which is played on the grove's rooms.
struct SeatedEntry {
    const char* name;
    int layer = 0;
};

class PastFirstHourEntries : public PastFirstHourRun,
                             public testing::WithParamInterface<std::tuple<SeatedEntry, engine::Size>> {
protected:
    void SetUp() override { setUpWith(true); }
};

INSTANTIATE_TEST_SUITE_P(, PastFirstHourEntries,
                         testing::Combine(testing::Values(SeatedEntry{"boar_wood_ii"}, SeatedEntry{"grove", 1},
                                                          SeatedEntry{"ember_forge", 4}),
                                          testing::Values(engine::Size{1136, 640}, engine::Size{960, 640})),
                         [](const auto& info) {
                             const engine::Size& size = std::get<1>(info.param);
                             return fmt::format("{}_{}x{}", std::get<0>(info.param).name, size.width, size.height);
                         });

}

/// The grove's entry and the Ember Forge's had no seats: the party came in all on its leader's spot, so that only the
/// leader was seen until its first walk. It stands in a line behind the leader, each on open ground of its own and in
/// sight, at a wide and a narrow view.
TEST_P(PastFirstHourEntries, ThePartyComesInInALineInSight) {
    const auto& [entry, size] = GetParam();
    setViewSize(size.width, size.height);
    if (entry.layer == 0) {
        constexpr int kBoarWood = 1, kSecondStar = 102;
        standInCamp();
        settle();
        closeTheDaysPopUps();
        InfoWild::spotBattle(kBoarWood, kSecondStar, [](InfoWild::BattleKind, const InfoWild::BattleEntry& run) {
            InfoDungeon::enterStage(std::get<proto::dungeonRun>(run));
            DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
        });
        awaitParty();
    } else {
        hireVeterans(30);
        markEveryStoryPlayed();
        standin::reachLayer(account(), entry.layer, entry.layer);
        standInAbyss(entry.layer);
        ASSERT_EQ(InfoDungeon::getAbyssLayer(), entry.layer);
    }
    settle();
    shot(fmt::format("past_first_hour_entry_{}_{}x{}", entry.name, size.width, size.height));
    expectThePartyApartInSight();
}

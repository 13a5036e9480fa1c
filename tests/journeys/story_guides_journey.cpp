// The tutorial's own screens: the goal banner and the list of what each step teaches.

#include "driver/game_fixture.h"
#include "model/guide/info_guide.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "ui/ui_manager.h"
#include "view/guide/frame_guide_detail.h"
#include "view/guide/frame_main_guide.h"
#include "view/guide/guide_lists.h"
#include "view/guide/hint_manager.h"
#include "world/story/guide_manager.h"

namespace {

// Checks the tutorial's banner, its list of lessons, its drag gesture and the pointer of its card
// lesson, each opened directly instead of by playing up to it. Account state is prepared before
// the camp is entered, so that the game starts out with it. The banner and gesture tests then look
// into the running scene, where the fixture's helpers add banners and count hands.
constexpr int kPartyHired = 1030;
constexpr int kSettingOut = 1040;
constexpr int kTheGate = 2010;

class StoryJourneyGuides : public GameFixture {
protected:
    /// How many hands of the tutorial's gestures the running scene shows.
    int countHands() const {
        int count = 0;
        // A std::function because the lambda calls itself by name, which a plain auto lambda could
        // not do here.
        const std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            for (const auto& child : node.getChildren()) {
                const auto layout = child.as<UILayout>();
                // A hand that has been cleaned up but still hangs in the tree is not counted.
                if (layout && layout->ui_title == "finger" && !layout->isCleanedUp()) ++count;
                walk(*child);
            }
        };
        walk(*scene());
        return count;
    }

    Ref<FRAME_main_guide> showBanner(int step, const std::string& testText = {}) {
        const auto banner = make<FRAME_main_guide>(CsvParser::getCsvData("guide", step), testText);
        banner->setPosition({480, 560});
        scene()->addChild(banner, 500);
        // Lets the banner run before it is returned, as callers check its visibility at once.
        // Nothing here removes it, so it stays in the scene beside later ones.
        frames();
        return banner;
    }
};

}

TEST_F(StoryJourneyGuides, TheGoalBannerFollowsTheTutorialFromTheCampIntoTheAbyss) {
    hireParty();
    standin::startTutorial(account());
    // The account stands at 1040 while the banner asked for below is that of 1030.
    account().state<proto::guideInfo>().guide_id = kSettingOut;
    standInCamp();
    const auto inCamp = showBanner(kPartyHired);
    EXPECT_TRUE(inCamp->isVisible());
    EXPECT_TRUE(showsText("跟着箭头"));
    shot("story_goal_banner");

    standInAbyss();
    ASSERT_TRUE(waitUntil([] { return InfoGuide::isFin(); }));
    // The tutorial is over: each banner keeps its own row, and shows what it says inside a run.
    const auto reached = showBanner(kTheGate);
    EXPECT_TRUE(reached->isVisible());
    EXPECT_TRUE(showsText("第一层已经安全了"));
    // Row 1030 has nothing to say inside a run, so its banner hides; given a text of its own, the
    // same row shows.
    EXPECT_FALSE(showBanner(kPartyHired)->isVisible());
    EXPECT_TRUE(showBanner(kPartyHired, "试一试")->isVisible());
    EXPECT_TRUE(showsText("试一试"));
}

TEST_F(StoryJourneyGuides, TheGuideListsEveryStepThatExplainsItself) {
    setLanguage("en");
    standInCamp();
    FRAME_guide_detail::open();
    settle();
    const auto list = UIManager::findComponent("frame_guide_detail.flag_list").as<LIST_guide_detail>();
    ASSERT_TRUE(list);
    std::vector<int> steps;
    for (const Row& step : list->items()) steps.push_back(step.id());
    // Order counts as well as content. Step 1040 exists too but is not expected, as the list holds
    // only steps with something to explain.
    EXPECT_EQ(steps, (std::vector<int>{1020, 1030, kTheGate}));
    EXPECT_TRUE(showsText("A party has three adventurers"));
    EXPECT_TRUE(showsNoChinese());
    shot("story_guide_detail");
}

TEST_F(StoryJourneyGuides, ADragGestureWaitsForBothEndsAndGoesWithEither) {
    standInCamp();
    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_guide_detail.close_pb");
    // The guide window is not open yet, so the gesture has only one of its two ends.
    wait(3);
    EXPECT_EQ(countHands(), 0) << "the second end never came";

    FRAME_guide_detail::open();
    settle();
    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_guide_detail.close_pb");
    wait(0.4);
    // Exactly one: the earlier request must not add a second hand now that its missing end exists.
    EXPECT_EQ(countHands(), 1);
    shot("story_finger_drag");
    tap("frame_guide_detail.close_pb");
    settle();
    EXPECT_EQ(countHands(), 0) << "its end has closed";

    // The last argument limits the showings to two: the hand is there after one second and gone by
    // the fifth, though both ends are still open.
    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_dungeon.mainUI", 2);
    wait(1);
    EXPECT_EQ(countHands(), 1);
    wait(4);
    EXPECT_EQ(countHands(), 0) << "it has shown itself twice";
}

TEST_F(StoryJourneyGuides, TheCardLessonPointsAtTheFirstBetterHeroOfTheJobChangeList) {
    // None has reached the end of its job yet, and the better one stands second in the team.
    for (const int quality : {1, 2, 1}) {
        proto::heroInfo hero = standin::rollHero(account(), 1);
        hero.quality = quality;
        hero.level = 1;
        standin::addHero(account(), hero);
    }
    standInCamp();
    // The hint's name is replaced by one that does not exist, so the test rests on the pointer
    // alone.
    GuideManager::startCardOn(CsvParser::getCsvData("guide", kPartyHired).with("hint_1", "no_such_hint"));
    // The placeholder comes back unchanged until the lesson has set its pointer, so a changed text
    // means it is ready.
    EXPECT_TRUE(waitUntil([] { return HintManager::fillPointer("{1}") != "{1}"; }));
    EXPECT_EQ(HintManager::fillPointer("{1}"), "2");
    // Ends the loops that the lesson started, so that none runs on past the check.
    GuideManager::stopStepLoops();
}

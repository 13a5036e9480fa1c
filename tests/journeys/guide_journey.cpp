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
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/story/guide_manager.h"
#include "world/unit/player.h"

namespace {

constexpr int kPartyHired = 1030;
constexpr int kArmed = 1050;
constexpr int kTheGate = 2010;

class GuideJourney : public GameFixture {
protected:
    /// How many hands of the tutorial's gestures the running scene shows.
    int countHands() const {
        int count = 0;
        const std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            for (const auto& child : node.getChildren()) {
                const auto layout = child.as<UILayout>();
                if (layout && layout->ui_title == "finger" && !layout->isCleanedUp()) ++count;
                walk(*child);
            }
        };
        walk(*scene());
        return count;
    }

    /// The marks of the guide path by their tiles' tags, each with the model that it shows.
    static std::map<std::string, std::pair<Ref<Unit>, std::string>> marks() {
        std::map<std::string, std::pair<Ref<Unit>, std::string>> found;
        ClipOnMap::iterateUnits([&](ClipOnMap& clip) {
            const auto unit = refOf(&clip).as<Unit>();
            if (!unit || unit->isCleanedUp() || !unit->tile) return;
            for (const auto& effect : unit->attachedEffects()) {
                if (effect->modelName.starts_with("guide_")) found[unit->tile->tag] = {unit, effect->modelName};
            }
        });
        return found;
    }

    void walkTo(const Ref<Tile>& tile) {
        const MapPoint point = Map::current->tileToMap(tile);
        ASSERT_TRUE(Player::current->go(point.x, point.y));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
    }

    Ref<FRAME_main_guide> showBanner(int step, const std::string& testText = {}) {
        const auto banner = make<FRAME_main_guide>(CsvParser::getCsvData("guide", step), testText);
        banner->setPosition({480, 560});
        scene()->addChild(banner, 500);
        frames();
        return banner;
    }
};

}

TEST_F(GuideJourney, TheGoalBannerFollowsTheTutorialFromTheCampIntoTheAbyss) {
    hireParty();
    standin::startTutorial(account());
    account().state<proto::guideInfo>().guide_id = kArmed;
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
    EXPECT_FALSE(showBanner(kPartyHired)->isVisible());
    EXPECT_TRUE(showBanner(kPartyHired, "试一试")->isVisible());
    EXPECT_TRUE(showsText("试一试"));
}

TEST_F(GuideJourney, TheGuideListsEveryStepThatExplainsItself) {
    setLanguage("en");
    standInCamp();
    FRAME_guide_detail::open();
    settle();
    const auto list = UIManager::findComponent("frame_guide_detail.flag_list").as<LIST_guide_detail>();
    ASSERT_TRUE(list);
    std::vector<int> steps;
    for (const Row& step : list->items()) steps.push_back(step.id());
    EXPECT_EQ(steps, (std::vector<int>{1020, 1030, kArmed, kTheGate}));
    EXPECT_TRUE(showsText("A party has three adventurers"));
    EXPECT_TRUE(showsNoChinese());
    shot("story_guide_detail");
}

TEST_F(GuideJourney, ADragGestureWaitsForBothEndsAndGoesWithEither) {
    standInCamp();
    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_guide_detail.close_pb");
    // Longer than the gesture looks for its ends.
    wait(3);
    EXPECT_EQ(countHands(), 0) << "the second end never came";

    FRAME_guide_detail::open();
    settle();
    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_guide_detail.close_pb");
    EXPECT_TRUE(waitUntil([&] { return countHands() == 1; }));
    shot("story_finger_drag");
    tap("frame_guide_detail.close_pb");
    settle();
    EXPECT_EQ(countHands(), 0) << "its end has closed";

    GuideManager::fingerDragUI("frame_dungeon.bottomUI", "frame_dungeon.mainUI", 2);
    // A showing takes one and a half seconds.
    wait(1);
    EXPECT_EQ(countHands(), 1);
    wait(4); // past the end of the second showing
    EXPECT_EQ(countHands(), 0) << "it has shown itself twice";
}

TEST_F(GuideJourney, AGuidePathMarksEverySecondTileAndGoesOnArrival) {
    standInCamp();
    const Ref<Tile> target = Map::current->getTile(30, 26);
    int arrivals = 0;
    GuideManager::guideMove(target->x, target->y, [&] { ++arrivals; });
    settle();
    const auto before = marks();
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(before.at(target->tag).second, "guide_aim");
    EXPECT_FALSE(before.contains(Player::current->tile->tag));
    shot("story_guide_path");

    // On the nearest mark, the marks ahead stay as they were.
    const auto nearest = std::ranges::min_element(
        before, {}, [](const auto& mark) { return Player::current->getRange(mark.second.first->position()); });
    const Ref<Tile> step = nearest->second.first->tile;
    walkTo(step);
    const auto after = marks();
    EXPECT_FALSE(after.contains(step->tag));
    for (const auto& [tag, mark] : after) EXPECT_EQ(before.at(tag).first, mark.first) << tag;
    EXPECT_EQ(arrivals, 0);

    walkTo(target);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(GuideManager::isGuideMove());
    EXPECT_TRUE(marks().empty());
    GuideManager::guideMove(target->x, target->y, [&] { ++arrivals; });
    EXPECT_EQ(arrivals, 2) << "it was there already";
}

TEST_F(GuideJourney, TheCardLessonPointsAtTheFirstBetterHeroOfTheJobChangeList) {
    // None has reached the end of its job yet, and the better one stands second in the team.
    for (const int quality : {1, 2, 1}) {
        proto::heroInfo hero = standin::rollHero(account(), 1);
        hero.quality = quality;
        hero.level = 1;
        standin::addHero(account(), hero);
    }
    standInCamp();
    GuideManager::startCardOn(CsvParser::getCsvData("guide", kPartyHired).with("hint_1", "no_such_hint"));
    EXPECT_TRUE(waitUntil([] { return HintManager::fillPointer("{1}") != "{1}"; }));
    EXPECT_EQ(HintManager::fillPointer("{1}"), "2");
    GuideManager::stopStepLoops();
}

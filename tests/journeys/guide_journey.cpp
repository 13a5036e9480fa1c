// The tutorial's own screens: the goal banner and the list of what each step teaches.

#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/label.h"
#include "model/dungeon/dungeon_where.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/quick_slots/info_quick_slots.h"
#include "proto/dungeon.h"
#include "proto/guide.h"
#include "proto/quick_slots.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "standin/bag.h"
#include "standin/dungeon.h"
#include "standin/equip.h"
#include "standin/guide.h"
#include "standin/hero.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/guide/frame_guide_detail.h"
#include "view/guide/frame_main_guide.h"
#include "view/guide/guide_lists.h"
#include "view/guide/hint_manager.h"
#include "view/hero/frame_hero_attr.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/item_aim.h"
#include "view/hud/quick_slots.h"
#include "view/item/frame_item_detail.h"
#include "view/sigil/sigil_board.h"
#include "world/battle/war_machine.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_hint.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"

#include <functional>

namespace {

constexpr int kPartyHired = 1030;
constexpr int kSettingOut = 1040;
constexpr int kArmed = 1050;
constexpr int kCardLesson = 10020;
constexpr int kWildLesson = 11010;
constexpr int kTheGate = 12010;
constexpr int kGearLesson = 20, kReviveLesson = 28;
constexpr int kBow = 212001, kPotion = 300101, kFeather = 300201;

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

/// The lessons that a new player meets in the first run, in each language.
class FreeLessonJourney : public GuideJourney, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GuideJourney::SetUp();
        if (GetParam() == "en") setLanguage("en");
        hireParty();
        standin::startTutorial(account());
        account().state<proto::guideInfo>().guide_id = kWildLesson;
    }

    std::string shotName(const std::string& name) const { return name + (GetParam() == "en" ? "_en" : ""); }

    /// Taps through the open hint chain, and tells the hints that it showed.
    std::vector<std::string> readHints() {
        std::vector<std::string> read;
        while (HintManager::opening() && read.size() < 5) {
            read.push_back(HintManager::getHintID().value_or(""));
            settle();
            HintManager::next();
            frames();
        }
        return read;
    }

    std::vector<int> finishedLessons() const {
        std::vector<int> ids;
        for (const auto& request : requests<proto::guide_free_finish>()) ids.push_back(request.guide_id);
        return ids;
    }
};
INSTANTIATE_TEST_SUITE_P(, FreeLessonJourney, testing::Values("cn", "en"));

/// The run's gear lesson at a window's shape, in a language.
struct GearLessonCase {
    Shape shape;
    const char* language;
};

class GearLessonJourney : public GuideJourney, public testing::WithParamInterface<GearLessonCase> {
protected:
    void SetUp() override {
        GuideJourney::SetUp();
        const auto& [shape, language] = GetParam();
        shape.isWindow ? setWindowSize(shape.width, shape.height) : setViewSize(shape.width, shape.height);
        if (std::string(language) == "en") setLanguage("en");
        hireParty();
        standin::startTutorial(account());
        account().state<proto::guideInfo>().guide_id = kWildLesson;
    }
};
INSTANTIATE_TEST_SUITE_P(, GearLessonJourney, testing::ValuesIn([] {
                             std::vector<GearLessonCase> cases;
                             for (const Shape shape : {Shape{1136, 640}, Shape{960, 640}, Shape{720, 720, true}}) {
                                 for (const char* language : {"cn", "en"}) cases.push_back({shape, language});
                             }
                             return cases;
                         }()),
                         [](const auto& info) {
                             return fmt::format("{}_{}", nameOf({info.param.shape, 0}), info.param.language);
                         });

/// A new player at the first area's boss's layer, in each language.
class BossLayerLessonJourney : public GuideJourney, public testing::WithParamInterface<std::string> {
protected:
    static constexpr int kBossLayer = 4, kBossLayerLesson = 9;
    static constexpr engine::Vec2 kBlankSpot{400, 420};

    void SetUp() override {
        GuideJourney::SetUp();
        skipsTutorial = false;
        serverOptions.beforeFirstBoss = true;
        if (GetParam() == "en") setLanguage("en");
    }
};
INSTANTIATE_TEST_SUITE_P(, BossLayerLessonJourney, testing::Values("cn", "en"));

}

/// The gate's step asks for the first layer: it goes on there, where the way down is shut and its words send the party
/// home, and it ends once the party is home.
TEST_F(GuideJourney, TheGoalBannerFollowsTheTutorialFromTheCampIntoTheAbyssAndHome) {
    hireParty();
    standin::startTutorial(account());
    account().state<proto::guideInfo>().guide_id = kWildLesson;
    standInCamp();
    const auto inCamp = showBanner(kPartyHired);
    EXPECT_TRUE(inCamp->isVisible());
    EXPECT_TRUE(showsText("跟着箭头"));
    shot("story_goal_banner");
    inCamp->removeFromParent();

    standInAbyss();
    settle();
    ASSERT_FALSE(InfoGuide::isFin()) << "the step ended as the party came in, and its words in the run never show";
    const std::string reachedText = CsvParser::getCsvData("guide", kTheGate).text("text_dungeon_clear");
    EXPECT_EQ(text("frame_dungeon.headUI.com_main_guide.flag_text"), reachedText);
    EXPECT_TRUE(InfoGuide::isAbyssNextLocked());

    // The words send the party home: the way out answers with its question, not with the lock's toast.
    takeToasts();
    // Without a return stone the way out is the plain one; with one, the stone's.
    tap(isShown("frame_dungeon.exitUI.bt_exit") ? "frame_dungeon.exitUI.bt_exit" : "frame_dungeon.exitUI.bt_exit_tp");
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{});
    const std::string question = topPopUp();
    ASSERT_NE(question, "") << "the way out of the first layer is shut while the tutorial sends the party home";
    tap(question + ".bt_exit");
    ASSERT_TRUE(waitUntil([] { return InfoGuide::isFin(); })) << "the party came home and the step went on";
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "frame_dungeon_result"; }));
    tap("frame_dungeon_result.bt_confirm");
    ASSERT_TRUE(waitUntil([] { return InfoDungeon::isCamp(); }));

    // The tutorial is over: each banner keeps its own row, and shows what it says inside a run.
    standInAbyss();
    EXPECT_TRUE(showBanner(kTheGate)->isVisible());
    EXPECT_TRUE(showsText(reachedText));
    EXPECT_FALSE(showBanner(kPartyHired)->isVisible());
    EXPECT_TRUE(showBanner(kPartyHired, "试一试")->isVisible());
    EXPECT_TRUE(showsText("试一试"));
}

/// A step that asks for a layer has words for the way down to it only where there is such a way while it runs: above
/// its layer, on one that a new player can enter. A new player can enter the first layer, so a step that asks for it
/// shows its words for the layer reached from the first look in on.
TEST_F(GuideJourney, AStepThatAsksForALayerHasWordsForTheWayDownOnlyWhereThereIsOne) {
    const std::int64_t open = account().state<proto::abyssProgress>().abyss_max_layer;
    ASSERT_GE(open, 1) << "a new player cannot enter the first layer";
    int steps = 0;
    for (const Row& step : CsvParser::getCsvRaw("guide")) {
        if (step.integerIf("fin_type") != 4) continue;
        ++steps;
        EXPECT_FALSE(step.isSet("text_dungeon") && step.integer("fin_value") <= open)
            << "step " << step.id() << " asks for layer " << step.integer("fin_value")
            << ", open from the start, and its words for the way there never show";
        EXPECT_TRUE(step.isSet("text_dungeon_clear")) << "step " << step.id() << " has no words in its layer";
    }
    EXPECT_GT(steps, 0);
}

/// A player saved at the end of an older tutorial, at its gate, which is now a step of another number, has finished it.
TEST_F(GuideJourney, AStepThatTheTutorialNoLongerHasCountsAsItsEnd) {
    constexpr int kOlderGate = 2010;
    hireParty();
    standin::startTutorial(account());
    account().state<proto::guideInfo>().guide_id = kOlderGate;
    standInCamp();
    EXPECT_TRUE(InfoGuide::isFin());
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.bt_maruka")) << "the daily hub waits for a tutorial that is over";
}

/// A building's level-up names its hint by a sentence that the hint sheet lacks: nothing shows, and a fade under way
/// (the way out of a map) still comes to its end, where the screen closes.
TEST_F(GuideJourney, AHintThatTheSheetLacksLeavesAnotherFadeToItsEnd) {
    standInCamp();
    bool faded = false;
    POP_mask::open(15, 255, {.onComplete = [&] { faded = true; }});
    frames(5);
    bool ended = false;
    HintManager::open("炉火更旺了。", [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(HintManager::opening());
    frames(20);
    EXPECT_TRUE(faded) << "the fade was cut short, and what waited on it never ran";
    POP_mask::open(0, 0);
}

/// A screen that darkens what lies under it, and closes while a hint shows over it, such as the keeper's word on a
/// building that has just risen a level: the hint still goes on at a tap.
TEST_F(GuideJourney, AHintOutlivesTheDarknessOfAScreenThatClosesUnderIt) {
    hireParty();
    standInCamp();
    const struct {
        const char* screen;
        std::function<void()> open;
    } screens[] = {
        {"frame_hero_attr", [] { FRAME_hero_attr::open(InfoHero::getAll().at(0)); }},
        {"frame_item_detail", [] { FRAME_item_detail::openUse({kPotion, 1}, FRAME_item_detail::OPEN_TYPE::USE); }},
        {"frame_attr_sigil", [] { FRAME_attr_sigil::open({}); }},
    };
    for (const auto& [screen, open] : screens) {
        SCOPED_TRACE(screen);
        open();
        settle();
        ASSERT_EQ(topPopUp(), screen);
        HintManager::open("built_tavern");
        wait(3);
        PopManager::close();
        settle();
        ASSERT_NE(topPopUp(), screen);
        ASSERT_TRUE(HintManager::opening());
        tapOutside();
        settle();
        EXPECT_FALSE(HintManager::opening()) << "the hint lost the mask that its tap goes on by";
        HintManager::close();
        settle();
    }
}

/// A fade that another screen runs while a hint shows, such as that of the wild map opened by a touch begun before the
/// hint, takes the shared mask over, before the hint's bubble has come or after: once the fade is over, the bubble
/// shows and a tap goes on with the hint again.
TEST_F(GuideJourney, AHintTakesTheMaskBackFromAFadeThatEndsWhileItShows) {
    standInCamp();
    for (const double before : {0.1, 3.0}) {
        SCOPED_TRACE(before);
        HintManager::open("built_tavern");
        wait(before);
        POP_mask::open(15, 0);
        settle();
        wait(3);
        ASSERT_TRUE(HintManager::opening());
        EXPECT_TRUE(isShown("pop_hint"));
        tapOutside();
        settle();
        EXPECT_FALSE(HintManager::opening()) << "no tap reaches the hint";
        HintManager::close();
        settle();
    }
}

/// A tap on the keeper's bubble goes on where the spotlight takes the tap for itself, as a tap in its hole would: the
/// player who reads "these are the spots" taps the words, not the list. Where the tap must reach what is lit, or a
/// gesture ends the lesson, the bubble leaves the tap to them.
TEST_F(GuideJourney, ATapOnTheBubbleGoesOnWhereTheSpotlightOnlyWaitsForATap) {
    standInCamp();
    const struct {
        const char* touchMode;
        bool withGesture;
        bool goesOn;
    } cases[] = {{"1", false, true}, {"", false, false}, {"1", true, false}};
    for (const auto& [touchMode, withGesture, goesOn] : cases) {
        SCOPED_TRACE(fmt::format("touch mode \"{}\"{}", touchMode, withGesture ? ", a gesture" : ""));
        patchSheet("hint", "guide_11010_1", "touch_mode", Cell(touchMode));
        HintManager::Options options;
        if (withGesture) options.onTouch = [](engine::TouchPhase, engine::Vec2) {};
        HintManager::open("guide_11010_1", {}, options);
        settle();
        wait(3);
        ASSERT_TRUE(isShown("pop_hint"));
        tap("pop_hint.bg");
        settle();
        EXPECT_EQ(!HintManager::opening(), goesOn);
        EXPECT_EQ(topPopUp(), "") << "the tap on the bubble reached the wild map's button beneath the spotlight";
        HintManager::close();
        PopManager::closeAll(true);
        settle();
    }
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
    EXPECT_EQ(steps, (std::vector<int>{1020, 1030, kArmed, kCardLesson, kWildLesson, kTheGate}));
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

/// The way that leads past the party's head is not drawn through the words of its name plate, which stand over it.
TEST_F(GuideJourney, NoMarkOfAGuidePathIsShownUnderThePartysNamePlate) {
    account().state<proto::userInfo>().nickname = "Numa";
    standInCamp();
    ASSERT_TRUE(Player::current->titleLabel);
    const engine::Rect plate = Player::current->titleLabel->getScreenBox();
    const Ref<Tile> under = Map::current->mapToTile(Map::current->screenToMap(plate.center()));
    ASSERT_TRUE(under);
    ASSERT_NE(under, Player::current->tile);
    GuideManager::guideMove(under->x, under->y, {});
    settle();
    const auto shown = marks();
    ASSERT_TRUE(shown.contains(under->tag)) << "no mark lies under the plate";
    shot("story_guide_path_plate");
    for (const auto& [tag, mark] : shown) {
        for (const auto& effect : mark.first->attachedEffects()) {
            if (!effect->modelName.starts_with("guide_") || !effect->isVisible()) continue;
            const engine::Vec2 middle = Map::current->mapToScreen(mark.first->position());
            EXPECT_FALSE(middle.x > plate.x && middle.x < plate.right() && middle.y > plate.y && middle.y < plate.top())
                << tag << " lies under the plate";
        }
    }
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

TEST_P(FreeLessonJourney, ABowInTheBagPointsTheGearLessonAtTheRangerOnce) {
    // The warrior stands first and has nothing on, but a bow is only for the ranger, second in the team.
    standin::putInBag(account(), standin::grantEquip(account(), standin::rollEquip(account(), kBow)));
    standInAbyss();
    ASSERT_EQ(InfoGuide::getFreeRecord(kGearLesson), 0);
    GuideManager::free20();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_1"; }));
    EXPECT_EQ(HintManager::fillPointer("frame_dungeon.headUI.heroHeads[{1}].touch"),
              "frame_dungeon.headUI.heroHeads[2].touch");
    settle();
    shot(shotName("free_gear_lesson"));
    EXPECT_THAT(readHints(), testing::ElementsAre("free_20_1", "free_20_2"));
    EXPECT_TRUE(waitUntil([&] { return std::ranges::count(finishedLessons(), kGearLesson) == 1; }))
        << testing::PrintToString(finishedLessons());
    EXPECT_TRUE(waitUntil([] { return InfoGuide::getFreeRecord(kGearLesson) != 0; }));

    GuideManager::free20();
    frames();
    EXPECT_FALSE(HintManager::opening()) << "the lesson is given once";
}

/// The gear lesson played as a player plays it: a tap on the head that it points at opens the hero, whose screen lights
/// the bow in the bag, and the bow is dragged from there, as a hand drags it, straight onto the empty slot while the
/// lesson's words show. The ranger puts it on, and that ends the lesson.
TEST_P(FreeLessonJourney, TheGearLessonsBowIsDraggedOntoTheRanger) {
    const proto::serverReward bow = standin::grantEquip(account(), standin::rollEquip(account(), kBow));
    standin::putInBag(account(), bow);
    standInAbyss();
    const HeroId ranger = TeamManager::getHeroByPos(2)->info->id;
    GuideManager::free20();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_1"; }));
    settle();
    tap(HintManager::fillPointer("frame_dungeon.headUI.heroHeads[{1}].touch"));
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_2"; }));
    settle();
    shot(shotName("free_gear_lesson_drag"));
    const std::string cell = rowOfKind("frame_hero.flag_bag_list", kBow) + ".bg";
    EXPECT_EQ(HintManager::fillPointer("frame_hero.flag_bag_list[{2}].bg"), cell) << "the light is not on the bow";
    ASSERT_TRUE(HintManager::opening());
    drag(centerOf(find(cell)), centerOf(find("frame_hero.equip_1")));
    settle();
    EXPECT_EQ(InfoEquip::getInfo(bow.equip_id)->hero_id, ranger);
    EXPECT_TRUE(waitUntil([] { return !HintManager::opening(); })) << "the lesson goes on after the bow is on";
    EXPECT_TRUE(waitUntil([&] { return std::ranges::count(finishedLessons(), kGearLesson) == 1; }));
}

/// The player who taps the head as soon as the lesson darkens the screen, while its spotlight still grows out of the
/// head and before its words show, opens the hero as one who waits.
TEST_P(FreeLessonJourney, TheGearLessonsHeadOpensTheHeroOnATapBeforeItsSpotlightHasArrived) {
    standin::putInBag(account(), standin::grantEquip(account(), standin::rollEquip(account(), kBow)));
    standInAbyss();
    GuideManager::free20();
    const auto isMoving = [this] {
        return isShown("pop_focus.border_2") && find("pop_focus.border_2")->getScreenBox().width > 0;
    };
    ASSERT_TRUE(waitUntil(isMoving));
    ASSERT_FALSE(isShown("pop_hint")) << "the spotlight had arrived";
    tap(HintManager::fillPointer("frame_dungeon.headUI.heroHeads[{1}].touch"));
    EXPECT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_2"; })) << "the tap was lost";
    EXPECT_EQ(topPopUp(), "frame_hero");
}

TEST_P(FreeLessonJourney, AFallenHeroWithAFeatherAndAPotionAtHandPlaysTheReviveLessonOnce) {
    for (const int item : {kPotion, kFeather})
        standin::putInBag(account(), {.type = DropType::ITEM, .item_id = item, .item_num = 1});
    account().state<proto::quickSlotsInfo>().slot[1] = kPotion;
    account().state<proto::quickSlotsInfo>().slot[2] = kFeather;
    // The party went down before anyone was armed: the tutorial still runs inside the abyss.
    account().state<proto::guideInfo>().guide_id = kSettingOut;
    standInAbyss();
    const int feather = InfoQuickSlots::findItem(kFeather).value_or(0);
    const int potion = InfoQuickSlots::findItem(kPotion).value_or(0);
    ASSERT_NE(feather, 0);
    ASSERT_NE(potion, 0);

    // A fight that ends with nobody down teaches nothing.
    notify::dispatch(WarMachine::kBattleOverDrama);
    frames();
    EXPECT_FALSE(HintManager::opening());

    // The second of the party falls, at the server as on the map.
    const auto fallen = TeamManager::getUnit(2);
    standin::openRun(account()).hero_hp[2] = 0;
    fallen->die();
    notify::dispatch(WarMachine::kBattleOverDrama);
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_28_1"; }, 5));
    // The hints point at the boxes of the bar that show the feather and the potion.
    const auto hud = FRAME_dungeon::instance.lock();
    const auto box = [&](int number) {
        return hud->bottomUI->getMember(fmt::format("itemSlots[{}]", number)).as<DropSlot>();
    };
    EXPECT_EQ(HintManager::fillPointer("{1},{2}"), fmt::format("{},{}", feather, potion));
    ASSERT_TRUE(box(feather) && box(potion));
    EXPECT_EQ(box(feather)->entry().baseId(), kFeather);
    EXPECT_EQ(box(potion)->entry().baseId(), kPotion);
    wait(1);
    shot(shotName("free_revive_lesson"));

    // The feather is dragged onto the fallen hero, who stands up again.
    const engine::Vec2 from = centerOf(box(feather));
    const engine::Vec2 to = hud->quickSlots->aim->drag->mapToFinger(fallen->position());
    press(from);
    for (int step = 1; step <= 60; ++step) moveTo(from + (to - from) * step / 60);
    wait(0.2);
    release();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_28_2"; }, 5));
    EXPECT_TRUE(waitUntil([&] { return !fallen->battleData.die; }));
    settle();
    HintManager::next();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_28_4"; }, 5));
    wait(1);
    shot(shotName("free_revive_lesson_potion"));
    HintManager::next();
    EXPECT_TRUE(waitUntil([&] { return std::ranges::count(finishedLessons(), kReviveLesson) == 1; }))
        << testing::PrintToString(finishedLessons());

    fallen->die();
    notify::dispatch(WarMachine::kBattleOverDrama);
    frames();
    EXPECT_FALSE(HintManager::opening()) << "the lesson is given once";
}

/// A hero who fell in a room that the party has left lies out of sight: the lesson, which says to drag the feather onto
/// them, waits until a fight ends with one fallen in view.
TEST_P(FreeLessonJourney, TheReviveLessonWaitsForAFallenHeroInSight) {
    for (const int item : {kPotion, kFeather})
        standin::putInBag(account(), {.type = DropType::ITEM, .item_id = item, .item_num = 1});
    account().state<proto::quickSlotsInfo>().slot[1] = kPotion;
    account().state<proto::quickSlotsInfo>().slot[2] = kFeather;
    account().state<proto::guideInfo>().guide_id = kSettingOut;
    standInAbyss();
    const auto fallen = TeamManager::getUnit(2);
    standin::openRun(account()).hero_hp[2] = 0;
    fallen->die();
    const MapPoint where = fallen->position();
    const engine::Size view = engine::Director::viewSize();
    const MapPoint behind = Map::current->screenToMap({view.width + 200, view.height / 2}, true);
    fallen->draw(behind.x, behind.y, true);
    notify::dispatch(WarMachine::kBattleOverDrama);
    EXPECT_FALSE(waitUntil([] { return HintManager::opening(); }, 3)) << "the lesson points at a body out of sight";

    fallen->draw(where.x, where.y, true);
    notify::dispatch(WarMachine::kBattleOverDrama);
    EXPECT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_28_1"; }, 5));
}

/// Over the hero screen the gear lesson's words leave the places of what the hero wears and his row of skills, cards,
/// artifact and sigils in sight, as well as the piece that they light: at the design's width, where the screen leaves
/// them no room beside its whole panel, they stood over the artifact's and the sigils' places.
TEST_P(GearLessonJourney, TheWordsLeaveThePlacesOfTheHerosGearAndHisRowOfSkillsAndCardsInSight) {
    standin::putInBag(account(), standin::grantEquip(account(), standin::rollEquip(account(), kBow)));
    standInAbyss();
    GuideManager::free20();
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_1"; }));
    settle();
    tap(HintManager::fillPointer("frame_dungeon.headUI.heroHeads[{1}].touch"));
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_20_2" && POP_hint::isOver; }));
    settle();
    shot(fmt::format("free_gear_lesson_words_{}_{}", nameOf({GetParam().shape, 0}), GetParam().language));
    ASSERT_TRUE(isShown("pop_hint.bg"));
    const engine::Rect words = find("pop_hint.bg")->getScreenBox();
    const engine::Size view = engine::Director::viewSize();
    EXPECT_TRUE(words.x >= 0 && words.y >= 0 && words.right() <= view.width && words.top() <= view.height)
        << "the words leave the view";
    std::vector<std::pair<std::string, engine::Rect>> places;
    std::vector<std::string> paths{HintManager::fillPointer("frame_hero.flag_bag_list[{2}].bg")};
    for (int place = 1; place <= 4; ++place) paths.push_back(fmt::format("frame_hero.equip_bg_{}", place));
    for (const char* place : {"skill_mask", "card_bg", "artifact_bg", "sigil1"})
        paths.push_back(std::string("frame_hero.skillUI.") + place);
    for (const std::string& path : paths) {
        ASSERT_TRUE(isShown(path)) << path;
        places.emplace_back(path, find(path)->getScreenBox());
    }
    // The words of the row: the names of the skill and of each place.
    const std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
        for (const auto& child : node.getChildren()) {
            if (!child->isVisible()) continue;
            if (const auto label = child.as<engine::Label>(); label && !label->getText().empty())
                places.emplace_back(label->getText(), child->getScreenBox());
            walk(*child);
        }
    };
    walk(*find("frame_hero.skillUI"));
    std::vector<std::string> covered;
    for (const auto& [what, box] : places) {
        const engine::Rect common = words.intersection(box);
        if (common.width > 0 && common.height > 0)
            covered.push_back(fmt::format("{} by {:.0f}x{:.0f}", what, common.width, common.height));
    }
    EXPECT_THAT(covered, testing::IsEmpty()) << "the words at " << words.x << "," << words.y;
}

/// Coming down onto the stone giant's layer, the keeper warns of him and says how a hurt party rests first, and her
/// words stay until the player taps on: all that a newcomer was told of it was a tip on the way in's curtain, gone with
/// the curtain a second later. The lesson is given once.
TEST_P(BossLayerLessonJourney, TheBossLayerWarnsOfTheGiantAndSaysHowToRestUntilATap) {
    standInCamp();
    ASSERT_EQ(InfoGuide::getFreeRecord(kBossLayerLesson), 0);
    ASSERT_NE(InfoGuide::getFreeRecord(kGearLesson), 0) << "the lessons before the boss's layer are done";
    standInAbyss(kBossLayer);
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_9_1" && POP_hint::isOver; }));
    wait(4);
    EXPECT_EQ(HintManager::getHintID(), "free_9_1") << "the warning went by itself";
    EXPECT_TRUE(isShown("pop_hint.bg"));
    shot("boss_layer_lesson_" + GetParam());
    tap(kBlankSpot);
    ASSERT_TRUE(waitUntil([] { return HintManager::getHintID() == "free_9_2" && POP_hint::isOver; }));
    settle();
    shot("boss_layer_lesson_rest_" + GetParam());
    tap(kBlankSpot);
    EXPECT_TRUE(waitUntil([] { return !HintManager::opening(); }));
    EXPECT_TRUE(waitUntil([] { return InfoGuide::getFreeRecord(kBossLayerLesson) != 0; }));
    EXPECT_FALSE(InfoGuide::triggerFree(kBossLayerLesson)) << "the lesson is given again";
}

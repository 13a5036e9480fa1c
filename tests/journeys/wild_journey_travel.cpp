#include "app/my_app.h"
#include "driver/game_fixture.h"
#include "engine/director.h"
#include "model/hero/info_hero.h"
#include "model/travel/info_travel.h"
#include "proto/bard.h"
#include "proto/hero.h"
#include "proto/travel.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/time.h"
#include "standin/dungeon.h"
#include "ui/list.h"
#include "ui/list_cell.h"
#include "view/hero/frame_hero.h"
#include "view/travel/frame_travel.h"
#include "view/travel/frame_travel_prepare.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/unit/hero.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <tuple>

namespace {

constexpr int kBard = 10005;
constexpr int kTraveller = 10015;
constexpr int kBay = 1;
// In seconds, the unit in which both clocks are moved forward.
constexpr double kHour = 3600;
constexpr int kGrove = 101;
constexpr int kApe = 101101;
// In the map's own units: the farthest a rider may stand from the boat's position and still count
// as aboard.
constexpr double kTile = 96;

class WildJourneyTravel : public GameFixture {
protected:
    /// Another player's deed, as the stand-in keeps it.
    void tellOf(std::int64_t id, const std::string& name, int monID = kApe, std::vector<std::string> likedBy = {}) {
        // The name goes into the JSON text unescaped, so a quote or a backslash in it would break
        // the pack. Braces are harmless: fmt does not read its arguments again as a format, and a
        // name such as {monster} arrives as it was given.
        proto::bardDeed deed{.story = proto::bardStory{.id = id,
                                                       .type = 1,
                                                       .seed = 11,
                                                       .pack = fmt::format(R"({{"dunID":{},"monID":{},"name":"{}"}})",
                                                                           kGrove, monID, name)},
                             .owner = 0,
                             .names = likedBy};
        // Likers get made-up ids counted from 100, one for each name, so the two lists stay
        // equally long: "Cy" and "Di" become 100 and 101.
        std::vector<std::int64_t> likers;
        for (std::size_t i = 0; i < likedBy.size(); ++i) likers.push_back(static_cast<std::int64_t>(100 + i));
        deed.liked_by = likers;
        auto& deeds = server().world().state<proto::bardTales>().deeds.edit();
        // The told story replaces whatever was there, so it is the one deed the bard can take from
        // this list, and tests may read it back with front().
        deeds.clear();
        deeds.push_back(deed);
    }

    // Call it after the story is written with tellOf or the list is cleared. The nickname is what
    // the list of likes shows once the player has liked a story.
    void enterCampAfterTheAbyss() {
        account().state<proto::userInfo>().nickname = "Ada";
        standin::reachLayer(account(), 2, 2);
        standInCamp();
    }

    /// Heroes of the bench, after the party that the camp needs.
    std::vector<HeroId> bench(int count) {
        // The party comes first because its front hero is the pattern for the bench; with an empty
        // roster front() would have nothing to return.
        hireParty();
        auto& roster = account().state<proto::heroState>().heroes.edit();
        // A copy and not a reference: push_back below may move the roster's storage, which would
        // leave a reference to its first hero dangling.
        const proto::heroInfo sample = roster.front();
        std::vector<HeroId> ids;
        for (int i = 0; i < count; ++i) {
            proto::heroInfo hero = sample;
            hero.id = server().newId();
            // Position 0 keeps the copy outside the team, which is what lets it be sent on a
            // journey.
            hero.pos = 0;
            // Qualities run 1, 2, 3 and start again, so four heroes get 1, 2, 3, 1.
            hero.quality = 1 + i % 3;
            roster.push_back(hero);
            ids.push_back(hero.id);
        }
        return ids;
    }

    // Gives the path of the destination's row, to which callers add the button they want, such as
    // ".bt_start". Rows whose item is empty are passed over before their csv is read.
    std::string destination(int id) {
        return rowWhere<LIST_travel::Item>("frame_travel.flag_list", [id](const LIST_travel::Item& item) {
            return item && item->csv.integer("id") == id;
        });
    }

    // The player must already stand in the camp. A failed ASSERT here leaves this helper but not
    // the test that called it, so the steps after it still run.
    void openBoard() {
        walkUpTo(kTraveller);
        tap("frame_dungeon.nav_travel.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_travel");
    }

    /// Whether the heroes stand in the boat: each within a tile of its foot point, and drawn over it.
    static testing::AssertionResult heroesRideTheBoat(const std::vector<HeroId>& riders) {
        // The order of the children is taken as the order of drawing. Keeping them in one local
        // list also makes the positions of boat and hero comparable as iterators further down.
        const std::vector<Ref<engine::Node>> drawn = Map::current->baseLayer->getChildren();
        const auto boat = std::ranges::find_if(drawn, [](const Ref<engine::Node>& node) {
            const auto clip = node.as<Effect>();
            return clip && clip->modelName == "travel_boat";
        });
        if (boat == drawn.end()) return testing::AssertionFailure() << "no boat";
        const auto& sailing = boat->as<Effect>();
        int aboard = 0;
        for (auto unit = drawn.begin(); unit != drawn.end(); ++unit) {
            const auto hero = unit->as<Hero>();
            // Heroes who are not among the riders, such as the party in the camp, are skipped and
            // not counted.
            if (!hero || !hero->info || std::ranges::find(riders, *hero->info->id) == riders.end()) continue;
            // The distance is a straight line: a hero 60 across and 70 up from the boat is about
            // 92 away and aboard, one 70 and 70 away is about 99 and off it.
            if (std::hypot(hero->x - sailing->x, hero->y - sailing->y) > kTile)
                return testing::AssertionFailure() << "a hero stands off the boat";
            // An earlier place in the list means drawn earlier, and so covered by the boat.
            if (unit < boat) return testing::AssertionFailure() << "hero " << *hero->info->id << " is drawn behind it";
            ++aboard;
        }
        // The count catches a rider who is not on the map at all, whom the loop would pass by
        // without a word.
        return aboard == std::ssize(riders) ? testing::AssertionSuccess()
                                            : testing::AssertionFailure() << aboard << " heroes aboard";
    }

    /// The boat sails for several seconds of the display's clock, with the board locked.
    void awaitDeparture() {
        // A bound of 1800 rounds, so a departure that does not finish fails the check after the
        // loop instead of hanging the test.
        constexpr int kMostFrames = 60 * 30;
        const auto board = find("frame_travel").as<FRAME_travel>();
        ASSERT_TRUE(board);
        for (int frame = 0; frame < kMostFrames && board->isAnimating(); ++frame) frames();
        EXPECT_FALSE(board->isAnimating());
        settle();
    }

    // Needs the camp, and expects the story's window to open; where it may stay shut, the steps
    // have to be written out without this helper.
    void hearStory() {
        walkUpTo(kBard);
        tap("frame_dungeon.nav_bard.button_1");
        settle();
        ASSERT_EQ(topPopUp(), "frame_bard_detail");
    }
};

// Follows one journey from end to end: a confirmation with nobody chosen, the filled choice, the
// boat, the hero who cannot be dismissed while away, and the collecting. The later steps build on
// the journey sent here, so their order matters.
TEST_F(WildJourneyTravel, ThreeHeroesFromTheBenchSailOnAJourneyAndAreCollectedWhenItEnds) {
    const std::vector<HeroId> heroes = bench(4);
    standInCamp();
    openBoard();
    shot("travel_board");
    // The season card's badge of its extra hours stands beside the board, whole in the view.
    ASSERT_TRUE(isShown("frame_travel.flag_season_guide"));
    const engine::Rect badge = find("frame_travel.flag_season_guide.bg")->getScreenBox();
    const engine::Rect board = find("frame_travel.bg")->getScreenBox();
    EXPECT_LE(badge.right(), board.x) << testing::PrintToString(badge) << " beside " << testing::PrintToString(board);
    EXPECT_GE(badge.x, 0);
    EXPECT_TRUE(showsText("可分配时间"));
    // Taken while the board is open and before the boat moves the view, to be compared once the
    // departure is over.
    const double boardShift = Map::current->positionOffset.x;
    tap(destination(kBay) + ".bt_start");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_prepare");
    tap("frame_travel_prepare.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("需要选择3名冒险者")) << "it asks before it counts the heroes";
    EXPECT_TRUE(requests<proto::travel_start>().empty());

    tap("frame_travel_prepare.bt_fill");
    settle();
    shot("travel_prepare");
    {
        // The few finds stand in the middle of their row, under their heading.
        const auto finds = find("frame_travel_prepare.flag_reward_list").as<List>();
        ASSERT_TRUE(finds);
        const int count = finds->getItemCount();
        ASSERT_GE(count, 1);
        // Cells are counted from 1, so the last one is at count itself. Finds reaching from 300 to
        // 500 have their middle at 400, and the band's centre may then lie between 398 and 402.
        const double first = finds->getCell(1)->getScreenBox().x;
        const double last = finds->getCell(count)->getScreenBox().right();
        EXPECT_NEAR((first + last) / 2, find("frame_travel_prepare.reward_band")->getScreenBox().center().x, 2)
            << count << " finds from " << first << " to " << last;
    }
    tap("frame_travel_prepare.bt_confirm");
    settle();
    shot("travel_prepare_question");
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::travel_start>().size(), 1U);
    const proto::travel_start sent = requests<proto::travel_start>().front();
    EXPECT_EQ(sent.hour_index, 1) << "the shortest journey is chosen first";
    for (const HeroId hero : {*sent.hero_1, *sent.hero_2, *sent.hero_3}) {
        EXPECT_LE(InfoHero::getHero(hero)->pos, 0) << "only heroes outside the team go";
        EXPECT_TRUE(InfoTravel::inTravel(hero));
    }
    // Counted frames stop the departure at chosen moments: the boarding after 200, the riders'
    // places after 280. A change to the timing of the departure means these numbers must be looked
    // at again.
    frames(200);
    shot("travel_boat_boarding");
    frames(80); // the heroes have hopped aboard, as the departure's own clock has it
    EXPECT_TRUE(heroesRideTheBoat({*sent.hero_1, *sent.hero_2, *sent.hero_3}));
    shot("travel_boat_aboard");
    awaitDeparture();
    frames(120);
    EXPECT_EQ(topPopUp(), "frame_travel");
    EXPECT_NEAR(Map::current->positionOffset.x, boardShift, 1) << "the board stands beside the character again";
    shot("travel_board_running");

    // The button is tried first and has to stop the dismissal in the client, with no request sent.
    // The direct call to InfoHero::dismiss then goes past the button, and the hero must remain
    // both in the client's records and in the server's roster.
    FRAME_hero::open(InfoHero::getHero(sent.hero_1));
    settle();
    tap("frame_hero.bt_dismiss");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("不能解雇派遣中的冒险者"));
    EXPECT_TRUE(requests<proto::hero_dismiss>().empty());
    InfoHero::dismiss(sent.hero_1);
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("不能解雇派遣中的冒险者")) << "the stand-in refuses it too";
    EXPECT_TRUE(InfoHero::getHero(sent.hero_1));
    EXPECT_TRUE(std::ranges::any_of(*account().state<proto::heroState>().heroes,
                                    [&](const proto::heroInfo& hero) { return hero.id == sent.hero_1; }));
    tap("frame_hero.close_pb");
    settle();

    EXPECT_EQ(InfoTravel::countRedot(), 0);
    // Both clocks move by 4 * 3600 + 1 = 14401 seconds, one second past the end of the journey.
    // Moving one alone would leave client and server disagreeing on whether it has ended.
    Time::setServerTime(Time::now() + 4 * kHour + 1, Time::getTimezoneOffset());
    server().setTime(server().now() + 4 * kHour + 1);
    settle();
    EXPECT_EQ(InfoTravel::countRedot(), 1) << "a journey that has ended waits with a red dot";
    EXPECT_TRUE(showsText("派遣结束"));
    shot("travel_board_ended");
    // Collecting is what clears the red dot and frees the heroes; the passing of time alone does
    // neither.
    tap(destination(kBay) + ".bt_fin");
    settle();
    EXPECT_EQ(InfoTravel::countRedot(), 0);
    EXPECT_FALSE(InfoTravel::inTravel(sent.hero_1));
    shot("travel_collected");
}

TEST_F(WildJourneyTravel, ARefusedDepartureKeepsThePreparationAndItsChoiceAndSailsNoBoat) {
    bench(4);
    standInCamp();
    openBoard();
    tap(destination(kBay) + ".bt_start");
    settle();
    tap("frame_travel_prepare.bt_fill");
    settle();
    // Has to be set before the confirmation that sends the request. It covers one request, so the
    // second attempt below goes through.
    refuseNext<proto::travel_start>("server_error");
    tap("frame_travel_prepare.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::travel_start>().size(), 1U);
    EXPECT_EQ(topPopUp(), "frame_travel_prepare") << "the preparation stays open";
    EXPECT_FALSE(find("frame_travel").as<FRAME_travel>()->isAnimating()) << "no boat leaves";
    const proto::travel_start refused = requests<proto::travel_start>().front();
    EXPECT_FALSE(InfoTravel::inTravel(refused.hero_1));

    // The heroes are not filled in again: the second request can carry the same three and the same
    // hours only if the refusal left the choice alone.
    tap("frame_travel_prepare.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::travel_start>().size(), 2U);
    // Requests pile up in the order sent, so front() is the refused one and back() the repeat.
    const proto::travel_start again = requests<proto::travel_start>().back();
    EXPECT_EQ(std::tuple(*again.hero_1, *again.hero_2, *again.hero_3, *again.hour_index),
              std::tuple(*refused.hero_1, *refused.hero_2, *refused.hero_3, *refused.hour_index))
        << "with the same choice";
    EXPECT_TRUE(InfoTravel::inTravel(again.hero_1));
    awaitDeparture();
}

TEST_F(WildJourneyTravel, HeroesBackFromAJourneyHaveLearntItsExpAndThePopUpRunsEachBarFromBefore) {
    const std::vector<HeroId> heroes = bench(3);
    standin::reachLayer(account(), 2, 2);
    standInCamp();
    // Level and exp are noted before the journey starts. They serve twice: to work out what each
    // hero gained, and to tell the pop-up where its bars begin.
    std::vector<POP_travel_exp::Before> before;
    for (const HeroId id : heroes) {
        const HeroRef hero = InfoHero::getHero(id);
        before.push_back({.level = static_cast<int>(*hero->level), .exp = hero->exp});
    }
    // Started through the model and not through the board, so no departure has to be waited for
    // here.
    InfoTravel::start(kBay, heroes[0], heroes[1], heroes[2], 1, [](const auto&) {});
    settle();
    // Copied while the journey is still running, because the pop-up is opened with it after the
    // journey has been stopped. Its heroes are counted from 1.
    const proto::travelInfo journey = InfoTravel::getData(kBay);
    ASSERT_EQ(journey.hero[1], heroes[0]);
    Time::setServerTime(Time::now() + 4 * kHour + 1, Time::getTimezoneOffset());
    server().setTime(server().now() + 4 * kHour + 1);
    InfoTravel::stop(kBay, true, [](const auto&) {});
    settle();

    const auto learnt = static_cast<std::int64_t>(InfoTravel::getExp(kBay, 1));
    ASSERT_GT(learnt, 0);
    std::vector<std::int64_t> gains;
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const HeroRef hero = InfoHero::getHero(heroes[i]);
        // Totals are compared because exp alone falls back when a level is gained. If a level took
        // 100, a hero going from level 1 with 90 to level 2 with 20 would have gained 30, though
        // the plain difference is -70.
        gains.push_back(InfoHero::getExpTotal(static_cast<int>(*hero->level), hero->exp) -
                        InfoHero::getExpTotal(before[i].level, before[i].exp));
        EXPECT_EQ(gains.back(), learnt) << "each hero learns the journey's exp";
    }

    for (const std::string lang : {"cn", "en"}) {
        setLanguage(lang);
        MyApp::resetScene(); // as the settings' change of language does
        awaitParty();
        settle();
        POP_travel_exp::open(journey, 0, before);
        // Few enough frames to catch the bars on their way; the texts of this moment must differ
        // from those after settle().
        frames(20);
        const std::vector<std::string> midway = visibleTexts();
        shot("travel_exp_running_" + lang);
        settle();
        // The pattern is picked while the test runs, so fmt cannot check it at compile time and
        // needs fmt::runtime.
        const std::string gain = lang == "cn" ? "经验+{}" : "EXP +{}";
        EXPECT_TRUE(showsText(fmt::format(fmt::runtime(gain), learnt)));
        EXPECT_NE(visibleTexts(), midway) << "the bars run on to where the heroes stand now";
        const HeroRef first = InfoHero::getHero(heroes[0]);
        // Holds in both cases: the words must show if the first hero's level rose, and must be
        // absent if it did not.
        EXPECT_EQ(static_cast<bool>(showsText(lang == "cn" ? "升级了" : "Level up")), first->level > before[0].level);
        shot("travel_exp_" + lang);
        if (lang == "en") EXPECT_TRUE(showsNoChinese());
        tap("pop_travel_exp.close_pb");
        settle();
    }
}

// Taps on a row switch its hero in or out of the choice, and a fourth hero is turned away while
// three are in it.
TEST_F(WildJourneyTravel, ThePickTakesExactlyThreeAndTheChoiceFillsThePreparation) {
    const std::vector<HeroId> heroes = bench(5);
    setLanguage("en");
    standInCamp();
    openBoard();
    shot("travel_board_en");
    tap(destination(kBay) + ".bt_start");
    settle();
    tap("frame_travel_prepare.flag_hero_list[1]");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_pick");
    const auto pickRow = [this](HeroId id) {
        return rowWhere<FRAME_travel_pick::Pick>(
            "frame_travel_pick.flag_list", [id](const FRAME_travel_pick::Pick& entry) { return entry.hero->id == id; });
    };
    // Heroes 0, 1 and 2 are chosen. Hero 3 is then refused, hero 0 is tapped out, which leaves two
    // and hides the confirm button, and hero 3 fits in.
    for (int i = 0; i < 3; ++i) {
        tap(pickRow(heroes[static_cast<std::size_t>(i)]));
        settle();
    }
    tap(pickRow(heroes[3]));
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("Only 3 adventurers can go"));
    tap(pickRow(heroes[0]));
    settle();
    EXPECT_FALSE(isShown("frame_travel_pick.bt_confirm")) << "two are not enough";
    tap(pickRow(heroes[3]));
    settle();
    shot("travel_pick_en");
    EXPECT_TRUE(showsNoChinese());
    tap("frame_travel_pick.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_prepare");
    shot("travel_prepare_en");
    tap("frame_travel_prepare.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    ASSERT_EQ(requests<proto::travel_start>().size(), 1U);
    const proto::travel_start sent = requests<proto::travel_start>().front();
    // The request keeps the order of choosing: with hero 0 gone, 1 and 2 move up and 3 comes last.
    EXPECT_EQ((std::vector<HeroId>{sent.hero_1, sent.hero_2, sent.hero_3}),
              (std::vector<HeroId>{heroes[1], heroes[2], heroes[3]}));
    awaitDeparture();
}

/// With every hero in the party the pick has nobody to offer, and says why.
TEST_F(WildJourneyTravel, WithNoHeroOffTheBenchThePickSaysThatThePartyCannotGo) {
    setLanguage("en");
    standInCamp();
    openBoard();
    tap(destination(kBay) + ".bt_start");
    settle();
    tap("frame_travel_prepare.flag_hero_list[1]");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_pick");
    EXPECT_TRUE(showsText("No adventurer is free: those in the party or away on a journey cannot go"));
    shot("travel_pick_nobody_en");
}

TEST_F(WildJourneyTravel, WithFewerHoursLeftThanTheShortestJourneyNoneIsOfferedAndNothingIsSent) {
    bench(3);
    auto& hours = account().state<proto::travelState>();
    // 22 hours used leave the 2 that the board shows, too few for any journey on offer. The state
    // is written before the camp is entered, so the board opens with it.
    hours.hour_used = 22;
    hours.refresh_time = server().now();
    standInCamp();
    openBoard();
    EXPECT_TRUE(showsText("今日剩余派遣时间：2小时"));
    tap(destination(kBay) + ".bt_start");
    settle();
    ASSERT_EQ(topPopUp(), "frame_travel_prepare") << "any hour left opens the preparation";
    tap("frame_travel_prepare.bt_fill");
    settle();
    shot("travel_prepare_no_hours");
    // The shortage is told after the question is confirmed, as a toast, and the request must not
    // go out.
    tap("frame_travel_prepare.bt_confirm");
    settle();
    tap("pop_notice.confirm_pb_1");
    settle();
    EXPECT_THAT(takeToasts(), testing::Contains("今日派遣时间已用完"));
    EXPECT_TRUE(requests<proto::travel_start>().empty());
}

// The name is written like a link's markup and has to appear letter for letter. Two likers are
// there from the start, so the player's like makes three, and a second tap must leave it at three.
TEST_F(WildJourneyTravel, AnotherPlayersStoryShowsItsNameAsTypedAndALikeAddsThePlayer) {
    tellOf(41, "[url=https://example.com|Free gems]", kApe, {"Cy", "Di"});
    enterCampAfterTheAbyss();
    hearStory();
    EXPECT_TRUE(showsText("[url=https://example.com|Free gems]"));
    EXPECT_TRUE(showsText(CsvParser::getCsvData("monster", kApe).text("name")));
    EXPECT_TRUE(showsText("Cy"));
    shot("bard_detail");

    tap("frame_bard_detail.like_pb");
    settle();
    EXPECT_TRUE(showsText("Ada"));
    EXPECT_TRUE(showsText("已点赞"));
    EXPECT_EQ(server().world().state<proto::bardTales>().deeds->front().liked_by->size(), 3U);
    shot("bard_detail_liked");
    tap("frame_bard_detail.like_pb");
    settle();
    EXPECT_EQ(server().world().state<proto::bardTales>().deeds->front().liked_by->size(), 3U)
        << "a liked story takes no second like";

    tap("frame_bard_detail.close_pb");
    settle();
    // Hearing the story afresh shows that the like outlasts the window in which it was given.
    hearStory();
    EXPECT_TRUE(showsText("已点赞")) << "the story is told again as liked";
}

TEST_F(WildJourneyTravel, TheBardsOwnStoryHasNoLikesAndItsWindowEndsBelowTheStory) {
    // With no deeds of other players to tell, the bard falls back on a story of his own.
    server().world().state<proto::bardTales>().deeds.edit().clear();
    enterCampAfterTheAbyss();
    hearStory();
    EXPECT_FALSE(isShown("frame_bard_detail.like_pb"));
    const engine::Rect window = find("frame_bard_detail.bg")->getScreenBox();
    const engine::Rect story = find("frame_bard_detail.story_bg")->getScreenBox();
    // Below the story only the window's margin, and not the likes line and the button's row.
    constexpr double kMargin = 40;
    // A box's y is its lower edge, so the difference is the room under the story: a window at 100
    // and a story at 130 leave 30, within the 40 allowed.
    EXPECT_LT(story.y - window.y, kMargin) << "no empty room where the likes would be";
    EXPECT_GT(story.y, window.y);
    EXPECT_NEAR(window.center().y, engine::Director::viewSize().height / 2, 1) << "the window stays in the middle";
    shot("bard_detail_own");
}

TEST_F(WildJourneyTravel, NamesThatLookLikeTagsAreNotFilledAndAStoryWithoutItsMonsterGivesNoText) {
    setLanguage("en");
    // Both names look like places to be filled in a text's pattern. If the story were filled in
    // more than once, the player's name would be replaced by something else.
    for (const std::string name : {"{name}", "{monster}"}) {
        tellOf(42, name);
        enterCampAfterTheAbyss();
        hearStory();
        EXPECT_TRUE(showsText(name)) << name;
        EXPECT_TRUE(showsNoChinese());
        shot("bard_detail_" + std::string(name == "{name}" ? "name" : "monster") + "_en");
        tap("frame_bard_detail.close_pb");
        settle();
    }

    // The monster's id stands for one that is not in the tables. The steps are written out here
    // because hearStory() would fail if no window opened, and that is an accepted outcome: what
    // counts is that an opened window does not show this teller's name.
    tellOf(43, "Zyx", 999999);
    walkUpTo(kBard);
    tap("frame_dungeon.nav_bard.button_1");
    settle();
    if (topPopUp() == "frame_bard_detail") EXPECT_FALSE(showsText("Zyx")) << "the strip keeps its earlier story";
}

}

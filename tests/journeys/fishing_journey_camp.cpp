// Fishing at the camp's jetty: the bar shows the pond's baits and tackle only on the jetty's end, a cast there plays
// through to the catch, which the fish codex then lists, and a net hauls from the same pond.
#include "driver/fishing_fixture.h"
#include "engine/drawn_box.h"
#include "proto/dungeon.h"
#include "proto/fishing.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "standin/dungeon.h"
#include "ui/pop_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/manual/frame_manual.h"
#include "world/map/tile.h"
#include "world/unit/team_manager.h"

#include <algorithm>

namespace {

using engine::Vec2;

/// Longer than the camp chatter's longest wait between two lines, in seconds.
constexpr double kChatterGap = 10;
/// How much redder than blue the rod's wood is, where the pond is bluer than red.
constexpr double kWoodOverWater = 30;

class FishingJourneyCamp : public FishingFixture {
protected:
    void SetUp() override {
        FishingFixture::SetUp();
        // Past the main tutorial, whose lessons would hold the party.
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
    }

    void arrive(const std::string& lang) {
        setLanguage(lang);
        standInCamp();
        settle();
    }

    static MapEventRef jetty() { return MapEventManager::getEventByTagOne("fishing"); }
    static Ref<Tile> tileOf(const MapEventRef& event) { return Map::current->getTile(event->x, event->y); }

    void walkOntoTheJetty() {
        ASSERT_TRUE(jetty()) << "the camp has a fishing spot";
        walkByTapsTo(tileOf(jetty()), [] { return InfoFishing::inPond() && !Player::current->moving; });
        ASSERT_TRUE(InfoFishing::inPond()) << "the jetty's end starts the fishing";
    }

    void walkOffTheJetty() {
        const MapEventRef pier = MapEventManager::getEventByTagOne("travel_start");
        ASSERT_TRUE(pier);
        walkByTapsTo(tileOf(pier), [] { return !InfoFishing::inPond() && !Player::current->moving; });
    }

    bool showsBait(int position) const {
        return isShown(fmt::format("frame_dungeon.bottomUI.quickSlots[{}]", position));
    }
};

TEST_F(FishingJourneyCamp, ACastFromTheJettyLandsAFishThatTheCodexThenListsAndTheBarForgetsTheTackleAshore) {
    arrive("cn");
    for (int position = 1; position <= 6; ++position) EXPECT_FALSE(showsBait(position)) << position;
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.fishing_bg"));
    walkOntoTheJetty();
    EXPECT_TRUE(waitUntil([] { return Map::current->viewZoom == 1.25; })) << "the map closes in on the spot";
    EXPECT_TRUE(showsBait(5) && showsBait(6)) << "both baits of the pond, at the row's right end";
    EXPECT_FALSE(showsBait(4));
    EXPECT_TRUE(showsText("鱼群剩余：10"));
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.bt_team")) << "the feature buttons stay under the tackle";
    shot("fishing_camp_jetty_cn");

    dropOnWater("flag_item_5");
    ASSERT_TRUE(game()) << "a worm on the water opens the cast";
    readLessons();
    {
        // The line leaves the rod at its upper end, as the rod is drawn, turned to the water: on the rod's wood in the
        // upper half of its picture, rather than over the water beside it.
        ASSERT_TRUE(waitUntil([this] { return game() && game()->rod(); }));
        wait(1.5); // the view closes in on the water
        shot("fishing_camp_cast_cn");
        const Vec2 start = game()->lineStart();
        EXPECT_GT(start.y, engine::drawnBox(*game()->rod()).center().y) << "the line leaves the rod low down";
        bool onTheRod = false;
        for (double dx = -2; dx <= 2; ++dx) {
            for (double dy = -2; dy <= 2; ++dy) {
                const engine::Color seen = pixel({start.x + dx, start.y + dy});
                onTheRod = onTheRod || seen.r > seen.b + kWoodOverWater;
            }
        }
        EXPECT_TRUE(onTheRod) << "the line leaves at " << testing::PrintToString(start) << ", over the water";
    }
    awaitBite();
    ASSERT_TRUE(strike());
    readLessons();
    frames(30);
    shot("fishing_camp_fight_cn");
    playTheFish();
    ASSERT_TRUE(waitUntil([this] { return isOpen("frame_fishing_over"); }, 20));
    settle();
    shot("fishing_camp_over_cn");

    const auto starts = requests<proto::dungeon_fishing_start>();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts.front().map_index, 0) << "outside a run";
    EXPECT_EQ(starts.front().event_index, jetty()->index);
    ASSERT_EQ(requests<proto::dungeon_fishing_over>().size(), 1u);
    ASSERT_EQ(InfoFishing::getHeadList().size(), 1u) << "the catch's record came with the push";
    const Row caught = InfoFishing::getHeadList().front();
    EXPECT_EQ(InfoFishing::getBestWeight(caught.id())->count, 1);
    EXPECT_EQ(fishTaken(), 1) << "the pond counts the catch";
    tap("frame_fishing_over.confirm_pb");
    settle();
    EXPECT_FALSE(game());
    EXPECT_TRUE(showsText("鱼群剩余：9"));

    FRAME_manual::open();
    settle();
    tap("frame_manual.bt_fish");
    settle();
    ASSERT_EQ(topPopUp(), "frame_manual_fish");
    EXPECT_TRUE(showsText(CsvParser::getCsvData("item", caught.integer("item_id")).text("name")));
    shot("fishing_camp_codex_cn");
    PopManager::closeAll();
    settle();

    walkOffTheJetty();
    EXPECT_FALSE(InfoFishing::inPond());
    EXPECT_FALSE(showsBait(5) || showsBait(6)) << "ashore the row is gone";
    EXPECT_FALSE(isShown("frame_dungeon.bottomUI.fishing_bg"));
    EXPECT_TRUE(waitUntil([] { return Map::current->viewZoom == 1; })) << "the view's zoom goes back";
}

/// Far enough on for the column to show its build sites in two rows, the pond's baits stand left of both rows and cover
/// none of them, in the longer words of Chinese as well.
TEST_F(FishingJourneyCamp, TheBaitsLeaveTheBuildSitesInTheColumnClear) {
    constexpr int kWayside = 5;
    standin::reachLayer(account(), kWayside, kWayside);
    arrive("cn");
    walkOntoTheJetty();
    settle();
    shot("fishing_camp_jetty_sites_cn");
    std::vector<engine::Rect> sites;
    for (int index = 1; index <= 6; ++index) {
        const std::string path = fmt::format("frame_dungeon.mainTaskUI.leadHeads[{}]", index);
        if (isShown(path)) sites.push_back(find(path)->getScreenBox());
    }
    ASSERT_GT(sites.size(), 4U) << "the second row of build sites";
    for (const int position : {5, 6}) {
        ASSERT_TRUE(showsBait(position)) << position;
        const engine::Rect bait = find(fmt::format("frame_dungeon.bottomUI.quickSlots[{}]", position))->getScreenBox();
        for (const engine::Rect& site : sites) {
            const engine::Rect common = bait.intersection(site);
            EXPECT_FALSE(common.width > 0 && common.height > 0) << "bait " << position << " over a build site";
        }
    }
}

// The bar is faded out while a cast is on, but its bait stays where the finger finds it: a second drop on the water
// must not start a second cast over the first, and leaving the cast gives the party and the view back.
TEST_F(FishingJourneyCamp, ABaitDroppedAgainDuringACastLeavesOneCastAndLeavingItFreesTheParty) {
    arrive("en");
    walkOntoTheJetty();
    dropOnWater("flag_item_5");
    ASSERT_TRUE(game());
    readLessons();
    settle();
    const Ref<FRAME_fishing> first = game();
    dropOnWater("flag_item_5");
    readLessons();
    settle();
    const auto casts = std::ranges::count_if(scene()->getChildren(), [](const auto& child) {
        const auto layout = child.template as<UILayout>();
        return layout && layout->ui_title == "frame_fishing" && !layout->isCleanedUp();
    });
    EXPECT_EQ(casts, 1) << "one cast at a time";
    EXPECT_EQ(game(), first);
    shot("fishing_camp_second_drop_en");

    tap("frame_fishing.button_2");
    settle();
    EXPECT_FALSE(game());
    EXPECT_TRUE(isShown("frame_dungeon.bottomUI.quickSlots[5]"));
    walkOffTheJetty();
    EXPECT_FALSE(InfoFishing::inPond()) << "the party walks again";
}

TEST_F(FishingJourneyCamp, ABaitOrTheNetAimedAtThePondSaysAtTheTopWhereToDropIt) {
    arrive("en");
    walkOntoTheJetty();
    for (const auto& [slot, tip] : {std::pair{"flag_item_5", "Drag it onto the shoal to cast"},
                                    std::pair{"flag_fishnet", "Drag it onto the shoal to cast the net"}}) {
        const Vec2 from = screen("frame_dungeon.bottomUI")->flag(slot).center();
        press(from);
        moveTo(water());
        frames(10);
        EXPECT_TRUE(isShown("pop_control_tip")) << slot;
        EXPECT_TRUE(showsText(tip)) << slot;
        if (std::string(slot) == "flag_item_5") shot("fishing_camp_bait_tip_en");
        moveTo(from);
        release();
        settle();
        EXPECT_FALSE(game()) << "let go on its slot, the " << slot << " is not cast";
    }
}

TEST_F(FishingJourneyCamp, AStrikeLetGoBeforeTheFishIsOnPullsOnlyOnceTheButtonIsHeldAgain) {
    arrive("en");
    walkOntoTheJetty();
    dropOnWater("flag_item_5");
    ASSERT_TRUE(game());
    readLessons();
    awaitBite();
    wait(kStrikeAt);
    // A quick tap: the finger is up before the server has said which fish bit.
    interfereWithNext("dungeon_fishing_start", {.answerAfter = 0.3});
    press(actionButton());
    release();
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Fighting); }));
    readLessons();
    frames(10);
    EXPECT_FALSE(game()->fight()->pulling) << "nothing holds the line";
    press(actionButton());
    frames(2);
    EXPECT_TRUE(game()->fight()->pulling);
    release();
    frames(2);
    EXPECT_FALSE(game()->fight()->pulling);
}

TEST_F(FishingJourneyCamp, ANetFromTheJettyHaulsFromTheSamePondInEnglish) {
    arrive("en");
    walkOntoTheJetty();
    EXPECT_TRUE(showsText("Fish left: 10"));
    shot("fishing_camp_jetty_en");
    dropOnWater("flag_fishnet");
    ASSERT_TRUE(game()) << "the net on the water opens the cast";
    readLessons();
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Waiting); }, 20));
    settle();
    shot("fishing_camp_net_en");
    tap(actionButton());
    ASSERT_TRUE(waitUntil([this] { return isOpen("frame_fishnet_over"); }, 20));
    settle();
    shot("fishing_camp_net_over_en");
    ASSERT_EQ(requests<proto::dungeon_fishnet>().size(), 1u);
    EXPECT_EQ(requests<proto::dungeon_fishnet>().front().map_index, 0);
    EXPECT_GE(fishTaken(), 1);
    EXPECT_FALSE(InfoFishing::getHeadList().empty()) << "the haul's records came with the push";
    tap("frame_fishnet_over.confirm_pb");
    settle();
    EXPECT_FALSE(game());
}

/// A cast has the party's attention: the camp's chatter breaks off and no words stand over the cast's bars while it is
/// on, and the party talks again once it has closed.
TEST_F(FishingJourneyCamp, ThePartyKeepsQuietWhileACastIsOn) {
    const auto anyoneSpeaks = [] {
        return std::ranges::any_of(TeamManager::getTeam(), [](const Ref<Hero>& hero) { return hero->isSaying(); });
    };
    arrive("en");
    walkOntoTheJetty();
    ASSERT_TRUE(waitUntil(anyoneSpeaks, kChatterGap)) << "the party talks on the jetty";
    dropOnWater("flag_fishnet");
    ASSERT_TRUE(game());
    readLessons();
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Waiting); }, 20));
    // The game's own time is what is tested: longer than the chatter's longest wait between two lines.
    EXPECT_FALSE(waitUntil(anyoneSpeaks, kChatterGap)) << "words over the cast";
    ASSERT_TRUE(isIn(State::Waiting)) << "the net still waits for its haul";
    shot("fishing_camp_net_quiet_en");
    tap("frame_fishing.button_2");
    settle();
    ASSERT_FALSE(game());
    EXPECT_TRUE(waitUntil(anyoneSpeaks, kChatterGap)) << "the party talks again";
}

}

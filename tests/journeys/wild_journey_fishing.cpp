// Fishing at the lake that a wild map's spot leads to: a rod cast through bite, strike and fight, an escape, a net,
// the rod choice and the fishing shop.
#include "app/my_app.h"
#include "driver/fishing_fixture.h"
#include "driver/hud_cover.h"
#include "driver/shaped_journey.h"
#include "driver/wild_fixture.h"
#include "model/fishing/info_fishing.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "proto/dungeon.h"
#include "proto/fishing.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ports/screens.h"
#include "runtime/string_util.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/fishing/fishing_screens.h"
#include "view/fishing/frame_fishing.h"
#include "view/hud/frame_dungeon.h"
#include "view/shop/frame_big_shop.h"
#include "view/wild/frame_wild.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/player.h"

#include <algorithm>

namespace {

using engine::Vec2;
using Localization::getSrcText;

constexpr int kLakeSpot = 1;
// The same rod goes by three numbers: this row id in the rod choice, the item id in the bag, and
// the shop_id of the goods that sell it.
constexpr int kIronRod = 2;
constexpr int kIronRodItem = 7104002;
constexpr int kIronRodGoods = 4;
constexpr int kWorm = 7102001;
constexpr int kNet = 7103001;
constexpr int kTravelCharacter = 10015;
constexpr int kGold = 100100;
// The first fight is guided, and a record for this guide that is not zero is what the test takes
// as the sign that later fights can be lost.
constexpr int kFightGuide = 36;

// Each test starts in the camp with gold in hand. A test that casts calls goToTheLake() and then
// walkOntoTheSpot(), in that order, since the second looks for an event on the map that the first
// one travels to; dropOnWater() comes after both.
class WildJourneyFishing : public FishingFixture {
protected:
    void SetUp() override {
        FishingFixture::SetUp();
        passTutorialTo(account(), 2);
        standin::grant(account(), {{kGold, 20000}});
        standInCamp();
        settle();
    }

    /// The net while it is in the air.
    static Ref<Effect> thrownNet() {
        // The net has no name to look up, so it is known by its state: a clip on the action "open"
        // that is paused, as its frame is set by the flight. The search goes through the whole
        // tree under the base layer, a later match replaces an earlier one, and the result is
        // empty while no net is in the air.
        Ref<Effect> found;
        // The lambda calls itself for each child, which needs a declared std::function type; an
        // auto variable could not be used inside its own initialiser.
        const std::function<void(const engine::Node&)> search = [&](const engine::Node& node) {
            for (const Ref<engine::Node>& child : node.getChildren()) {
                const auto clip = child.as<Effect>();
                if (clip && clip->action == "open" && clip->paused) found = clip;
                search(*child);
            }
        };
        search(*Map::current->baseLayer);
        return found;
    }

    /// From the wild map's pond, on to the lake.
    void goToTheLake() {
        tap("frame_dungeon.bottomUI.bt_wild");
        settle();
        ASSERT_TRUE(FRAME_wild::ui()) << "the wild map did not open";
        shot("fishing_wild_map_" + Localization::getLang());
        // The row is picked by its key and not by its position, so the order of the list may
        // change without breaking the journey.
        const std::string pond = rowWhere<std::pair<std::string, FRAME_wild::Spot>>(
            "frame_wild.left.flag_list", [](const auto& item) { return item.first == "pond"; });
        const auto spots = CsvParser::getCsvList("fishing_spot");
        const auto spot = std::ranges::find_if(spots, [](const Row& row) { return row.text("spot") == "pond"; });
        ASSERT_NE(spot, spots.end());
        // The row shows what is left, not what was taken: an amount of 100 with a count of 30 must
        // read 70 in place of {1}.
        const InfoFishing::Amount shoal = InfoFishing::getGlobalAmount(spot->integer("pond"));
        EXPECT_EQ(text(pond + ".flag_amount"),
                  StringUtil::replace(getSrcText("鱼群剩余：{1}"), shoal.amount - shoal.count))
            << "the row says what its number is";
        tap(pond + ".bg");
        settle();
        ASSERT_EQ(topPopUp(), "pop_fishing") << "the pond's row opens its spot";
        shot(Localization::getLang() == "en" ? "fishing_pop_spot_from_map_en" : "fishing_pop_spot_cn");
        tap("pop_fishing.start_pb");
        awaitParty();
        settle();
    }

    void walkOntoTheSpot() {
        const MapEventRef spot = MapEventManager::getEventByTagOne("fishing");
        ASSERT_TRUE(spot);
        tap(onScreen(spot));
        // Both halves are needed: inPond() may already hold on the first tile of the spot while
        // the party is still walking to the tapped one.
        ASSERT_TRUE(waitUntil([] { return InfoFishing::inPond() && !Player::current->moving; }));
        // The view closes in on the spot as the party steps onto its first tile, and goes on after it stops there.
        EXPECT_TRUE(waitUntil([] { return std::abs(Map::current->viewZoom - 1.25) < 1e-9; }, 1))
            << "the map closes in on the spot";
        settle();
    }
};

TEST_F(WildJourneyFishing, ABaitOnTheWaterHooksAFishThatFliesInAndTheShoalDropsByOne) {
    goToTheLake();
    walkOntoTheSpot();
    shot("fishing_at_the_spot_cn");
    // This is the base for the whole test: one more after the first catch, still one more after
    // the escape, and more than that after the net.
    const int before = fishTaken();

    dropOnWater("flag_item_5");
    ASSERT_TRUE(game()) << "a worm on the water opens the cast";
    readLessons();
    awaitBite();
    shot("fishing_bite_cn");
    ASSERT_TRUE(strike());
    readLessons();

    // The first fight is guided: let go for a long while and the fish stays on.
    release();
    for (int i = 0; i < 600; ++i) frames(1);
    // game() is tested before its state is read, because it is empty once the fishing screen has
    // gone.
    ASSERT_TRUE(game() && game()->state() == State::Fighting) << "a guided fight cannot be lost";
    shot("fishing_fight_cn");
    playTheFish();
    // The camera rides with the fish to the player.
    int followed = 0;
    // The condition also does the checking: on each poll that finds a fish in flight it compares
    // the map's position with the fish's, to within 1, and counts the poll.
    ASSERT_TRUE(waitUntil(
        [this, &followed] {
            if (const auto fish = flyingFish()) {
                EXPECT_NEAR(Map::current->x, fish->x, 1);
                EXPECT_NEAR(Map::current->y, fish->y, 1);
                ++followed;
            }
            return isOpen("frame_fishing_over");
        },
        20));
    // Without this count the camera checks could pass by never having run, for instance if no fish
    // had been found in flight.
    EXPECT_GT(followed, 2);
    settle();
    EXPECT_TRUE(showsText("新品种！")) << "the first of its kind";
    shot("fishing_over_cn");
    EXPECT_EQ(fishTaken(), before + 1) << "the shoal drops by one";
    tap("frame_fishing_over.confirm_pb");
    settle();
    EXPECT_FALSE(game());
    EXPECT_EQ(FRAME_dungeon::instance->getOpacity(), 255) << "the HUD comes back";
    EXPECT_FALSE(Player::current->trainLocked);
    EXPECT_FALSE(Player::current->isGoDirectionLocked()) << "the party may walk again";

    // A later fight is not guided: pull through the window and let go, and the fish breaks free.
    ASSERT_NE(InfoGuide::getFreeRecord(kFightGuide), 0);
    dropOnWater("flag_item_5");
    awaitBite();
    ASSERT_TRUE(strike());
    // The button is let go only after fleeReady is set; the fish breaking free depends on that
    // order.
    ASSERT_TRUE(waitUntil([this] { return game()->fight()->fleeReady; }));
    release();
    ASSERT_TRUE(waitUntil([this] { return !game(); }, 20));
    EXPECT_THAT(takeToasts(), testing::Contains("挣脱了~"));
    // A fish that escapes is not taken from the shoal, so the number stays where the first catch
    // left it.
    EXPECT_EQ(fishTaken(), before + 1);

    // The net hauls what the pond has left. It unfolds as it flies: its frame follows the flight, not the clock.
    dropOnWater("flag_fishnet");
    ASSERT_TRUE(game());
    std::vector<int> netFrames;
    int lastFrame = 0;
    // The net is sampled once a frame through both states of the cast, and frames without a net in
    // the air add nothing. The last frame is one past the clip's count: a count of 12 means the
    // net must land on frame 13.
    while (isIn(State::Throwing) || isIn(State::Walking)) {
        if (const auto net = thrownNet()) {
            netFrames.push_back(net->frame);
            lastFrame = net->getFrameCount("open") + 1;
        }
        frames(1);
    }
    ASSERT_FALSE(netFrames.empty());
    // Sorted allows repeats, so 1, 1, 2, 4 passes: the net may hold a frame or skip one, but may
    // not fold up again.
    EXPECT_TRUE(std::ranges::is_sorted(netFrames)) << testing::PrintToString(netFrames);
    EXPECT_EQ(netFrames.front(), 1);
    // With a last frame of 1, the checks of the first and the last sample would both hold for a
    // net that never unfolds.
    EXPECT_GT(lastFrame, 1) << "the net has frames to unfold through";
    EXPECT_EQ(netFrames.back(), lastFrame) << "it is open when it lands";
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Waiting); }));
    settle();
    shot("fishing_net_cn");
    tap(actionButton());
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Flying); }, 20));
    // The view rises over the haul's flight and comes down with it.
    double highest = 0;
    ASSERT_TRUE(waitUntil(
        [this, &highest] {
            highest = std::min(highest, Map::current->positionOffset.y);
            return isOpen("frame_fishnet_over");
        },
        20));
    EXPECT_LT(highest, -80);
    // The offset must be back at exactly zero by the time the result opens, or the map would stay
    // shifted after the haul.
    EXPECT_EQ(Map::current->positionOffset, Vec2());
    settle();
    shot("fishnet_over_cn");
    // A haul may bring in several fish, so only a rise above the single catch is asked for.
    EXPECT_GT(fishTaken(), before + 1);
    tap("frame_fishnet_over.confirm_pb");
    settle();
}

TEST_F(WildJourneyFishing, LeavingWhileTheCatchFliesDropsItRestoresTheMapAndOpensNoResult) {
    setLanguage("en");
    goToTheLake();
    walkOntoTheSpot();
    // This is a copy taken before the cast, so it still holds the normal light when the map dims,
    // and the end of the test can compare against it.
    const MapLightConfig light = Map::current->getLightConfig();
    dropOnWater("flag_item_5");
    readLessons();
    awaitBite();
    // The button's place is noted during the bite and tapped later in mid-flight, so that tap does
    // not have to find the button again.
    const Vec2 leave = centerOf(find("frame_fishing.button_2"));
    const std::string rodModel = InfoFishing::getRod().text("model");
    // The rod is known by the model name in its sheet row. Only direct children of the base layer
    // are looked at, and there must be exactly one, so a second rod left on the map would fail the
    // test.
    std::vector<Ref<Effect>> rods;
    for (const Ref<engine::Node>& child : Map::current->baseLayer->getChildren()) {
        if (const auto clip = child.as<Effect>(); clip && clip->modelName == rodModel) rods.push_back(clip);
    }
    ASSERT_EQ(rods.size(), 1u);
    // The offset may be 10 or -10, depending on whether the rod is drawn before or behind the
    // fisher; zero would leave their order undecided.
    EXPECT_EQ(std::abs(rods.front()->zorderOffset), 10) << "the rod sorts before or behind the fisher";
    shot("fishing_bite_en");
    ASSERT_TRUE(strike());
    readLessons();
    frames(30);
    shot("fishing_fight_en");
    playTheFish();
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Flying); }));
    EXPECT_LT(Map::current->getLightConfig().min, light.min) << "the map dims while the fish flies";
    // The tap to leave waits until the light and the height have both changed; otherwise the
    // checks that they are restored would prove nothing.
    ASSERT_TRUE(waitUntil([] { return Map::current->positionOffset.y < 0; }, 2)) << "the view rises with the fish";
    tap(leave);
    // These frames give a result screen that was still due after the flight the time to open, so
    // that its absence means something.
    for (int i = 0; i < 120; ++i) frames(1);
    EXPECT_FALSE(isOpen("frame_fishing_over")) << "no result opens";
    EXPECT_FALSE(game());
    EXPECT_EQ(Map::current->getLightConfig().min, light.min);
    EXPECT_EQ(Map::current->getLightConfig().radius, light.radius);
    EXPECT_NEAR(Map::current->viewZoom, 1.25, 1e-9) << "the view is back at the spot's zoom";
    EXPECT_EQ(Map::current->positionOffset, Vec2()) << "and at its height";
}

TEST_F(WildJourneyFishing, AFailedStartLeavesStrikesBlockedUntilThePlayerLeaves) {
    goToTheLake();
    walkOntoTheSpot();
    dropOnWater("flag_item_5");
    readLessons();
    // The refusal is set up before the strike, because the strike is what sends the start request.
    refuseNext<proto::dungeon_fishing_start>("fishing_no_bait");
    awaitBite();
    // The strike is made by hand here, with a press and a release, since the other tests expect
    // strike() to succeed and this start is refused.
    wait(kStrikeAt);
    press(actionButton());
    release();
    settle();
    ASSERT_TRUE(game());
    // One request has gone out and been refused, and the screen is still open. The three strikes
    // below must leave this number at 1, not raise it to 4.
    EXPECT_EQ(requests<proto::dungeon_fishing_start>().size(), 1u);
    // Strikes after it send nothing more.
    for (int strike = 0; strike < 3; ++strike) {
        wait(1);
        press(actionButton());
        release();
    }
    EXPECT_EQ(requests<proto::dungeon_fishing_start>().size(), 1u);
    ASSERT_TRUE(game()) << "the screen stays for the player to leave";
    // Leaving is the way out of the blocked state, and the test ends by showing that it still
    // works after the refusal.
    tap("frame_fishing.button_2");
    ASSERT_TRUE(waitUntil([this] { return !game(); }));
}

TEST_F(WildJourneyFishing, TheShopSellsTheIronRodThatTheRodChoiceThenUses) {
    walkUpTo(kTravelCharacter);
    tap("frame_dungeon.nav_travel.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_shop");
    shot("fishing_shop_cn");
    // A cell may carry no goods, so that is tested before its shop_id is read.
    tap(rowWhere<BigShopCell>(
            "frame_big_shop.flag_list",
            [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == kIronRodGoods; }) +
        ".flag_name");
    settle();
    tap("frame_big_buy.bt_buy");
    settle();
    ASSERT_EQ(InfoItem::getNum(kIronRodItem), 1);
    // The shop's pop-ups are closed first, because the journey to the lake begins with a tap on
    // the HUD.
    PopManager::closeAll();
    settle();

    goToTheLake();
    walkOntoTheSpot();
    tap("frame_dungeon.bottomUI.flag_rod");
    settle();
    shot("fishing_rod_cn");
    tap(rowWhere<Row>("frame_fishing_rod.flag_list", [](const Row& rod) { return rod.id() == kIronRod; }) +
        ".confirm_pb");
    settle();
    // Buying only puts the item in the bag; it is the choice made at the lake that changes what
    // getRod() returns.
    EXPECT_EQ(InfoFishing::getRod().id(), kIronRod);
    // The empty name means that no pop-up is left: confirming the rod also closes the choice.
    EXPECT_EQ(topPopUp(), "");
}

TEST_F(WildJourneyFishing, TheFishingShopTheRodChoiceAndTheNetInEnglish) {
    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    // The scene has been reset, so the party has to be there again before the test can walk it
    // anywhere.
    awaitParty();
    settle();
    walkUpTo(kTravelCharacter);
    tap("frame_dungeon.nav_travel.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_shop");
    shot("fishing_shop_en");
    EXPECT_TRUE(showsNoChinese());
    PopManager::closeAll();
    settle();

    goToTheLake();
    walkOntoTheSpot();
    tap("frame_dungeon.bottomUI.flag_rod");
    settle();
    ASSERT_EQ(topPopUp(), "frame_fishing_rod");
    shot("fishing_rod_en");
    PopManager::closeAll();
    settle();

    // A net has no bite to wait for and no strike to make: after the throw it goes to Waiting,
    // where the test stops without hauling it in.
    dropOnWater("flag_fishnet");
    readLessons();
    ASSERT_TRUE(waitUntil([this] { return isIn(State::Waiting); }, 20));
    settle();
    shot("fishing_net_en");
}

TEST_F(WildJourneyFishing, ANetReplyOfUnevenListsShowsTheFishOfTheShortest) {
    proto::fishingResult uneven;
    // The lists hold 3, 2 and 3 values, so two entries come out: fish 1 with weight 300 and type
    // 0, and fish 2 with weight 900 and type 3. Fish 3 has no weight and is dropped. The entry of
    // type 3 is then moved to the front, although it was second in the reply.
    uneven.fish_id_arr = std::vector<std::int64_t>{1, 2, 3};
    uneven.weight_arr = std::vector<std::int64_t>{300, 900};
    uneven.new_type_arr = std::vector<std::int64_t>{0, 3, 1};
    EXPECT_EQ(FRAME_fishnet_over::entriesOf(uneven).size(), 2u);
    EXPECT_EQ(FRAME_fishnet_over::entriesOf(uneven).front().new_type, 3) << "a world record comes first";

    setLanguage("en");
    MyApp::resetScene(); // as the settings' change of language does
    awaitParty();
    settle();
    // The pop-up is opened straight from its sheet row, so its English text can be checked without
    // a trip through the wild map.
    POP_fishing::open(CsvParser::getCsvData("fishing_spot", kLakeSpot), {0, 0});
    settle();
    shot("fishing_pop_spot_en");
    EXPECT_TRUE(showsNoChinese());
    PopManager::closeAll();
    FRAME_fishnet_over::open(uneven, [] { PopManager::closeAll(); });
    settle();
    shot("fishnet_over_en");
    tap("frame_fishnet_over.confirm_pb");
    settle();
    // A single catch fills the plain fields fish_id, weight and new_type, where the net's reply
    // above fills the lists.
    proto::fishingResult catchOf;
    catchOf.fish_id = 4;
    catchOf.weight = 4321;
    catchOf.new_type = 2;
    FRAME_fishing_over::open(catchOf, [] { PopManager::closeAll(); });
    settle();
    shot("fishing_over_en");
    EXPECT_TRUE(showsNoChinese());
}

/// At the shapes of window that players have, on the lake that the wild map's pond leads to.
class WildJourneyFishingShapes : public ShapedJourney<FishingFixture> {
protected:
    // The lake is reached through the spot's pop-up directly, without the wild map, so the tests
    // start on the bank side of the same start button that goToTheLake() ends with.
    void SetUp() override {
        ShapedJourney::SetUp();
        passTutorialTo(account(), 2);
        standInCamp();
        settle();
        POP_fishing::open(CsvParser::getCsvData("fishing_spot", kLakeSpot), {0, 0});
        settle();
        tap("pop_fishing.start_pb");
        awaitParty();
        settle();
    }

    /// By a tap on that tile, until the party stands and the view has done zooming.
    [[nodiscard]] bool walkTo(TilePos to) {
        const Ref<Map> map = Map::current.lock();
        tap(map->mapToScreen(map->tileToMap(to.x, to.y)));
        const auto hasArrived = [to] {
            const Ref<Player> party = Player::current.lock();
            // The tile alone is not enough, as the party may only be passing over it, and standing
            // still alone would hold before it has set off.
            return !party->moving && party->tile->x == to.x && party->tile->y == to.y;
        };
        // A timeout is reported to the caller and not asserted here, because a missed bank tile
        // ends the test while a missed spot tile is only noted.
        if (!waitUntil(hasArrived)) return false;
        frames(40);
        settle();
        return true;
    }

    /// Drags the worm and then the net from their slots and holds each over the view: the line over the view tells
    /// the player to drop it on the shoal, and the shoal stands whole in the view, with neither the HUD nor that line
    /// drawn over it.
    void dragEachTackle(const std::string& standing) {
        // The shoal's effect is looked up by the index of the event that the current fishing event
        // targets, so both must exist on the map by now.
        const auto shoal = InfoFishing::getFishingEffect(InfoFishing::getFishingEvent().target->index).as<ClipOnMap>();
        ASSERT_TRUE(shoal) << "the lake shows no shoal";
        for (const std::string slot : {"flag_item_5", "flag_fishnet"}) {
            const engine::Vec2 from = screen("frame_dungeon.bottomUI")->flag(slot).center();
            press(from);
            // The pointer is moved off the slot and stays down through the checks below, since the
            // line of words belongs to the drag.
            moveTo(from + engine::Vec2{-30, -60});
            frames(20);
            const auto tip = screen("pop_control_tip");
            ASSERT_TRUE(tip) << "no words show as " << slot << " is dragged";
            // In the language drawn, as the item's sheet gives it.
            const std::string words =
                CsvParser::getCsvData("item", slot == "flag_fishnet" ? kNet : kWorm).text("use_tip");
            ASSERT_FALSE(words.empty());
            EXPECT_TRUE(showsText(words)) << "the line over the view as " << slot << " is dragged";
            const std::optional<engine::Rect> drawn = shoal->drawnOnScreen();
            ASSERT_TRUE(drawn) << "the shoal is not drawn as " << slot << " is dragged";
            const engine::Rect box = *drawn;
            const std::string where = fmt::format("the party at {}, dragging {}, the shoal drawn at {:.0f},{:.0f} "
                                                  "{:.0f}x{:.0f}",
                                                  standing, slot, box.x, box.y, box.width, box.height);
            // The cover is measured twice, once for the HUD and once for the tip alone, so a
            // failure says which of the two lies over the shoal. An empty result means that
            // nothing is drawn there.
            const std::optional<std::string> underTheHud = HudCover::ofTheScreen().cutOf(box);
            const std::optional<engine::Vec2> underTheWords = HudCover::ofTheScreen(*tip).drawnIn(box);
            // A picture is taken only on failure, and its name carries the tile and the shape so
            // that one failure does not overwrite another.
            if (underTheHud || underTheWords)
                shot(fmt::format("fishing_shoal_under_the_hud_{}_{}", standing, suffix()));
            EXPECT_FALSE(underTheHud) << where << ": " << underTheHud.value_or("");
            if (underTheWords)
                ADD_FAILURE() << where << ": under the words at " << underTheWords->x << "," << underTheWords->y;
            // The tackle goes back to its slot before it is let go, so nothing is cast and the
            // next slot and the next tile start from the same state.
            moveTo(from);
            frames(5);
            release();
            frames(5);
        }
        EXPECT_FALSE(game()) << "a tackle let go on its slot casts nothing";
    }
};

// Each test of the suite runs once per shape. The first argument is left empty, so the names get
// no prefix, and nameOf supplies the ending.
INSTANTIATE_TEST_SUITE_P(, WildJourneyFishingShapes,
                         testing::Values(Shape{1136, 640}, Shape{960, 640}, Shape{720, 720, true}), nameOf);

/// The party comes off the bank onto the spot's tiles, where a tap may leave it: at the rod's place and at the tiles
/// before it. On a 960x640 view the shoal lay under the buttons down the right-hand side while the party stood on the
/// spot's tiles nearest the bank.
TEST_P(WildJourneyFishingShapes, TheShoalStandsWholeAndClearWhileTheCastsWordsShow) {
    const MapEventRef spot = MapEventManager::getEventByTagOne("fishing_ready");
    ASSERT_TRUE(spot);
    // The upper bounds are not included: a spot at column 10 with a width of 3 is walked at
    // columns 10, 11 and 12.
    for (int row = spot->y; row < spot->y + spot->h; ++row) {
        for (int column = spot->x; column < spot->x + spot->w; ++column) {
            const std::string standing = fmt::format("{}_{}", column, row);
            // Before each tile the party returns to the column just left of the spot, so every
            // tile is reached from outside and the next check can show that inPond() went back to
            // false.
            ASSERT_TRUE(walkTo({spot->x - 1, row})) << "the party did not come back to the bank";
            ASSERT_FALSE(InfoFishing::inPond()) << "the party on the bank still stands at the spot";
            // A tile that cannot be reached counts as a failure, but the remaining tiles are still
            // tried, so one run reports them all.
            if (!walkTo({column, row})) {
                ADD_FAILURE() << "the party did not walk to " << standing;
                continue;
            }
            ASSERT_TRUE(InfoFishing::inPond()) << "the party at " << standing << " does not stand at the spot";
            dragEachTackle(standing);
        }
    }
}

}

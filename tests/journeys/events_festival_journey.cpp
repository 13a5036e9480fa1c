// A festival at the camp: the festival's camp with its host, the host's preview and exchange, the items held at the
// camp with their fountain, coins and one summed pop-up; and after the end only the host and the exchange.
#include "driver/game_fixture.h"
#include "driver/run_fixture.h"
#include "model/dungeon/info_dungeon.h"
#include "model/festival/info_festival.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "proto/actv.h"
#include "proto/festival.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/time.h"
#include "standin/actv.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "view/actv/frame_actv.h"
#include "view/festival/frame_festival_item.h"
#include "view/hud/frame_dungeon.h"
#include "view/shop/frame_big_shop.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/clip/festival_show.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

constexpr std::int64_t kHour = 3600;
constexpr int kFestivalActivity = 110;
constexpr int kHost = 89001;
constexpr int kLanterns[] = {89011, 89012, 89013, 89014, 89015, 89016};
constexpr int kFirework = 890001;
constexpr int kRocket = 890002;
constexpr int kConfetti = 890003;
constexpr int kLantern = 890010;
constexpr int kGold = 100100;
/// More dots of trail in the sky than rising rockets leave.
constexpr std::ptrdiff_t kBurstTrail = 150;
/// A tile of the plaza that no character stands near.
constexpr std::pair<int, int> kOpenTile{34, 34};
/// The daily good of fireworks, three a day.
constexpr int kFireworkGoods = 1;

class EventsJourneyFestival : public GameFixture {
protected:
    // The order matters: the base fixture brings up the server and account, then the guide, items
    // and activity are put in place, and only then is the camp entered. An activity put after
    // standInCamp would not shape the camp already built.
    void SetUp() override {
        GameFixture::SetUp();
        // Puts the guide at the highest id of its sheet, or at 0 if the sheet gives none.
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        // The tests count from these balances, such as 12 + 15 fireworks after the purchases, so a
        // change here has to be carried into their sums.
        standin::grant(account(), {{kFirework, 12}, {kLantern, 40}});
        // Read once, in whole seconds, and kept: the activity's times and the later clock jumps
        // are all offsets from this one moment.
        now_ = static_cast<std::int64_t>(server().now());
        // The festival has run for an hour and runs for a day more; its exchange lasts a day after that.
        standin::putActivity(server(),
                             {.id = kFestivalActivity,
                              .title = "cn:火炬节|en:Torch Festival",
                              .pre_time = now_ - kHour,
                              .stime = now_ - kHour,
                              .etime = now_ + 24 * kHour,
                              .shop_time = now_ + 48 * kHour},
                             {GameConfig::ACTV_TYPE::festival});
        standInCamp();
        settle();
    }

    // Moves the server's clock and the game's together, keeping the timezone offset as it was.
    // Moving just one would leave the two sides disagreeing on whether the festival or its
    // exchange still runs.
    void setClocks(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    /// Back to the camp, which is built again from what runs now.
    /// The about panel's words reach down near the foot of their well: the lowest row of their ink, against the well's
    /// dark ground, stands no more than two lines above the foot of the place they are written in.
    void expectNoEmptyBandUnderTheAbout() {
        const engine::Rect place = find("frame_festival_preview.flag_content")->getScreenBox();
        // The top of the place doubles as the mark for no ink found, as the scan below it stays
        // under that value.
        double lowest = place.top();
        // The y axis points up, so the scan starts at the foot and climbs a row at a time. The
        // first row with a bright point changes lowest, which ends the outer loop as well.
        for (double y = place.y; y < place.top() && lowest == place.top(); y += 1) {
            for (double x = place.x; x < place.right(); x += 1) {
                const engine::Color c = pixel({x, y});
                // Ink is told from the dark ground by brightness in red and green alone, so a new
                // text or ground colour may need other thresholds.
                if (c.r > 150 && c.g > 120) {
                    lowest = y;
                    break;
                }
            }
        }
        // With the foot at y = 100, lowest ink at 150 leaves 50 and passes, while ink at 160
        // leaves 60 and fails.
        EXPECT_LE(lowest - place.y, 56) << "an empty band under the words in " << testing::PrintToString(place);
        EXPECT_LT(lowest, place.top()) << "no words";
    }

    // Needed after a change of clock or language, since a camp already standing keeps the map and
    // texts it was built with. The party has to have arrived before a test can walk it anywhere.
    void reenterCamp() {
        InfoDungeon::enterCamp();
        awaitParty();
        settle();
    }

    // Needs a map to be standing, as the locked reference is used without a check.
    std::string mapName() const { return Map::current.lock()->mapName; }

    /// To a spot of the plaza where nobody stands near, so that no ring is open and the festival's slots show.
    void stepAway() {
        const Ref<Map> map = Map::current.lock();
        const MapPoint spot = map->tileToMap(kOpenTile.first, kOpenTile.second);
        Player::current->goPath(MapUtils::getPathTo(spot.x, spot.y));
        // A failed ASSERT in this helper returns from the helper alone; the test that called it
        // goes on.
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
        settle();
        ASSERT_FALSE(FRAME_dungeon::instance->npcUI.lock()) << "no ring is open there";
    }

    /// The sparks of a burst leave far more trail in the sky than rising rockets do.
    bool aBurstIsInView() const {
        // Looks at the direct children of the sky and tells the show's pieces by their depth, so
        // pieces drawn at another depth or nested deeper would not count.
        const auto pieces = find("frame_dungeon.festival_item.sky")->getChildren();
        return std::ranges::count_if(pieces, [](const auto& piece) {
                   return piece->getDepth() == FestivalShow::kPieceDepth;
               }) > kBurstTrail;
    }

    std::int64_t now_ = 0;
};

// The plaza's lanterns stand around the fire, none on a tile where one of the party stands as it comes into the camp
// nor on the tiles drawn in front of it, where one hid the leader's feet, or the last follower whole, each time the
// party came back.
TEST_F(EventsJourneyFestival, NoLanternStandsBeforeThePartyWhereItComesIntoTheCamp) {
    ASSERT_EQ(mapName(), "camp_festival");
    const std::vector<Ref<Hero>> party = Player::current->getTrainUnits();
    ASSERT_GE(party.size(), 3U) << "the leader and its followers";
    for (const Ref<Hero>& hero : party) {
        // The tile is read before anyone moves, so it is still the one the hero arrived on.
        const Ref<Tile> arrival = hero->tile;
        ASSERT_TRUE(arrival);
        for (const int lantern : kLanterns) {
            const Ref<Npc> npc = Npc::getInstance(lantern);
            ASSERT_TRUE(npc && npc->tile) << lantern;
            const int across = npc->tile->x - arrival->x;
            const int down = npc->tile->y - arrival->y;
            // Four tiles are barred for each hero: its own and those one further in x, in y or in
            // both. For a hero at 10,10 a lantern at 11,10 or 11,11 fails, while one at 9,10 or
            // 12,10 passes.
            EXPECT_FALSE(across >= 0 && across <= 1 && down >= 0 && down <= 1)
                << "lantern " << lantern << " at " << npc->tile->x << "," << npc->tile->y << " before "
                << hero->getBattleName() << " at " << arrival->x << "," << arrival->y;
        }
    }
    shot("festival_camp_arrival");
}

TEST_F(EventsJourneyFestival, TheCampChangesAndItsHostShowsThePreviewAndSellsUntilSoldOut) {
    EXPECT_EQ(mapName(), "camp_festival");
    walkUpTo(kHost);
    ASSERT_TRUE(isShown("frame_dungeon.nav_festival.button_1")) << "the host stands and has the festival's ring";
    shot("festival_camp_host_cn");

    tap("frame_dungeon.nav_festival.button_2");
    settle();
    ASSERT_EQ(topPopUp(), "frame_festival_preview");
    EXPECT_EQ(text("frame_festival_preview.flag_title"), "火炬节");
    shot("festival_preview_cn");
    expectNoEmptyBandUnderTheAbout();
    // The ring's buttons lie on the main screen, so the preview is closed before the next one is
    // tapped.
    PopManager::closeAll();
    settle();

    tap("frame_dungeon.nav_festival.button_1");
    settle();
    ASSERT_EQ(topPopUp(), "frame_big_shop");
    shot("festival_shop_cn");
    // Picks the row by its good and not by its place in the list, and passes over cells that hold
    // no good.
    const auto fireworks = [](const BigShopCell& cell) { return cell.goods && cell.goods->shop_id == kFireworkGoods; };
    for (int bought = 1; bought <= 3; ++bought) {
        tap(rowWhere<BigShopCell>("frame_big_shop.flag_list", fireworks) + ".flag_name");
        settle();
        ASSERT_EQ(topPopUp(), "frame_big_buy");
        tap("frame_big_buy.bt_buy");
        settle();
        // Closes whatever a purchase leaves above the shop, however many pop-ups that is. The
        // check for an empty name ends the loop if the shop itself has gone.
        while (topPopUp() != "frame_big_shop" && !topPopUp().empty()) {
            PopManager::close();
            settle();
        }
    }
    // Three purchases bring 15 fireworks and cost 12 lanterns, which is 5 fireworks for 4 lanterns
    // each time.
    EXPECT_EQ(InfoItem::getNum(kFirework), 12 + 15);
    EXPECT_EQ(InfoItem::getNum(kLantern), 40 - 12);
    shot("festival_shop_sold_out_cn");
    tap(rowWhere<BigShopCell>("frame_big_shop.flag_list", fireworks) + ".flag_name");
    settle();
    // Either outcome is accepted once the good is sold out: the tap opens no purchase window, or
    // it opens one without its buy button.
    if (topPopUp() == "frame_big_buy") EXPECT_FALSE(isShown("frame_big_buy.bt_buy")) << "sold out";
    // Still three after the fourth tap, so the sold-out good sent nothing. The list was asked for
    // once, so the purchases did not fetch it again.
    EXPECT_EQ(requests<proto::festival_shop_buy>().size(), 3u);
    EXPECT_EQ(requests<proto::festival_shop_list>().size(), 1u);
}

TEST_F(EventsJourneyFestival, TheEventsMainPageWalksToTheHostAndShowsThePreview) {
    FRAME_actv::open(kFestivalActivity);
    settle();
    ASSERT_EQ(topPopUp(), "frame_actv");
    tap("frame_actv.FRAME_actv_main.bt_info");
    settle();
    EXPECT_EQ(topPopUp(), "frame_actv_preview");
    // Closes just the preview, because the next tap needs the events window that lies under it.
    PopManager::close();
    settle();
    tap("frame_actv.FRAME_actv_main.bt_go");
    ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }, 30));
    settle();
    EXPECT_TRUE(isShown("frame_dungeon.nav_festival.button_1")) << "at the host";
}

TEST_F(EventsJourneyFestival, HoldingTheFountainThrowsCoinsAndShowsOneSummedPopUp) {
    stepAway();
    ASSERT_TRUE(isShown("frame_dungeon.festival_item.slot[3]")) << "the fountain stands at the left";
    shot("festival_items_cn");
    // Gold is compared as a difference, as the fixture does not set a starting amount of it.
    const std::int64_t goldBefore = InfoItem::getNum(kGold);

    const auto slot = find("frame_dungeon.festival_item.slot[3]");
    // The finger stays down until release, so the waits between add up to a hold of about 3.1
    // seconds.
    press(centerOf(slot));
    wait(0.6);
    EXPECT_EQ(requests<proto::festival_item_use>().size(), 1u) << "the first use half a second after the press";
    EXPECT_EQ(requests<proto::festival_item_use>().at(0).num, 3) << "an item lasts a third of a second";
    // Slots and items count in opposite directions: slot 3 holds item 1, slot 2 item 2 and slot 1
    // item 3.
    EXPECT_EQ(requests<proto::festival_item_use>().at(0).item_index, 1);
    wait(0.5);
    shot("festival_fountain_cn");
    wait(2);
    release();
    const auto uses = requests<proto::festival_item_use>();
    ASSERT_GE(uses.size(), 3u);
    std::int64_t used = 0;
    // Summing what the requests report keeps the checks below free of the exact number of uses. If
    // 9 were used, 3 fireworks would be left and 450 gold won.
    for (const auto& use : uses) used += use.num;

    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, 3));
    settle();
    shot("festival_fountain_rewards_cn");
    EXPECT_EQ(InfoItem::getNum(kFirework), 12 - used);
    EXPECT_EQ(InfoItem::getNum(kGold) - goldBefore, 50 * used);
    EXPECT_TRUE(showsText(std::to_string(50 * used))) << "one pop-up with the sum of every use";
    PopManager::close();
    settle();
    // Leaves time for a late reward to show itself, so the empty result below means something.
    wait(2);
    EXPECT_EQ(topPopUp(), "") << "no second pop-up";
    EXPECT_TRUE(requests<proto::festival_item_use_over>().empty()) << "the fountain has no marquee";
}

TEST_F(EventsJourneyFestival, RocketsAndConfettiFillTheNightSkyAndTheRocketsTellTheirEnd) {
    stepAway();
    // None held: the press sets nothing off, but the release still tells the end of a use with a marquee.
    hold(centerOf(find("frame_dungeon.festival_item.slot[2]")), 1.5);
    EXPECT_TRUE(requests<proto::festival_item_use>().empty());
    // Requests add up over the whole test, so this one counts towards the 2 expected after the
    // rockets.
    EXPECT_EQ(requests<proto::festival_item_use_over>().size(), 1u);

    standin::grant(account(), {{kRocket, 4}, {kConfetti, 3}});
    settle();
    press(centerOf(find("frame_dungeon.festival_item.slot[2]")));
    // Waits for the burst itself and not for a fixed time, so the rockets are still held when the
    // picture is taken.
    ASSERT_TRUE(waitUntil([this] { return aBurstIsInView(); }, 5));
    shot("festival_rockets_cn");
    release();
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, 3));
    EXPECT_EQ(requests<proto::festival_item_use_over>().size(), 2u);
    // The first use of the test is the rockets', because the empty-handed press before sent none;
    // back() further down reads the latest one, the confetti's.
    EXPECT_EQ(requests<proto::festival_item_use>().front().item_index, 2);
    PopManager::closeAll();
    settle();

    press(centerOf(find("frame_dungeon.festival_item.slot[1]")));
    wait(1.2);
    shot("festival_confetti_cn");
    release();
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_reward"; }, 3));
    EXPECT_EQ(requests<proto::festival_item_use>().back().item_index, 3) << "the last item stands at the flag";
    EXPECT_EQ(requests<proto::festival_item_use_over>().size(), 2u) << "confetti has no marquee";
}

TEST_F(EventsJourneyFestival, ARefusedUseHoldsTheRewardsBackNoLonger) {
    stepAway();
    press(centerOf(find("frame_dungeon.festival_item.slot[3]")));
    wait(0.6);
    ASSERT_EQ(requests<proto::festival_item_use>().size(), 1u);
    // Set between the two uses: the first has already been sent and wins something to show, and
    // the second is the one refused. A refused request still counts among those sent.
    refuseNext<proto::festival_item_use>("festival_not_item");
    wait(1);
    ASSERT_EQ(requests<proto::festival_item_use>().size(), 2u);
    release();
    // A short, fixed number of frames and not a patient wait, so rewards held back for longer than
    // they should be would fail the test.
    frames(35);
    EXPECT_EQ(topPopUp(), "pop_reward") << "half a second after the release, as no use is in flight";
}

TEST_F(EventsJourneyFestival, ClosingThePanelDuringAPressEndsTheShow) {
    stepAway();
    press(centerOf(find("frame_dungeon.festival_item.slot[3]")));
    wait(0.6);
    // Shows that the effect can be found by this name while it plays; without that, its absence
    // later would prove nothing.
    ASSERT_TRUE(Effect::getEffect("firework_1")) << "the fountain plays";
    // The panel closes with the finger still down, and the release comes only after it has gone,
    // so both the closing and the late release are tried.
    FRAME_festival_item::current->close();
    frames(40);
    release();
    EXPECT_FALSE(FRAME_festival_item::current) << "the panel has gone";
    ASSERT_TRUE(waitUntil([] { return !Effect::getEffect("firework_1"); }, 3)) << "and so has its fountain";
    settle();
    EXPECT_EQ(topPopUp(), "") << "what the press had won went with the panel";
}

TEST_F(EventsJourneyFestival, AfterTheEndOnlyTheHostAndTheExchangeRemain) {
    // 30 hours on lies past the festival's end at 24 and before the exchange's end at 48; the
    // later jump to 50 lies past both.
    setClocks(static_cast<double>(now_ + 30 * kHour));
    reenterCamp();
    EXPECT_EQ(mapName(), "camp") << "the chapter's own camp";
    // The slots hide while a ring is open, so the party steps away first; otherwise a missing
    // panel could be due to a character nearby.
    stepAway();
    EXPECT_FALSE(FRAME_festival_item::current) << "no items to set off";
    walkUpTo(kHost);
    ASSERT_TRUE(isShown("frame_dungeon.nav_festival.button_1"));
    tap("frame_dungeon.nav_festival.button_1");
    settle();
    EXPECT_EQ(topPopUp(), "frame_big_shop");
    PopManager::closeAll();
    settle();

    setClocks(static_cast<double>(now_ + 50 * kHour));
    reenterCamp();
    // Asks the festival's data for the host, so an empty answer means that no festival claims this
    // character any more.
    EXPECT_FALSE(InfoFestival::getDataForNPC(kHost)) << "the exchange is over and the host has gone";
}

TEST_F(EventsJourneyFestival, TheFestivalInEnglish) {
    setLanguage("en");
    // The camp has to be entered again for its texts to be built in the new language.
    reenterCamp();
    walkUpTo(kHost);
    shot("festival_camp_host_en");
    tap("frame_dungeon.nav_festival.button_2");
    settle();
    // Judges what is on the screen at that moment, so the check is repeated for the preview, the
    // shop and the rockets.
    EXPECT_TRUE(showsNoChinese());
    shot("festival_preview_en");
    expectNoEmptyBandUnderTheAbout();
    PopManager::closeAll();
    settle();
    tap("frame_dungeon.nav_festival.button_1");
    settle();
    EXPECT_TRUE(showsNoChinese());
    shot("festival_shop_en");
    PopManager::closeAll();
    settle();
    stepAway();
    shot("festival_items_en");

    // The fixture grants no rockets, and without any the press would set nothing off and no burst
    // would come.
    standin::grant(account(), {{kRocket, 2}});
    settle();
    press(centerOf(find("frame_dungeon.festival_item.slot[2]")));
    ASSERT_TRUE(waitUntil([this] { return aBurstIsInView(); }, 5));
    EXPECT_TRUE(showsNoChinese());
    shot("festival_rockets_en");
    release();
    settle();
}

/// The items of that kind that lie on the map.
std::vector<Ref<DropItem>> dropsOf(int itemID, const Ref<engine::Node>& under) {
    std::vector<Ref<DropItem>> found;
    for (const auto& child : under->getChildren()) {
        // Walks the tree depth first, adding a match before whatever lies beneath it. The node
        // passed in is not tested itself, and a branch without children adds nothing.
        if (const auto item = child.as<DropItem>(); item && item->dropInfo.base_id == itemID) found.push_back(item);
        std::ranges::copy(dropsOf(itemID, child), std::back_inserter(found));
    }
    return found;
}

/// The run of the abyss while the festival is open.
class EventsJourneyFestivalRun : public RunFixture {
protected:
    // The activity is on the server before the test enters the abyss, so the run begins with the
    // festival open. No lanterns are granted here, and the pick-up check at the end relies on
    // that.
    void SetUp() override {
        RunFixture::SetUp();
        hireVeterans(20);
        const auto now = static_cast<std::int64_t>(server().now());
        standin::putActivity(
            server(),
            {.id = kFestivalActivity, .stime = now - kHour, .etime = now + 24 * kHour, .shop_time = now + 48 * kHour},
            {GameConfig::ACTV_TYPE::festival});
    }
};

TEST_F(EventsJourneyFestivalRun, ALuckyMonsterDropsFestivalLanterns) {
    standInAbyss(1);
    ASSERT_EQ(InfoFestival::getDropList(), std::vector{8901});
    const MapEventRef pack = MapEventManager::getEventByTagOne("monster");
    ASSERT_TRUE(pack);
    engage(pack);
    const auto group = Monster::getGroup(pack->monsterGroupID.value_or(0));
    // Counts the members whose is_lucky_one is true; both none and two would fail.
    EXPECT_EQ(std::ranges::count(group, true, &Monster::is_lucky_one), 1) << "one of the pack is lucky";
    shot("festival_lucky_fight");
    winBattle();
    // Searches from the root of the scene, so the lanterns are found under whichever node holds
    // them.
    const auto lanterns = dropsOf(kLantern, scene());
    ASSERT_FALSE(lanterns.empty()) << "the lucky one threw lanterns";
    shot("festival_lucky_loot");
    // Away and back, so that the party steps onto the tiles where the loot lies.
    const MapPoint at = lanterns.front()->position();
    const double step = 4 * Map::current->ptPerTile;
    // The step is four tiles, and a quarter of it, one tile, counts as arrived. At 32 points a
    // tile, the party heads 128 points to the side and stops within 32 of that spot.
    walkTo({at.x + step, at.y}, [&] { return Player::current->getRange({at.x + step, at.y}) < step / 4; });
    // Ends on the first lantern in the bag and not on reaching the spot, since loot may be picked
    // up on the way.
    walkTo(at, [] { return InfoItem::getNum(kLantern) > 0; });
    ASSERT_TRUE(waitUntil([] { return InfoItem::getNum(kLantern) > 0; }, 20))
        << "the lucky one's lanterns are picked up, and the server grants them";
}

}

/*
 * Drives the rings of buttons that open around an npc: which taps they take, how they appear and
 * close, what the level-up button shows and how a held read completes. Most tests stand in a camp,
 * open a ring on a keeper and let time pass by frames or seconds before they look. The last test
 * needs no game and checks how a sum of coins is split into pieces.
 */
#include "driver/game_fixture.h"
#include "proto/exchange.h"
#include "standin/building.h"
#include "standin/item.h"
#include "view/ring/coin_pieces.h"
#include "view/ring/ring_parts.h"
#include "world/unit/npc.h"

namespace {

using engine::Vec2;
using Rings::Ring;

class RingTest : public GameFixture {
protected:
    /// The tavern, which lends itself to any ring.
    Ref<Npc> keeper() {
        const auto npc = make<Npc>();
        npc->setID(10001, {}, true);
        return npc;
    }

    /// Three buttons that note their taps.
    Ring openNoting() {
        const Ring ring = Rings::openRing(keeper(), "nav_tavern");
        // `index` is captured by value, since the action runs long after the loop has ended.
        for (int index = 1; index <= 3; ++index) ring->setAction(index, [this, index] { taps.push_back(index); });
        return ring;
    }

    // The button numbers in the order of their taps; a tap that no button takes leaves no entry.
    std::vector<int> taps;
};

TEST_F(RingTest, OnlyTheDiamondsOfShownAndEnabledButtonsTakeTaps) {
    standInCamp();
    const Ring ring = openNoting();
    settle();
    const Vec2 first = centerOf(ring->component("button_1"));
    tap(first + Vec2{-30, 31}); // on the edge
    tap(first + Vec2{-30, 30});
    tap(first + Vec2{20, -20}); // in the box of the second, which lies on top
    ring->setButtonVisible(2, false);
    tap(first + Vec2{45, -45});
    const Vec2 third = centerOf(ring->component("button_3"));
    tap(third);
    ring->dismissButton(3);
    tap(third);
    ring->close();
    tap(first);
    // The two 1s come from the taps at (-30, 30) and (20, -20), and the 3 from the first tap on
    // the third button. Hidden, dismissed and closed buttons add nothing.
    EXPECT_EQ(taps, (std::vector{1, 1, 3}));
}

TEST_F(RingTest, ButtonsComeInOrderAndGoInReverse) {
    standInCamp();
    const Ring ring = openNoting();
    const auto scaleOf = [&](const char* tag) { return ring->component(tag)->getScale(); };
    // Early enough that the first button is over half its size while the third has not begun to
    // grow.
    frames(5);
    EXPECT_GT(scaleOf("button_1"), 0.5);
    EXPECT_EQ(scaleOf("button_3"), 0);
    settle();

    int closings = 0;
    ring->onClose = [&] { ++closings; };
    ring->close();
    // A second close while the first is under way must not run `onClose` again, which the count at
    // the end confirms.
    ring->close(true);
    wait(0.25);
    EXPECT_NEAR(scaleOf("button_3"), 0, 1e-9);
    EXPECT_GT(scaleOf("button_1"), 0.5);
    EXPECT_FALSE(ring->isCleanedUp());
    // The ring lives on while its first button shrinks, and is cleaned up by 0.4 seconds after the
    // close.
    wait(0.15);
    EXPECT_TRUE(ring->isCleanedUp());
    EXPECT_EQ(closings, 1);
}

TEST_F(RingTest, ARingReplacesTheLastAndItsInnerRing) {
    standInCamp();
    const Ring first = openNoting();
    const Ring quest = make<NAV_base>(keeper(), "nav_task", NAV_base::Options{.isInner = true});
    first->addUI(quest);
    settle();
    EXPECT_FALSE(first->isCleanedUp());

    openNoting();
    // The replaced ring is cleaned up at once, before any frame passes; its inner ring is checked
    // after settling.
    EXPECT_TRUE(first->isCleanedUp());
    settle();
    EXPECT_TRUE(quest->isCleanedUp());
}

TEST_F(RingTest, TheLevelUpButtonShowsTheScarcestMaterial) {
    standInCamp();
    // Opens a new ring after each change and reload, and returns the bar's colour with the
    // button's text. The changes add up on one account, so the order of the three checks matters.
    const auto levelUpAfter = [&](const Callback<void()>& change) {
        change();
        reload();
        const Ring ring = Rings::NAV_tavern(keeper());
        return std::pair(ring->face(2).getBarByTag("progress")->getColor(), text("frame_dungeon.nav_tavern.face[2]"));
    };
    using COLOR = NAV_base::COLOR;
    EXPECT_EQ(levelUpAfter([&] { standin::setBuildingLevel(account(), 2, 3); }),
              std::pair(COLOR::PROGRESS, std::string("3级\n升级")));
    EXPECT_EQ(levelUpAfter([&] { standin::grant(account(), {{100700, 270}}); }).first, COLOR::READY);
    EXPECT_EQ(levelUpAfter([&] { standin::setBuildingLevel(account(), 2, 5); }),
              std::pair(COLOR::HIGH, std::string("满级")));
}

TEST_F(RingTest, ASecondBeginningOfAHoldLetsTheReadGoOn) {
    // The hold lasts 40 and then 25 frames, 65 in all. Had the second beginning started the count
    // anew, it would stand at 25 of 60 and nothing would have completed.
    constexpr double kReadFrames = 60;
    standInCamp();
    const Ref<Npc> object = keeper();
    object->data = Row::of({{"id", Cell(10001)}, {"read_time", Cell(kReadFrames)}});
    const Ring ring = openNoting();
    int completions = 0;
    const NAV_base::Read read{.msg = "…", .onReadComplete = [&] { ++completions; }};
    ring->onRead(engine::TouchPhase::Began, object, read);
    frames(40);
    ring->onRead(engine::TouchPhase::Began, object, read);
    frames(25);
    EXPECT_EQ(completions, 1);
    ring->onRead(engine::TouchPhase::Ended, object, read);
    EXPECT_EQ(completions, 1);
}

/// Those that cannot be walked up to in a new camp.
TEST_F(RingTest, RingsOfOtherMapsAreReadableInEnglish) {
    using namespace Rings;
    // The openers share one pointer type, so those that need a further argument are wrapped in
    // lambdas without captures, which convert to it.
    const std::vector<Ring (*)(Owner)> openers{
        NAV_arena,
        NAV_campfire,
        NAV_dust,
        NAV_dust_enter,
        NAV_dust_forge,
        NAV_dust_next,
        NAV_farm,
        NAV_gap_exit,
        NAV_furnace,
        NAV_home_alchemy,
        NAV_home_craft,
        NAV_home_dj,
        NAV_mooncard,
        NAV_seat,
        [](Owner npc) { return NAV_stall(npc, proto::exchangeStall{}); },
        NAV_veteran,
        [](Owner npc) { return NAV_hatch_create(npc, 1); },
        [](Owner npc) { return NAV_hatch_get(npc, 1); },
        [](Owner npc) { return NAV_hatch_put(npc, 1); },
        [](Owner npc) { return NAV_farm_seed(npc, 1); },
    };
    setLanguage("en");
    standInCamp();
    for (const auto open : openers) {
        const Ring ring = open(keeper());
        settle();
        EXPECT_TRUE(showsNoChinese()) << ring->ui_title;
    }
}

TEST(CoinPieces, AreNearlyEqualAndGrowSlowlyInNumber) {
    using Pieces = std::vector<std::int64_t>;
    // The pieces differ by one coin at most and still add up to 25.
    EXPECT_EQ(splitCoins(25), (Pieces{2, 2, 3, 2, 3, 2, 3, 2, 3, 3}));
    EXPECT_EQ(splitCoins(7), Pieces(7, 1));
    EXPECT_EQ(splitCoins(100), Pieces(10, 10));
    // These counts fit the sum to the power 0.3, rounded up: 2154 stays just under 10, 2155 passes
    // it, and 100000 gives 31.6, so 32.
    for (const auto [coins, count] : {std::pair{2154, 10}, {2155, 11}, {3000, 12}, {100000, 32}}) {
        const Pieces pieces = splitCoins(coins);
        EXPECT_EQ(std::ssize(pieces), count) << coins;
        EXPECT_EQ(std::reduce(pieces.begin(), pieces.end()), coins);
    }
}

}

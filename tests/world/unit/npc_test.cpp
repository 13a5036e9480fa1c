/*
 * Checks the characters on the map: who holds the registry entry, when one is hidden, speaks,
 * turns or blocks its tile, and how readings, dropped items, relics and buildings run over time.
 * Most tests place a character by its row id on an open ground, while guard() changes cells of the
 * guard's row first. Changes that take time are checked after a counted number of frames, so the
 * counts are part of what is tested.
 */
#include "driver/unit_fixture.h"
#include "model/building/info_building.h"
#include "model/gm/info_gm.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "runtime/time.h"
#include "world/clip/drop_item.h"

#include <numbers>

namespace {

constexpr int kBard = 10005;
constexpr int kGuard = 10051;
// The furnace, hidden until it is built, and its site, which goes once it is.
constexpr int kFurnaceTag = 7;
constexpr int kFurnace = 10031;
constexpr int kFurnaceSite = 10041;

class NpcTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        loadOpenGround(9);
    }

    /// The guard, with some cells changed.
    Ref<Npc> guard(int column, int row, const NamedCells& cells) {
        const auto npc = make<Npc>();
        npc->setData(CsvParser::getCsvData("npc", kGuard).with(cells));
        return show(npc, column, row);
    }
};

TEST_F(NpcTest, OnlyItsOwnerClearsAnEntryOfTheRegistry) {
    const auto earlier = character(kBard, 1, 1);
    const auto later = character(kBard, 2, 2);
    // Registered under the same id but never shown, and held by nobody, so it is gone after this
    // statement. Neither its coming nor its going may take the entry from the later bard.
    make<Npc>()->setID(kBard, {}, true);
    earlier->removeFromParent();
    EXPECT_EQ(Npc::getInstance("10005"), later);
    later->removeFromParent();
    EXPECT_FALSE(Npc::getInstance(kBard));
}

TEST_F(NpcTest, AMissingRowIsAnErrorThatNamesIt) {
    const auto errors = errorsDuring([this] {
        // Called from the scene's loop, not from the test's body, so that the error arises where a
        // running game would meet it; the two frames let the loop get there.
        scene()->runAfter(0, [] { make<Npc>()->setShrineID(7); });
        frames(2);
    });
    EXPECT_EQ(errors, std::vector<std::string>{"shrine miss id:7"});
}

TEST_F(NpcTest, ItShowsItselfAndSpeaksOnlyWhileAHeroIsWithinItsRadius) {
    const auto hero = walker<Hero>(3, 4);
    const auto ghost = guard(5, 4, {{"warn_fadein", 1}});
    EXPECT_TRUE(ghost->isSaying());
    frames(20);
    EXPECT_EQ(ghost->opacity, 255);

    // Column 1 is four tiles from the ghost, out of its radius, whereas column 3 was within it at
    // two.
    send(hero, 1, 4);
    frames(80);
    EXPECT_EQ(ghost->opacity, 0);
    // A plain walker comes within one tile, closer than the hero was, and still must not make it
    // speak.
    ASSERT_TRUE(send(walker(8, 4), 6, 4));
    frames(30);
    EXPECT_FALSE(ghost->isSaying());
}

TEST_F(NpcTest, ItFollowsThePlayerWithItsEyesUntilItIsReleased) {
    const auto hero = walker<Hero>(3, 4);
    const auto npc = character(kGuard, 4, 4);
    npc->setFreeAngle(90);
    npc->focusTo(hero);
    // Asked for twice but released once below: a second focus must not need a second release.
    npc->focusTo(hero);
    send(hero, 4, 3);
    framesUntilStill(hero);
    EXPECT_DOUBLE_EQ(npc->angle, -std::numbers::pi / 2);

    npc->focusRelease();
    send(hero, 5, 3);
    framesUntilStill(hero);
    // Back at its free angle, which was given as 90 degrees and is kept in radians, although the
    // player is still near and has moved on.
    EXPECT_DOUBLE_EQ(npc->angle, std::numbers::pi / 2);
}

TEST_F(NpcTest, ItBlocksUnlessItIsHiddenForAnyReason) {
    const auto npc = character(kGuard, 4, 4);
    npc->setHidden("story", true);
    // A refresh must not undo a hiding that the story asked for; the tile stays walkable until
    // that same reason is withdrawn.
    npc->refreshOpened();
    EXPECT_TRUE(tile(4, 4)->getWalkable());
    npc->setHidden("story", false);
    EXPECT_FALSE(tile(4, 4)->getWalkable());
}

TEST_F(NpcTest, TheMostUrgentHeadIconIsShown) {
    const auto npc = character(kGuard, 4, 4);
    // Gives an empty name unless exactly one effect is up, so two icons shown together fail the
    // checks as well.
    const auto shown = [&] { return npc->last_effects.size() == 1 ? npc->last_effects.begin()->first : ""; };
    npc->addHeadIcon("quest_1_1", 1);
    npc->addHeadIcon("quest_2_1", 5);
    npc->addHeadIcon("quest_1_1", 9);
    EXPECT_EQ(shown(), "quest_2_1");
    npc->removeHeadIcon("quest_2_1");
    EXPECT_EQ(shown(), "quest_1_1");
}

TEST_F(NpcTest, AReadingThatIsBrokenOffStartsAfresh) {
    const auto npc = character(kGuard, 4, 4);
    int completed = 0;
    double progress = 0;
    const auto read = [&] { npc->startRead(20, [&] { ++completed; }, [&](double share) { progress = share; }); };
    read();
    frames(15);
    EXPECT_TRUE(npc->stopRead());
    read();
    // A second start during a reading changes nothing. Ten frames of 20 give 0.5, so neither the
    // 15 frames of the broken reading nor a doubled one count, and it completes once.
    read();
    frames(10);
    EXPECT_NEAR(progress, 0.5, 1e-6);
    frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(npc->stopRead());
}

TEST_F(NpcTest, StrewnItemsLandOnTilesOfTheirOwn) {
    const auto npc = character(kGuard, 4, 4);
    npc->popItems(std::vector(5, ItemCount{100100, 3}), true);
    // The items come out one after another: one is there at once, the other four within the next
    // 90 frames.
    EXPECT_EQ(countOf("dropItem"), 1);
    frames(90);
    std::set<std::string> tiles{npc->tile->tag};
    for (const auto& drop : ClipOnMap::getUnitList({"dropItem"})) tiles.insert(drop->tile->tag);
    // Five items and the character's own tile make six, so no two share a tile and none lies under
    // the character.
    EXPECT_EQ(tiles.size(), 6);
    EXPECT_FALSE(npc->customLight);
}

TEST_F(NpcTest, ARelicBlinksAndThenVanishesAtItsTime) {
    const auto relic = make<Npc>();
    relic->setRelicID(3, 1, 1, Time::now() + 3);
    show(relic, 4, 4);
    EXPECT_GT(framesUntil([&] { return relic->opacity < 60; }), 0);
    // While it blinks it is still there and keeps blocking; the tile is freed when its time is up.
    EXPECT_TRUE(relic->isBlock);
    wait(3);
    EXPECT_TRUE(relic->isHidden());
    EXPECT_FALSE(relic->isBlock);
}

TEST_F(NpcTest, ABuildingFadesInWhenItIsRaisedAndItsSiteGoes) {
    const auto furnace = character(kFurnace, 2, 2);
    const auto site = character(kFurnaceSite, 5, 5);
    EXPECT_TRUE(furnace->isHidden());
    EXPECT_FALSE(site->isHidden());

    const auto raise = [](int level, Signal<int> signal) {
        // The model is brought up to date before the signal goes out, so that whoever hears it
        // reads the new level.
        InfoBuilding::sync({.list = std::vector<proto::buildingInfo>{{.tag = kFurnaceTag, .level = level}}});
        notify::dispatch(signal, kFurnaceTag);
    };
    raise(1, InfoBuilding::kLevelUp);
    // After a level-up the change waits: by frame 61 the furnace is out and still fading in, and
    // 31 frames later it is fully opaque.
    frames(61);
    EXPECT_FALSE(furnace->isHidden());
    EXPECT_TRUE(site->isHidden());
    EXPECT_LT(furnace->opacity, 255);
    frames(31);
    EXPECT_EQ(furnace->opacity, 255);

    // By this signal the change takes effect at once, in both directions and without a fade, so no
    // frames are run before the checks.
    raise(0, InfoGM::kBuildingSetLevel);
    EXPECT_TRUE(furnace->isHidden());
    EXPECT_FALSE(site->isHidden());
    raise(1, InfoGM::kBuildingSetLevel);
    EXPECT_FALSE(furnace->isHidden());
    EXPECT_EQ(furnace->opacity, 255);
}

}

/*
 * Builds small maps from text rows or open ground and checks what a tile answers about walking,
 * reservations, the units on it, sight, light and attached assets. Each test loads its ground
 * first, changes the tile, a unit or the view, and reads the outcome back from either side. Walk
 * levels, reservations and masters answer at once, while summed light, sight after the eye moves
 * and fading assets need frames or a wait before they can be checked.
 */
#include "driver/map_fixture.h"
#include "engine/sprite.h"
#include "engine/tilemap/tilemap.h"
#include "world/unit/unit.h"

namespace {

using Tiles = MapFixture;

TEST_F(Tiles, TheHighestForcedLevelReplacesTheTilesOwn) {
    loadGrid({"W"});
    Tile& wall = *tile(0, 0);
    // Forces are kept by name and the highest wins, so 1 beats 0 here. A force replaces the wall's
    // own level of 2 even when it is lower, which is why removing "battle" gives 0 and not 2.
    wall.setForceWalk("battle", 1);
    wall.setForceWalk("door", 0);
    EXPECT_EQ(wall.getWalk(), 1);
    wall.removeForceWalk("battle");
    EXPECT_EQ(wall.getWalk(), 0);
    {
        // The switch lasts as long as this object. It must end before "door" is removed, or the
        // last check could not tell an ignored force from one that is gone.
        const MapSwitch ignored(Map::NO_FORCE_WALK, true);
        EXPECT_EQ(wall.getWalk(), 2);
    }
    wall.removeForceWalk("door");
    EXPECT_EQ(wall.getWalk(), 2);
}

TEST_F(Tiles, AReservationKeepsOthersOutUntilAnyoneEnters) {
    loadGrid({"..."});
    const auto first = placeUnit<Unit>(0, 0);
    const auto second = placeUnit<Unit>(2, 0);
    Tile& middle = *tile(1, 0);
    middle.setOccupied(*first);
    EXPECT_TRUE(middle.getWalkable(0, first));
    EXPECT_FALSE(middle.getWalkable(0, second));
    // With the third argument true the query passes over the reservation, so even a stranger gets
    // in.
    EXPECT_TRUE(middle.getWalkable(0, second, true));
    // Only the holder can release a reservation; a call with another unit leaves it standing.
    middle.clearOccupied(second.get());
    EXPECT_FALSE(middle.getWalkable(0, second));
    // Entering uses the reservation up. The unit leaves again so that the final check meets
    // neither an occupant nor a leftover claim.
    middle.addUnit(*first);
    middle.removeUnit(*first);
    EXPECT_TRUE(middle.getWalkable(0, second));
}

TEST_F(Tiles, TheMasterIsTheImmovableThenTheLargestThenTheLatest) {
    loadGrid({"."});
    const auto early = placeUnit<Unit>(0, 0);
    const auto late = placeUnit<Unit>(0, 0);
    const auto masters = [&] { return std::pair(tile(0, 0)->isMasterUnit(*early), tile(0, 0)->isMasterUnit(*late)); };
    EXPECT_EQ(masters(), std::pair(false, true));
    // Each change gives the mastery to the rule above: arrival order decides between equals, size
    // 2 outranks arrival, and speed 0 outranks size.
    early->size = 2;
    EXPECT_EQ(masters(), std::pair(true, false));
    late->speed = 0;
    EXPECT_EQ(masters(), std::pair(false, true));
    // A unit that does not block counts as its own master without taking the place from the other,
    // so both answers are true.
    early->noBlock = true;
    EXPECT_EQ(masters(), std::pair(true, true));
}

TEST_F(Tiles, ListenersHearOfAnchoredUnitsOnceAndNotAfterTheyHaveGone) {
    loadGrid({".."});
    const auto giant = placeUnit<Unit>(0, 0);
    tile(1, 0)->addUnit(*giant);
    std::string heard;
    const Tile::UnitListener listener = [&](const Ref<Unit>&, bool entered) { heard += entered ? '+' : '-'; };
    auto watcher = make<Object>();

    // The plus is heard on registration, for a giant whose anchor is tile (0, 0). Taking it off
    // this second tile brings no minus.
    tile(1, 0)->addUnitChangeListener(watcher.get(), listener, true);
    tile(1, 0)->removeUnit(*giant);
    EXPECT_EQ(std::exchange(heard, ""), "+");

    tile(0, 0)->addUnitChangeListener(watcher.get(), listener);
    // Repeating the same owner and listener adds nothing: one plus on registering, one minus on
    // leaving. Once the owner is gone, the giant's return is silent.
    tile(0, 0)->addUnitChangeListener(watcher.get(), listener);
    tile(0, 0)->removeUnit(*giant);
    watcher.reset();
    tile(0, 0)->addUnit(*giant);
    EXPECT_EQ(heard, "+-");
}

TEST_F(Tiles, AMonsterSleepsOutsideTheDrawnArea) {
    struct Sleeper : Unit {
        using Unit::Unit;
        void wake() override { log += "wake "; }
        void sleep() override { log += "sleep "; }
        std::string log;
    };
    loadOpenGround(60);
    const auto monster = placeUnit<Sleeper>(30, 30, "monster");
    lookAt(*map, 2, 2);
    // This view is as far from (30, 30) as the one before, so no second sleep may be logged; the
    // calls follow a change of state, not each move of the view.
    lookAt(*map, 3, 2);
    lookAt(*map, 28, 30);
    EXPECT_EQ(monster->log, "sleep wake ");
}

TEST_F(Tiles, AWallHidesWhatStandsBehindItUntilTheEyeComesRound) {
    loadGrid({".......", "...W...", "...W...", "...W...", "......."});
    lookAt(*map, 1, 2);
    const auto lurker = placeUnit<Unit>(5, 2);
    lurker->refreshVisible(true);
    EXPECT_FALSE(lurker->visible);
    EXPECT_TRUE(tile(3, 2)->getInview());
    EXPECT_NEAR(tile(5, 2)->getGroundLight(), map->config.light.min, 0.01);

    // From (5, 0) the eye looks down the lurker's own column, clear of the wall in column 3. The
    // light then needs some frames to climb.
    const MapPoint eye = map->tileToMap(5, 0);
    map->setFov(eye.x, eye.y);
    frames(30);
    EXPECT_TRUE(lurker->visible);
    EXPECT_GT(lurker->darkness, 200);
}

TEST_F(Tiles, AForcedLightReachesWhatStandsThereWhileTheLightHoldsStill) {
    loadOpenGround(3);
    const auto standing = placeUnit<Unit>(1, 1);
    frames();
    map->tilemap->pauseUpdate();
    // Despite its name this value rises with the light, so forcing the light to zero must make it
    // fall.
    const double before = standing->darkness;

    // The tile reports its change in the frame after the one that saw it.
    tile(1, 1)->setLightForce(0, 0);
    frames(2);
    EXPECT_LT(standing->darkness, before / 2);
    tile(1, 1)->removeLightForce();
    map->tilemap->resumeUpdate();
    frames(60);
    EXPECT_NEAR(standing->darkness, before, 1);
}

TEST_F(Tiles, LightsAreSummedInTheNextFrameAndTintTheTile) {
    loadGrid({"."});
    Tile& lit = *tile(0, 0);
    lit.setLightForce(0.5, 0.5);
    lit.addClipLight(1, 0.3);
    lit.addClipLight("light_0_0", 0.2, engine::Color(255, 0, 255));
    // Adding lights only records them; the sum stays 0 until a frame has run.
    EXPECT_EQ(lit.light.sum, 0);
    frames();
    // The total is 2, of which the colour takes a tenth from green; that loss then grows by 2/255.
    EXPECT_DOUBLE_EQ(lit.getUnitLight(), 1);
    // Magenta has no green, so its 0.2 out of the total of 2 is the tenth that green loses. The
    // result is about 0.8992.
    EXPECT_NEAR(lit.getUnitLightRGB().g, 1 - 0.1 * (1 + 2.0 / 255), 1e-6);

    map->setLightRGB({255, 255, 55});
    EXPECT_NEAR(lit.light.b, 155.0 / 255, 1e-6);
    // Units take only a quarter of the tile's tint: blue at 155/255 is about 0.608, and a quarter
    // of that plus 0.75 gives about 0.902.
    EXPECT_NEAR(lit.getUnitLightRGB().b, 0.25 * 155 / 255 + 0.75, 1e-6);
    EXPECT_EQ(map->mask->getColor(), engine::Color(60, 60, 0));
}

TEST_F(Tiles, AMarkerStaysWhileAnyHolderKeepsItOpen) {
    loadGrid({".."});
    const auto marker = tile(0, 0)->openAsset("warning", "a");
    ASSERT_TRUE(marker);
    // A null result means that no new marker was made, yet "b" is now a holder too, which is why
    // the marker outlives the close by "a".
    EXPECT_FALSE(tile(0, 0)->openAsset("warning", "b"));
    tile(0, 0)->closeAsset("warning", "a");
    EXPECT_TRUE(marker->getParent());
    tile(0, 0)->closeAsset("warning", "b");
    EXPECT_FALSE(marker->getParent());

    const auto range = tile(1, 0)->openAsset("skill_range");
    tile(1, 0)->fadeoutAssets();
    wait(0.3);
    // A light refresh must not bring back the opacity of an asset that has been faded out.
    tile(1, 0)->refreshAssetsLight();
    EXPECT_EQ(range->getOpacity(), 0);
    tile(1, 0)->fadeinAssets();
    wait(0.3);
    EXPECT_GT(range->getOpacity(), 200);
    Tile::clearAssetsByName("skill_range");
    wait(0.3);
    EXPECT_FALSE(range->getParent());
}

}

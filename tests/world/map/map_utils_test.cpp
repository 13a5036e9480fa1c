/*
 * Checks the helpers that choose tiles on a map: lines, spreads, places for campfires and devices,
 * relics, drops, pets and the way off the screen. Small grids are drawn as text, where W blocks
 * the way, and results are compared as lists of tags, so the order of the tiles counts as much as
 * the choice. Drop searches keep state between calls and must be started anew before each run. The
 * window test needs no map and works on plain numbers.
 */
#include "driver/map_fixture.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/map/map_utils.h"
#include "world/unit/unit.h"

#include <numbers>

namespace {

using namespace MapUtils;
using MapAreas = MapFixture;

TEST_F(MapAreas, ALineTakesTheCornerTileAtEachDiagonalStep) {
    loadGrid({"......", "......", "..W..."});
    // The step from 1_0 to 2_1 would be diagonal, so 2_0 is put between them and neighbours in the
    // list share an edge.
    EXPECT_EQ(tagsOf(getLos(*map, *tile(0, 0), *tile(3, 1))), "0_0 1_0 2_0 2_1 3_1");
    EXPECT_EQ(tagsOf(getLos(*map, *tile(1, 2), *tile(0, 0))), "1_2 1_1 0_1 0_0");
    EXPECT_EQ(tagsOf(getLos(*map, *tile(0, 2), *tile(0, 0))), "0_2 0_1 0_0");
    EXPECT_EQ(tagsOf(getLos(*map, *tile(4, 1), *tile(4, 1))), "4_1");
    EXPECT_EQ(getBattleCenter(tile(0, 0), tile(5, 0)), tile(2, 0));
    // The middle, 2_2, is a wall here, and the first tile is given instead.
    EXPECT_EQ(getBattleCenter(tile(0, 2), tile(5, 2)), tile(0, 2));
}

TEST_F(MapAreas, ASpreadGoesRoundBordersAndListsWhatStoppedIt) {
    MapFile file = gridMapFile({"....", "....", ".~.."});
    // This border stands between 1_1 and 2_1. The spread therefore reaches 2_1 by way of 2_0,
    // which is why it comes late in the list.
    file.mapData.border = {{.from = {2, 1}, .to = {2, 1}}};
    loadFile(file);
    const Spread spread = spreadArea(*map, tile(1, 1), {.range = 1});
    EXPECT_EQ(tagsOf(spread.area), "1_1 0_1 1_0 0_0 0_2 2_0 2_1 2_2");
    EXPECT_EQ(tagsOf(spread.border), "1_2 3_0 3_1 3_2");
    EXPECT_EQ(tagsOf(spread.out), "1_2 3_1 3_0 3_2");
    // With the last argument at 1 the spread takes in the ~ tile 1_2 and steps straight over to
    // 2_1. mhdRange counts steps along the axes, so no diagonal tile appears.
    EXPECT_EQ(tagsOf(spreadArea(*map, tile(1, 1), {.mhdRange = 1}, 1).area), "1_1 0_1 2_1 1_0 1_2");
    EXPECT_EQ(tagsOf(spreadFind(*map, tile(0, 0), [](const Tile& each) { return each.y == 2; })), "0_2 2_2 3_2");
}

TEST_F(MapAreas, CampfiresAndDevicesNeedRoomAroundThem) {
    loadGrid({"W....", ".....", ".....", "....."});
    // 2_1 and 1_2 have free ground on all eight sides. 1_1 touches the wall at 0_0 and is left
    // out, while the start 0_1 is kept although it touches it too.
    EXPECT_EQ(tagsOf(spreadAreaForCampfire(*map, tile(0, 1), 1, {.mhdRange = 2}).area), "0_1 2_1 1_2");

    placeUnit<Unit>(3, 1, "npc");
    const auto hero = placeUnit<Unit>(1, 2);
    EXPECT_EQ(tagsOf(spreadAreaForDevice(*map, tile(1, 1), 2, 0, {.mhdRange = 1}).area), "1_1 0_1 1_0 1_2");
    // 1_2 is missing from the block of four because the hero stands there.
    EXPECT_EQ(tagsOf(findFreeTile(0, 1, 1, 1).tiles()), "0_1 0_2 1_1");

    EXPECT_FALSE(findCampfireSeat(*hero, tile(2, 2), {}));
    // The seat found is the one side of 2_2 that is not in the set; with an empty set there is
    // none.
    EXPECT_EQ(findCampfireSeat(*hero, tile(2, 2), TileSet({tile(1, 2), tile(2, 1), tile(3, 2)}))->back(), tile(2, 3));
}

// The window covers columns 0 to 2 and rows 0 to 1. A move by 1, -1 uncovers column 2 and row 0,
// and their shared corner 20 is visited once. A move by 5 is wider than the window, so each tile
// is visited, still once.
TEST(MapRects, AMovedWindowVisitsOnlyWhatItUncovered) {
    const struct {
        int dx;
        int dy;
        bool refresh;
        const char* visited;
    } cases[] = {
        {1, 0, false, "20 21 "},
        {-2, 0, false, "00 01 10 11 "},
        {1, -1, false, "20 21 00 10 "},
        {0, 5, false, "01 00 11 10 21 20 "},
        {0, 0, true, "20 21 10 11 00 01 "},
        {0, 0, false, ""},
    };
    for (const auto& [dx, dy, refresh, expected] : cases) {
        std::string visited;
        dirtyRect(dx, dy, 0, 2, 0, 1, [&](int x, int y) { visited += fmt::format("{}{} ", x, y); }, refresh);
        EXPECT_EQ(visited, expected);
    }
    const RectChange change = compareRect(TileRect{1, 0, 2, 1}, TileRect{0, 0, 2, 1});
    EXPECT_EQ(change.added, std::vector<TilePos>({{2, 0}}));
    EXPECT_EQ(change.removed, std::vector<TilePos>({{0, 0}}));
}

TEST_F(MapAreas, RelicsAreDrawnFromTheReachableTilesByDistance) {
    loadGrid({".W...."});
    setRelicDisable(*map, *tile(5, 0), 0);
    // The tiles reachable from 3_0, nearest first: the wall closes off column 0, and column 5 is
    // disabled.
    std::vector<int> columns{3, 2, 4};
    std::vector<MapPoint> expected;
    // Repeats the draws with the same seed. Each drawn column is erased, so no place comes twice
    // and the list ends when the tiles run out.
    for (Random random(99); !columns.empty();) {
        const auto drawn = columns.begin() + static_cast<int>(random.nextGauss() * columns.size());
        expected.push_back(map->tileToMap(*drawn, 0));
        columns.erase(drawn);
    }
    EXPECT_EQ(getRelicPositions({3, 0, 1, 1}, 99, 5), expected);
    EXPECT_EQ(tagsOf({map->mapToTile(getRelicPositions({0, 0, 1, 1}, 99, 5).at(0))}), "0_0");
    EXPECT_TRUE(getRelicPositions({30, 0, 1, 1}, 99, 5).empty());
}

TEST_F(MapAreas, DropsFillTheRingsInTheirOddOrder) {
    loadGrid({"WWWWW", "W...W", "W...W", "W...W", "WWWWW"});
    // Forgets the tiles handed out before. Each call then gives another one, and null once the
    // room is full.
    startDropTile();
    TileList drops;
    while (const Ref<Tile> next = getDropTile(tile(2, 2))) drops.push_back(next);
    EXPECT_EQ(tagsOf(drops), "2_2 2_1 2_3 1_1 1_3 3_1 3_3 1_2 3_2");
}

TEST_F(MapAreas, DropsLandOnlyWhereThePartyCanWalkUpToThem) {
    // A hedge of bushes across the room, a pocket walled off in its corner, and a centre that is itself a bush.
    loadGrid({".....", "WWWWW", "...W.", "...WW", ".....", ".W..."});
    const std::pair<const char*, Callback<Ref<Tile>(const Ref<Tile>&)>> searches[] = {
        {"pouring", [](const Ref<Tile>& center) { return getDropTile(center); }},
        {"battle", [](const Ref<Tile>& center) { return WarMachine::getDropTile(center); }}};
    for (const auto& [name, search] : searches) {
        // The second centre is a bush itself, so its first drop moves to 1_4.
        for (const auto& [centre, first] : {std::pair(tile(2, 3), "2_3"), {tile(1, 5), "1_4"}}) {
            // Both searches are reset whichever one runs, as each keeps its own record of used
            // tiles.
            startDropTile();
            WarMachine::ready(0);
            TileList drops;
            while (const Ref<Tile> next = search(centre)) drops.push_back(next);
            ASSERT_FALSE(drops.empty()) << name;
            EXPECT_EQ(drops.front()->tag, first) << name;
            for (const Ref<Tile>& drop : drops) {
                EXPECT_EQ(drop->getWalk(), 0) << name << " " << drop->tag;
                // Row 1 is the hedge and row 0 lies beyond it, out of the party's reach; 4_2,
                // checked next, is the pocket.
                EXPECT_GT(drop->y, 1) << name << " " << drop->tag;
                EXPECT_NE(drop->tag, "4_2") << name;
            }
        }
    }
}

TEST_F(MapAreas, APetStandsAtItsShareOfTheWayToThePlayer) {
    loadOpenGround(5);
    const auto spots = preparePetBattle(TileSet(spreadArea(*map, tile(2, 2)).area), *tile(2, 2), *tile(4, 4));
    EXPECT_EQ(getPetBattle(spots, 1)->tag, "4_4");
    // A negative share goes away from the player: 2 - 0.45 * 2 is 1.1 on each axis, so the nearest
    // tile is 1_1.
    EXPECT_EQ(getPetBattle(spots, -0.45)->tag, "1_1");
    placeUnit<Unit>(4, 4);
    // With 4_4 taken, either 4_3 or 3_4 will do, and both add up to 7.
    EXPECT_EQ(getPetBattle(spots, 1)->x + getPetBattle(spots, 1)->y, 7);
}

TEST_F(MapAreas, TheFrontTileAndTheWayOffTheScreen) {
    using std::numbers::pi;
    loadOpenGround(40);
    const auto unit = placeUnit<Unit>(20, 20);
    // At pi / 4 both axes are equally near, and the step goes along y.
    for (const auto& [angle, tag] : {std::pair(0.0, "21_20"), {pi / 4, "20_21"}, {pi, "19_20"}, {-pi / 2, "20_19"}}) {
        unit->angle = angle;
        EXPECT_EQ(findFrontTile(*unit)->tag, tag);
    }
    EXPECT_EQ(getScreenOutTile(tile(20, 20), *tile(22, 22)), tile(26, 26));
}

}

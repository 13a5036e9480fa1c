/*
 * Runs the path search and the random walk on small maps and compares the exact tiles, since a
 * path of equal length by another way would already differ from the server's. Options decide how
 * corners are cut, what can be walked on and how the result is thinned out. An empty text stands
 * for no path. The later tests add what limits a search: borders, units, a set of permitted tiles
 * and the drawn area.
 */
#include "driver/map_fixture.h"
#include "runtime/random.h"
#include "world/map/map_focus.h"
#include "world/unit/player.h"

namespace {

using PathSearch = MapFixture;

// W blocks every search below, and ~ opens up with walkLevel 1. The walls form a pocket in columns
// 3 and 4 that is open at the top.
const std::vector<std::string> kYard = {"........", //
                                        "..W..W..", //
                                        "..W..W..", //
                                        "..WWWW..", //
                                        "...~....", //
                                        "...~...."};

TEST_F(PathSearch, FindsExactlyTheWayThatTheServerFinds) {
    const struct {
        TilePos from;
        TilePos to;
        // With smoothLevel 1 the tiles between turns are dropped: the second path shrinks to 3_2
        // 4_2 4_0 6_0 6_4 4_4. AroundCorners takes a diagonal where both tiles beside it are open,
        // while Any also slips past a wall's corner.
        PathOptions options;
        // Where endTileMap accepts a tile, the path ends there, at 2_0 instead of 7_0. A wall as
        // target gives an empty path.
        const char* path;
    } cases[] = {
        {{0, 0}, {7, 5}, {}, "0_0 1_0 2_0 3_0 4_0 5_0 6_0 7_0 7_1 7_2 7_3 7_4 7_5"},
        {{3, 2}, {4, 4}, {}, "3_2 4_2 4_1 4_0 5_0 6_0 6_1 6_2 6_3 6_4 5_4 4_4"},
        {{3, 2}, {4, 4}, {.clippingMode = CornerCutting::AroundCorners}, "3_2 4_1 4_0 5_0 6_0 6_1 6_2 6_3 6_4 5_4 4_4"},
        {{3, 2}, {4, 4}, {.clippingMode = CornerCutting::Any}, "3_2 4_1 5_0 6_1 6_2 6_3 5_4 4_4"},
        {{0, 5},
         {7, 4},
         {.clippingMode = CornerCutting::AroundCorners},
         "0_5 0_4 0_3 0_2 1_1 1_0 2_0 3_0 4_0 5_0 6_0 7_1 7_2 7_3 7_4"},
        {{0, 5}, {7, 4}, {.walkLevel = 1}, "0_5 1_5 1_4 2_4 3_4 4_4 5_4 6_4 7_4"},
        {{0, 0}, {7, 5}, {.walkLevel = 1, .size = 2}, "0_0 0_1 0_2 0_3 0_4 1_4 2_4 3_4 4_4 4_5 5_5 6_5 7_5"},
        {{3, 2}, {4, 4}, {.smoothLevel = 1}, "3_2 4_2 4_0 6_0 6_4 4_4"},
        {{0, 0}, {4, 0}, {.smoothLevel = 2}, "0_0 4_0"},
        {{4, 0}, {6, 3}, {.smoothLevel = 2}, "4_0 6_0 6_3"},
        {{1, 1}, {1, 1}, {}, "1_1"},
        {{1, 1}, {1, 1}, {.smoothLevel = 1}, "1_1 1_1"},
        {{0, 0}, {7, 0}, {.endTileMap = [](const Tile& tile) { return tile.x == 2; }}, "0_0 1_0 2_0"},
        {{0, 0}, {3, 3}, {}, ""},
    };
    loadGrid(kYard);
    // Some of the searches run on either side of the point at which their counter starts again.
    AstarTile::resetIndex = 65530;
    for (const auto& [from, to, options, path] : cases) {
        EXPECT_EQ(tagsOf(map->findPath(tile(from.x, from.y), tile(to.x, to.y), options)), path);
    }
}

TEST_F(PathSearch, KeepsToBordersUnitsAndItsLimit) {
    MapFile file = gridMapFile({"...", "..."});
    file.mapData.border = {{.from = {1, 0}, .to = {1, 0}}};
    loadFile(file);
    const auto across = [&](const PathOptions& options = {}) {
        return tagsOf(map->findPath(tile(0, 0), tile(1, 0), options));
    };
    EXPECT_EQ(across(), "0_0 0_1 1_1 1_0");
    // The diagonal to 1_1 stays closed too, as the border touches its corner.
    EXPECT_EQ(across({.clippingMode = CornerCutting::AroundCorners}), "0_0 0_1 1_1 1_0");
    {
        // Lifts borders until the end of this block. The searches after it rely on the border
        // being back.
        const MapSwitch open(Map::NO_BORDER, true);
        EXPECT_EQ(across(), "0_0 1_0");
    }
    // Leaves out 1_1, the one tile by which the border can be passed.
    map->setPathLimited(TileSet({tile(0, 0), tile(0, 1), tile(1, 0)}));
    EXPECT_EQ(across(), "");
    map->clearPathLimited();

    const auto blocker = placeUnit<Unit>(1, 1);
    EXPECT_EQ(across(), "");
    // The unit named here does not block the search, so the way through its own tile opens again.
    EXPECT_EQ(across({.occupiedCheckUnit = blocker}), "0_0 0_1 1_1 1_0");
}

TEST_F(PathSearch, StaysInTheDrawnAreaButThePlayersTapDoesNot) {
    loadOpenGround(60);
    const auto player = placeUnit<Player>(30, 30);
    Player::current = player;
    const MapPoint far = map->tileToMap(58, 30);
    EXPECT_TRUE(map->findPath(player->tile, tile(58, 30)).empty());
    // Columns 30 to 58, both ends counted, make 29 tiles. The plain search above finds none to the
    // same tile.
    EXPECT_EQ(MapUtils::getPathTo(far.x, far.y).size(), 29U);
    EXPECT_EQ(MapUtils::getPathClose(far.x, far.y).back(), tile(57, 30));
    EXPECT_TRUE(MapUtils::getPathTo(-5, 100).empty());
    // The tap lifts the limit through a static switch, which has to be back on for later searches.
    EXPECT_TRUE(Map::walkOnVislble);
}

TEST_F(PathSearch, ARandomWalkDrawsOnceForEveryTileAndThrowsTheLastDrawAway) {
    loadOpenGround(9);
    const auto drawsOf = [&](int maxStep, TileRect area, const std::string& expected) {
        Random random(7);
        const DigOptions options{
            .maxStep = maxStep, .area = area, .clippingMode = CornerCutting::None, .random = &random};
        EXPECT_EQ(tagsOf(map->digPath(tile(0, 0), options)), expected);
        int draws = 0;
        // Counts the draws by stepping a second generator with the same seed until its state
        // matches the one the walk used.
        for (Random again(7); again.state() != random.state(); again.next()) ++draws;
        return draws;
    };
    // Three tiles take three draws although two steps are made; the last draw changes nothing but
    // the generator's state.
    EXPECT_EQ(drawsOf(3, {0, 0, 9, 1}, "0_0 1_0 2_0"), 3);
    EXPECT_EQ(drawsOf(9, {0, 0, 3, 1}, "0_0 1_0 2_0"), 2) << "a walk that is boxed in draws no more";
    EXPECT_EQ(drawsOf(0, {0, 0, 9, 9}, ""), 0);

    // Takes over the choice of the next tile, so no generator is passed. The last candidate is the
    // diagonal one here, giving 1_1 and 2_2.
    const auto last = [](const TileList& candidates) { return candidates.back(); };
    EXPECT_EQ(tagsOf(map->digPath(tile(0, 0), {.maxStep = 3, .area = TileRect{0, 0, 9, 9}, .bestFunc = last})),
              "0_0 1_1 2_2");
}

}

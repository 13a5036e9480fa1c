/*
 * Drives a whole Map through the fixture, which loads a map file, advances frames and gives access
 * to tiles and units. The tests cover the conversion between screen and map points, scrolling,
 * tweens, settings, touch handlers, the clock, focus, the safe area and broken files. Much of the
 * state is shared and static, such as Player::current, the clock of MapFrameManager and
 * Map::walkOnVislble, so the order of loading, placing units and running frames matters. Tweens
 * are checked after a few frames more than they last.
 */
#include "base/error.h"
#include "base/json.h"
#include "base/zlib.h"
#include "driver/map_fixture.h"
#include "engine/sprite.h"
#include "runtime/conf_parser.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using MapView = MapFixture;

TEST_F(MapView, ScreenAndMapPointsConvertBothWaysInEveryProjection) {
    for (const auto projection : {Map::TOP_45, Map::TOP_90}) {
        loadFile(gridMapFile(std::vector(40, std::string(40, '.')), projection));
        // A zoom other than 1 and two offsets under different names are set first, so that a
        // conversion which forgets one of them on the way back misses the point.
        map->setViewZoom(1.3);
        map->setPositionOffset("a", 30, 5);
        map->setPositionOffset("b", -10, 5);
        const MapPoint point(1800, 2050);
        const engine::Vec2 screen = map->mapToScreen(point);
        EXPECT_LT((map->screenToMap(screen) - point).length(), 1e-9);
        // The second way to the screen goes through the base layer and must agree with
        // mapToScreen, though with a wider tolerance than the round trip.
        EXPECT_LT((map->baseLayer->toScreen(map->mapToLayer(point.x, point.y)) - screen).length(), 1e-6);
        // Past the far edge the column is held to the last one, 39, while a negative coordinate
        // gives no tile. The two sides are not treated alike.
        EXPECT_EQ(map->mapToTile(99999, 100), tile(39, 1));
        EXPECT_FALSE(map->mapToTile(-1, 100));
        EXPECT_EQ(map->getTileByTag("12_7"), tile(12, 7));
        EXPECT_FALSE(map->getTileByTag("12"));
    }
}

TEST_F(MapView, ScrollingStopsAtThePicturesEdgeAndAtALock) {
    loadOpenGround(40);
    // The corner cannot be reached: the scroll stops at 640 / 1.2, about 533.3, on both axes.
    map->scrollTo(0, 0);
    EXPECT_NEAR(map->x, 640 / 1.2, 1e-9);
    EXPECT_NEAR(map->y, 640 / 1.2, 1e-9);

    // The lock limits a later tween as well: it aims at 2500, 2000 and ends at 1900, 1900. Its
    // onComplete still runs, so a caller waiting for it is not left hanging.
    map->lockScroll(1900, 1900);
    bool arrived = false;
    map->tweenScrollTo(2500, 2000, {.onComplete = [&] { arrived = true; }});
    frames(12);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(MapPoint(map->x, map->y), MapPoint(1900, 1900));
}

TEST_F(MapView, AZoomOrAnOffsetReplacesTheTweenBeforeIt) {
    loadOpenGround(40);
    // Both tweens are cut off after 3 of their 20 frames, and their callbacks fail the test if a
    // replaced tween still reports its end.
    map->tweenViewZoom(1.5, 20, [] { FAIL(); });
    map->setPositionOffsetTween("ui_open", 400, 0, 20, [] { FAIL(); });
    frames(3);
    map->setViewZoom(1.2);
    // The clock stands still while the new offset runs its 5 frames. The last argument, true, lets
    // that tween go on during the pause.
    MapFrameManager::pause();
    map->setPositionOffsetTween("ui_open", -300, 0, 5, {}, true);
    frames(10);
    EXPECT_EQ(map->getPosition(), engine::Vec2(-300, 0));
    EXPECT_TRUE(map->mapToTile(map->screenToMap({1135, 320}))->getVisible()) << "the uncovered edge is not drawn";
    MapFrameManager::resume();
    // Long enough for the first zoom tween to have reached 1.5 if it were still alive.
    frames(30);
    EXPECT_EQ(map->viewZoom, 1.2);
}

TEST_F(MapView, SettingsComeFromTheFileChangeOverTimeAndAreRecovered) {
    MapFile file = gridMapFile(std::vector(40, std::string(40, '.')));
    // The unknown light key stands among valid ones to show that it does not stop the load.
    file.setup.params = "light.min=0.3\nscale.map=1.5\nweather=2\nlight.unknown=1";
    loadFile(file);
    EXPECT_EQ(map->zoom, 1.5);
    EXPECT_EQ(map->params["weather"].integer(), 2);
    const Ref<Tile> dark = tile(28, 28);
    map->setGamma(0.5);
    frames(40);
    EXPECT_NEAR(dark->getGroundLight(), 0.475, 0.005);

    map->setGamma(0);
    // The change takes 60 frames. After 40 the ground is already lighter, yet config.light.min
    // still reads 0.3 and the colour is still white; the colour has changed by frame 65.
    map->setConfig(ConfParser::parse("light.min=0.9;light.color_rgb=1,2,3", ";"), 60);
    frames(40);
    EXPECT_GT(dark->getGroundLight(), 0.55);
    EXPECT_EQ(map->config.light.min, 0.3);
    EXPECT_EQ(map->getLightRGB(), engine::kWhite);
    frames(25);
    EXPECT_EQ(map->getLightRGB(), engine::Color(1, 2, 3));

    // Takes effect at once: no frame runs before the colour is white again.
    map->recoverConfig();
    EXPECT_EQ(map->getLightRGB(), engine::kWhite);
    EXPECT_EQ(map->mask->getOpacity(), 124);
}

TEST_F(MapView, NamedTouchHandlersReplaceEachOther) {
    loadOpenGround(5);
    std::string heard;
    map->addMapTouch("guide", [&] { heard += 'a'; });
    // Same name, so this handler takes the place of the first, and no 'a' is heard.
    map->addMapTouch("guide", [&] { heard += 'b'; });
    tap({300, 300});
    map->removeMapTouch("guide");
    tap({300, 300});
    EXPECT_EQ(heard, "bb");
}

TEST_F(MapView, TheClockRunsOnlyWithAMapWhichAPreviewLeavesAlone) {
    // No map is loaded yet, so the timeout is refused with a false result and its callback is
    // dropped.
    EXPECT_FALSE(MapFrameManager::setTimeout([] { FAIL(); }, 0));
    loadOpenGround(5);
    MapFrameManager::setTimeRatio(0.5);
    // The two ratios multiply: 0.5 times 3 is 1.5 a frame, and the four frames below make 6.
    // Adding or removing the preview must not reset that count.
    MapFrameManager::setSuperTimeRatio(3);
    const auto preview = scene()->add<Map>(96, 48, true);
    EXPECT_EQ(preview->getTile(0, 0)->getUnitLight(), 1);
    frames(2);
    preview->removeFromParent();
    frames(2);
    EXPECT_NEAR(MapFrameManager::getFrame(), 6, 1e-9);

    Map::walkOnVislble = false;
    // The reference keeps the tile alive after its map is gone. Asking it for its light then
    // throws an Error, and leaving has also put walkOnVislble back to true.
    const Ref<Tile> survivor = tile(1, 1);
    leaveMap();
    frames(2);
    EXPECT_EQ(MapFrameManager::getFrame(), 0);
    EXPECT_TRUE(Map::walkOnVislble);
    EXPECT_THROW(survivor->getGroundLight(), Error);
}

TEST_F(MapView, FocusDarkensAroundAUnitAndIsUndone) {
    loadOpenGround(40);
    const auto player = placeUnit<Player>(20, 20);
    // The focus out returns to the current player, so one has to be set before it.
    Player::current = player;
    const auto smith = placeUnit<Unit>(22, 20, "npc");
    MapUtils::focusIn(smith, {.time = 10, .offset = {-64, -64}});
    frames(12);
    // The offset is added to the unit's position, hence 64 less on each axis.
    EXPECT_EQ(MapPoint(map->x, map->y), smith->position() - MapPoint(64, 64));
    EXPECT_EQ(map->viewZoom, 1.4);
    EXPECT_EQ(map->config.light.radius, 0.7);
    EXPECT_GT(smith->tile->light.sum, 0.6);

    MapUtils::focusOut(smith);
    frames(22);
    EXPECT_EQ(MapPoint(map->x, map->y), player->position());
    EXPECT_EQ(map->viewZoom, 1);
    EXPECT_EQ(map->config.light.radius, 1.7);
    EXPECT_EQ(smith->tile->light.sum, 0);

    // A focus also takes a bare map point, and normal light reads false without a frame having
    // run.
    MapUtils::focusIn(MapPoint(1900, 1900));
    EXPECT_FALSE(MapUtils::getNormalLight());
}

/// The steering comes back at the end of the zoom out, also when another zoom takes that one over before it ends, as a
/// screen that opens at once after the last one closed does; a focus taken again meanwhile keeps it.
TEST_F(MapView, TheSteeringComesBackAfterAFocusOutThatAnotherZoomTakesOver) {
    loadOpenGround(40);
    const auto player = placeUnit<Player>(20, 20);
    Player::current = player;
    const auto smith = placeUnit<Unit>(22, 20, "npc");
    MapUtils::focusIn(smith, {.time = 10});
    frames(12);
    MapUtils::focusOut(smith, {.time = 10});
    // Stops the zoom out after 3 of 10 frames, before it could report its own end.
    frames(3);
    map->tweenViewZoom(1.2, 10);
    frames(30);
    EXPECT_FALSE(player->isGoDirectionLocked());

    MapUtils::focusIn(smith, {.time = 10});
    frames(12);
    MapUtils::focusOut(smith, {.time = 10});
    frames(3);
    // Taken again while the zoom out is under way. The 30 frames that follow outlast that zoom, so
    // a late release by it would show.
    MapUtils::focusIn(smith, {.time = 10});
    frames(30);
    EXPECT_TRUE(player->isGoDirectionLocked()) << "the second focus holds the steering until its own end";
    MapUtils::focusOut(smith, {.time = 10});
    frames(12);
    EXPECT_FALSE(player->isGoDirectionLocked());
}

TEST_F(MapView, APlayerOutsideTheSafeAreaIsDroppedOnTheLastSafeTile) {
    // The wall in column 3 cuts column 4 off from the rest.
    loadGrid({"...W.", "...W."});
    const auto player = placeUnit<Player>(4, 0);
    Player::current = player;
    // Until an area is marked, any tile asked about here counts as safe.
    EXPECT_TRUE(MapUtils::checkSafe(tile(4, 0)));
    // The mark reaches beyond its rectangle to 2_1, but not past the wall to 4_0.
    MapUtils::markSafe({0, 0, 1, 1});
    EXPECT_TRUE(MapUtils::checkSafe(tile(2, 1)));
    EXPECT_FALSE(MapUtils::checkSafe(tile(4, 0)));

    // 2_1 is the last tile that passed the check, and the player comes down there from a height of
    // 500.
    MapUtils::recoverSafe();
    EXPECT_EQ(player->position(), map->tileToMap(2, 1));
    EXPECT_EQ(player->z, 500);
    // The map's offset leaves zero when the fall has ended, so z is already 0 by then.
    EXPECT_TRUE(waitUntil([&] { return map->positionOffset != engine::Vec2(); }, 1));
    EXPECT_EQ(player->z, 0);
    MapUtils::clearOnScene();
    EXPECT_TRUE(MapUtils::checkSafe(tile(4, 0)));
}

TEST_F(MapView, ABrokenFileIsAnErrorThatNamesItAndTheGameGoesOn) {
    const auto zipped = [](const std::string& text) { return Zlib::compress(text, Zlib::Framing::Wrapped); };
    // Starts from a small file that loads and replaces one key of mapData, so each error comes
    // from that key.
    const auto mapWith = [&](const std::string& key, const Value& value) {
        Value file = Json::decode(R"({"eventData":[],"eventLinkData":{},"mapData":{"texture":"meadow","ptPerTile":96,
            "topType":1,"tileW":2,"tileH":1,"solidW":2,"solidH":1,"tileMap":[{}],"objMap":[],"border":[],
            "tileStack":"1,1","objStack":"0,0","tileSpStack":"0,0","objSpStack":"0,0"}})");
        file.edit("mapData").set(key, value);
        return zipped(Json::encode(file));
    };
    provideFile("res/map/sound/data.json", mapWith("border", Json::decode(R"({"1":{"y1":0,"y2":0,"x":1}})")));
    provideFile("res/map/unzipped/data.json", "{}");
    provideFile("res/map/cut_short/data.json", zipped(R"({"mapData":)"));
    // One entry where the two tiles of the map need two.
    provideFile("res/map/short_stack/data.json", mapWith("tileStack", "1"));
    provideFile("res/map/huge/data.json", mapWith("tileW", 2000000000));
    provideFile("res/map/no_frame/data.json", mapWith("tileMap", Json::decode(R"([{"frames":["nothing"]}])")));
    provideFile("res/rantile/too_few/summary.json", R"({"amount":1})");
    provideFile("res/rantile/too_few/maps.json", zipped("[]"));
    provideFile("res/fixtile/no_entry.json", R"({"count":2,"root":{"name":"sound"}})");
    // The room's own file is the broken one, and the error has to name that file instead of the
    // one listing the rooms.
    provideFile("res/fixtile/bad_room.json", R"({"count":2,"root":{"name":"short_stack"}})");
    provideFile("res/fixtile/one_room.json", R"({"count":1,"root":{"name":"test_square","abyssEventID":7}})");

    // A leading # looks under rantile and a leading * under fixtile. The last name would lead to a
    // map that exists, and is refused for its form.
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "missing/data.json"},
        {"unzipped", "unzipped/data.json"},
        {"cut_short", "cut_short/data.json"},
        {"short_stack", "short_stack/data"},
        {"huge", "huge/data.json"},
        {"no_frame", "no_frame"},
        {"#too_few", "too_few/maps.json"},
        {"*no_entry", "no_entry.json"},
        {"*bad_room", "short_stack/data.json"},
        {"../map/sound", "not the name of a map"},
    };
    for (const auto& [name, named] : cases) {
        EXPECT_THAT([&] { loadMap(name); }, testing::ThrowsMessage<Error>(HasSubstr(named)));
        // After a failed load the map must still take a scroll and run frames.
        map->scrollTo(100, 100);
        frames(2);
    }
    loadMap("sound");
    // The border at x 1 in row 0 lies between 0_0 and 1_0, so it is found on the first tile's side
    // toward larger x.
    EXPECT_TRUE(tile(0, 0)->getBorder(Tile::kTowardLargerX));
    loadMap("*one_room");
    EXPECT_FALSE(map->top);
    EXPECT_EQ(Map::getMapData("*one_room")->eventData.at(0).abyssEventID, 7);
}

}

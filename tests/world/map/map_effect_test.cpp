/*
 * Checks the map's effects by what they leave on the map: offsets, masks, the clock's speed, clips
 * and child nodes. Effects are started through MapEffect, as a string or by a direct call, then
 * frames() or wait() moves time on and the state is read again. Most cases also check that an
 * effect cleans up after itself, since these belong to a map that goes on being used. The last
 * case does the same for the glyphs of a MapFont.
 */
#include "driver/map_fixture.h"
#include "engine/particle_emitter.h"
#include "engine/sprite.h"
#include "engine/tilemap/tile_grid.h"
#include "runtime/conf_parser.h"
#include "world/clip/effect.h"
#include "world/map/map_effect.h"
#include "world/map/map_font.h"
#include "world/map/map_frame_manager.h"

namespace {

class MapEffects : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        loadOpenGround(50);
    }

    static size_t countOf(std::string_view type) { return ClipOnMap::getUnitList({type}).size(); }
};

TEST_F(MapEffects, AStringQuakesAndFlashesAndBothDieAway) {
    // Entries are split at semicolons and run one by one. The unknown name and the empty entry
    // between the two semicolons are passed over, and the lightning behind them still strikes.
    MapEffect::castEffect("quake:5;nonsense:1;;lightning:200,10");
    EXPECT_EQ(map->lightMask->getOpacity(), 200);
    double widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        frames();
        // The offset swings, so only its peak over the whole quake can be held against the
        // strength of 5.
        widest = std::max(widest, map->positionOffset.length());
    }
    EXPECT_GT(widest, 3);
    EXPECT_LE(widest, 5);
    EXPECT_EQ(map->positionOffset, engine::Vec2());
    EXPECT_FALSE(map->lightMask);

    MapEffect::natureLightning();
    wait(1);
    EXPECT_FALSE(map->lightMask);
}

TEST_F(MapEffects, FreezesAndSlowMotionEndOnTheScenesClock) {
    MapEffect::freezeTime("short", 2);
    MapEffect::freezeTime("long", 10);
    // The short freeze is over after 2 frames, but the long one still holds the map's clock at 0.
    // A freeze counted on that clock could not end, which is why its frames are the scene's.
    frames(8);
    EXPECT_EQ(MapFrameManager::getFrame(), 0);
    frames(5);
    EXPECT_FALSE(MapEffect::isFreezed());

    MapEffect::bulletTime("over", 0.5);
    MapEffect::bulletTime("banner", 0.3, 20);
    MapEffect::bulletTime("haste", 2);
    frames(10);
    // Of several ratios the slowest wins: 0.3 while the banner's 20 frames last, then 0.5. The
    // ratio of 2 shows in none of the speeds checked, even once the others are gone.
    EXPECT_NEAR(MapFrameManager::getFrameSpeed(), 0.3, 1e-9);
    frames(20);
    EXPECT_NEAR(MapFrameManager::getFrameSpeed(), 0.5, 1e-9);
    MapEffect::removeBulletTime("over");
    frames(10);
    EXPECT_NEAR(MapFrameManager::getFrameSpeed(), 1, 1e-9);
}

TEST_F(MapEffects, AShockRunsOutwardAndLeavesTheGroundFlat) {
    // The shock starts at column 25 of this row, so columns 26 and 27 are one and two tiles away.
    // The wave lifts the nearer one first and has left it flat again by the time it lifts the
    // other.
    const auto heightAt = [&](int column) { return tile(column, 25)->mapTile->getShockOffset(); };
    MapEffect::shock("stomp", map->tileToMap(25, 25), {.range = 300});
    frames();
    EXPECT_GT(heightAt(26), 9);
    EXPECT_EQ(heightAt(27), 0);
    frames(9);
    EXPECT_EQ(heightAt(26), 0);
    EXPECT_GT(heightAt(27), 9);
    wait(1);
    map->forEachTile([](Tile& each) { EXPECT_EQ(each.mapTile->getShockOffset(), 0); });
}

TEST_F(MapEffects, TheGroundSlidesInALoopAndCollapses) {
    MapEffect::castEffect("tileLayerScroll:100,50,10");
    frames(13);
    // The scroll covers 100,50 in 10 frames and starts again. Frame 13 is 3 frames into the second
    // loop, so the layer stands at 3/10 of the way: 30,15.
    EXPECT_LT((map->tileLayer->getPosition() - engine::Vec2(30, 15)).length(), 1e-6);
    EXPECT_LT((map->fovOffset - MapPoint(0, 60)).length(), 1e-6);
    MapEffect::castEffect("stopTileLayerScroll;collapseReady:49,25,60,25,effect_rain;collapse:49,25,10,-300");
    EXPECT_EQ(map->fovOffset, MapPoint());
    frames(12);
    ASSERT_EQ(countOf("effect"), 1U);
    EXPECT_EQ(ClipOnMap::getUnitList({"effect"})[0]->z, -300);
    // The fallen cell is moved out of sight through the same offset that a shock uses.
    EXPECT_EQ(tile(49, 25)->mapTile->getShockOffset(), engine::GridCell::kOutOfSight);
}

TEST_F(MapEffects, SnowAndRainFallAndClearUp) {
    loadMap("camp");
    lookAt(*map, 29, 29);
    MapEffect::snow(0.5);
    MapEffect::rain({.strength = 2, .angle = 0.2});
    wait(3);
    shot("map_weather");
    EXPECT_NEAR(map->hudHighLayer->getChildCount(), 90, 6);
    EXPECT_GT(countOf("effect"), 100U);
    MapEffect::snowStop();
    MapEffect::rainStop();
    // Stopping the weather ends the supply only; what is already in the air needs time to go,
    // hence the wait.
    EXPECT_TRUE(waitUntil([&] { return map->hudHighLayer->getChildCount() == 0 && countOf("effect") == 0; }, 12));
}

TEST_F(MapEffects, ATilesClipGoesAndComesBackWithTheTile) {
    MapEffect::addSpine(*tile(25, 25), ConfParser::parse("name=halo_2\nxoffset=10"));
    const int firstId = ClipOnMap::getUnitList({"ClipOnMap"}).at(0)->id;
    lookAt(*map, 1, 1);
    EXPECT_EQ(countOf("ClipOnMap"), 0U);
    lookAt(*map, 25, 25);
    const auto again = ClipOnMap::getUnitList({"ClipOnMap"});
    ASSERT_EQ(again.size(), 1U);
    // The clip is destroyed with the drawn tile and built anew from the tile's settings, so a clip
    // or id kept from before must not be relied on.
    EXPECT_NE(again[0]->id, firstId);
    EXPECT_EQ(again[0]->position(), map->tileToMap(25, 25) + MapPoint(10, 0));
}

TEST_F(MapEffects, AnEmitterExistsOnlyWhileItsTileIsDrawn) {
    const auto emitters = [&] {
        return std::ranges::count_if(map->baseLayer->getChildren(), [](const Ref<engine::Node>& node) {
            return static_cast<bool>(node.as<engine::ParticleEmitter>());
        });
    };
    MapEffect::addParticle(*tile(2, 2), ConfParser::parse("name=embers"));
    // Adding it to a tile out of view only records it; the node is made when the tile comes to be
    // drawn.
    EXPECT_EQ(emitters(), 0);
    lookAt(*map, 2, 2);
    EXPECT_EQ(emitters(), 1);
    lookAt(*map, 40, 40);
    EXPECT_EQ(emitters(), 0);
}

TEST_F(MapEffects, GroundArcsRepeatUpToTheirTotalAndGroundClipsGoByTag) {
    const std::string oneEmber = "1&90~~~~~~~&2~~~~~~~~~~&1&effect_ember~~~~~&10~&1&60~&500~&99~";
    const MapPoint at = map->tileToMap(25, 25);
    MapEffect::createGroundArc("twice", at.x, at.y, oneEmber, {.interval = 3, .seed = 5, .total = 2});
    MapEffect::createGroundArc("once", at.x, at.y, oneEmber, {.interval = 1});
    frames(3);
    // One clip from each arc. Twenty frames later there are three: "twice" has reached its total
    // of 2, and "once", given no total, has not repeated in spite of its interval of 1.
    EXPECT_EQ(countOf("arc_effect_clip"), 2U);
    frames(20);
    EXPECT_EQ(countOf("arc_effect_clip"), 3U);

    const auto halo = MapEffect::createGroundClip("halo", at.x, at.y, "@halo_2");
    EXPECT_EQ(MapEffect::getGroundClip("halo"), halo);
    MapEffect::removeGroundClip("halo");
    // Removal by tag lets the clip go out in its own time, so it is awaited.
    EXPECT_TRUE(waitUntil([&] { return halo->isCleanedUp(); }, 2));
}

TEST_F(MapEffects, AWordSwellsAboutItsCentreAndItsGlyphsAreUsedAgain) {
    const auto layer = map->hudHighLayer;
    const auto word = make<MapFont>("font_dmg_", "123", 1);
    word->setScale(2);
    word->display(*layer, 100, 50);
    // Displaying a word again moves its glyphs instead of adding three more.
    word->display(*layer, 100, 50);
    const auto glyphs = layer->getChildren();
    ASSERT_EQ(glyphs.size(), 3U);
    const double pitch = glyphs[0]->getContentSize().width + 1;
    // Glyphs stand one pitch apart, times the scale of 2, with the middle one at 100. The first is
    // therefore 2 pitches to the left.
    EXPECT_EQ(glyphs[0]->getPosition(), engine::Vec2(100 - 2 * pitch, 50));

    word->jumpIn(30, 5);
    frames(10);
    // Ten frames into the jump the spacing is 3 pitches instead of 2, so the word has swollen to
    // one and a half times its scale, still about x 100.
    EXPECT_NEAR(glyphs[2]->getPosition().x, 100 + 3 * pitch, 0.1);
    EXPECT_NEAR(glyphs[2]->getPosition().y, 65, 0.1);
    frames(38);
    EXPECT_EQ(layer->getChildCount(), 3);
    frames(6);
    EXPECT_EQ(layer->getChildCount(), 0);
    make<MapFont>("font_dmg_", "2")->display(*layer, 0, 0);
    // The new "2" is the very node that showed the "2" of "123".
    EXPECT_EQ(layer->getChildren().at(0), glyphs[1]);
}

}

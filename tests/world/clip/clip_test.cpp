/*
 * Checks how a clip plays its actions, faces, lights its tiles, takes styles and cleans up after
 * itself. Small made-up models, built from one frame of the rat, give known frame counts and
 * sizes; other tests load real models or skeletons, whose names begin with @. A clip on the map is
 * registered in several places at once, in tiles, light maps, layers and the table of units.
 * Moving, hiding or removing it has to bring these up to date together.
 */
#include "base/error.h"
#include "base/json.h"
#include "driver/clip_fixture.h"
#include "engine/files.h"
#include "engine/skeleton.h"
#include "runtime/conf_parser.h"
#include "runtime/sound.h"

#include <gmock/gmock.h>

namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::HasSubstr;

class ClipTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        loadOpenGround(12);
    }

    /// A model whose "idle" and "attack" have five frames in each direction, with `extra` over its record.
    std::string provideModel(int directions, const Value& extra = {}) {
        // The number makes each name new, so no test loads a model provided earlier under the same
        // name. Tests that expect sample_1 or sample_2 rely on the order of the calls.
        const std::string name = fmt::format("sample_{}", ++models_);
        const auto actions = [&](const Value& frame) {
            const Value sheets = Value::Array(directions, Value::Array(5, frame));
            return Value::object({{"idle", sheets}, {"attack", sheets}});
        };
        Value record = Value::object({{"stack", actions(Clip::getModelSnapShot("rat"))},
                                      {"rectStack", actions(Value::array({-50, -80, 100, 80}))},
                                      {"yoff", 10},
                                      {"playSkip", 2},
                                      {"loop", 0}});
        // Runs last so that a test can replace any part of the record, even with a value of the
        // wrong type.
        for (const auto& [key, value] : extra.members()) record.set(key, value);
        provideFile("res/model/" + name + "/model_data.json", Json::encode(record));
        for (const std::string file : {"/texture.png", "/texture.plist"}) {
            provideFile("res/model/" + name + file, engine::files::readOrFail("res/model/rat" + file));
        }
        return name;
    }

    /// The frames that it shows, one for each change.
    static std::vector<int> play(Clip& clip, int steps) {
        std::vector<int> shown{clip.frame};
        for (int step = 0; step < steps; ++step) {
            clip.playNext();
            // Steps that leave the frame as it is add nothing, so the list shows the order of
            // frames and not how long each lasts.
            if (clip.frame != shown.back()) shown.push_back(clip.frame);
        }
        return shown;
    }

    std::string tilesHolding(const ClipOnMap& clip) const {
        TileList tiles;
        map->forEachTile([&](Tile& one) {
            if (one.otherMap.contains(clip.id)) tiles.push_back(tile(one.x, one.y));
        });
        return tagsOf(tiles);
    }

    double lightFrom(const ClipOnMap& clip, int column, int row) const {
        const auto& lights = tile(column, row)->light.clipLightMap;
        const auto found = lights.find(std::to_string(clip.id));
        // A clip missing from the tile's light map counts as 0, the same as one that gives no
        // light.
        return found == lights.end() ? 0 : found->second.light;
    }

private:
    int models_ = 0;
};

TEST_F(ClipTest, AnActionCallsBackOneFrameAfterItsTotalTime) {
    const auto clip = place<ClipOnMap>(provideModel(1, Value::object({{"paramInfo", "lastFrame.attack=20"}})), 5, 5);
    EXPECT_DOUBLE_EQ(clip->originalWidth, 100);
    // The height is the rectangle's 80 less the offset of 10.
    EXPECT_DOUBLE_EQ(clip->originalHeight, 70);
    // The times fit four frames of 5 and a last one of 4, or of 20 where the record says so: 20 +
    // 4 = 24 and 20 + 20 = 40. An unknown action takes the time of idle.
    for (const auto& [action, time] : {std::pair{"idle", 24}, {"attack", 40}, {"missing", 24}}) {
        bool isOver = false;
        clip->setAction(action, 1, [&] { isOver = true; });
        EXPECT_EQ(clip->getActionTotalFrameTime(action), time);
        EXPECT_EQ(framesUntil([&] { return isOver; }), time + 1) << action;
    }
}

TEST_F(ClipTest, ActionsRepeatFromTheLoopFrameAndAreOnlyRestartedWithACount) {
    const Value steps = Value::array({Value::array({"attack", 4}), Value::array({"idle", 0})});
    const auto clip = make<Clip>();
    clip->load(provideModel(1, Value::object({{"loop", 2}, {"vaction", Value::object({{"feint", steps}})}})));
    clip->setAction("attack");
    // The loop value counts from 0 and the shown frame from 1, so a loop of 2 goes back to frame
    // 3. At five steps a frame, 35 steps make seven changes.
    EXPECT_THAT(play(*clip, 35), ElementsAre(1, 2, 3, 4, 5, 3, 4, 5));
    // Without a count the running action goes on undisturbed; with one it begins again at frame 1.
    clip->setAction("attack");
    EXPECT_EQ(clip->frame, 5);
    clip->setAction("attack", 1);
    EXPECT_EQ(clip->frame, 1);

    clip->setMappedAction("cast", "attack");
    // A mapping to an action that the model lacks is ignored. Were it followed, cast would lose
    // its action too.
    clip->setMappedAction("attack", "missing");
    EXPECT_EQ(clip->getMappedAction("cast"), "attack");
    EXPECT_EQ(clip->getMappedAction("attack"), "attack");
    // Steps of a composed action count from 0, and so do the frames they name: step 0 is index 4
    // of attack, which shows as frame 5. Its two steps last 5 + 4 = 9.
    EXPECT_EQ(clip->setFrame("feint", {}, 1).frame, 5);
    EXPECT_EQ(clip->getActionTotalFrameTime("feint"), 9);
    // The model has five frames, so the sixth has no picture and the bitmap is hidden.
    clip->setFrame("idle", {}, 6);
    EXPECT_FALSE(clip->bmp->isVisible());
}

TEST_F(ClipTest, TheFacingDependsOnTheNumberOfDirections) {
    const struct {
        int directions;
        double degrees;
        Facing facing;
    } cases[] = {{4, 89.9, {0, 1}}, {4, 90, {1, 1}},   {4, 200, {3, 1}},  {4, -45, {2, 1}},
                 {3, 300, {1, -1}}, {2, 250, {1, -1}}, {2, 10, {0, -1}},  {5, 0, {1, -1}},
                 {5, 225, {4, 1}},  {1, 135, {0, 1}},  {1, 315, {0, -1}}, {6, 200, {0, 1}}};
    const auto clip = make<Clip>();
    for (const auto& [directions, degrees, facing] : cases) {
        clip->load(provideModel(directions));
        EXPECT_EQ(clip->getDirection(engine::toRadians(degrees)), facing) << directions << " at " << degrees;
    }
    clip->load(provideModel(1, Value::object({{"one", true}})));
    EXPECT_EQ(clip->getDirection(0).scale, 1);
    clip->setAngleMirror(true);
    EXPECT_EQ(clip->getDirection(pi / 2).scale, -1);
}

TEST_F(ClipTest, ABrokenModelIsAnErrorThatNamesItsFile) {
    provideFile("res/model/garbled/model_data.json", "{\"stack\":");
    const std::pair<std::string, std::string> cases[] = {
        {"nobody", "NO MODEL name:nobody"},
        {"garbled", "res/model/garbled/model_data.json"},
        {"@nobody", "res/spine_set/nobody.json"},
        {provideModel(1, Value::object({{"rectStack", 3}})), "sample_1/model_data.json"},
        {provideModel(1, Value::object({{"playSkip", "fast"}})), "sample_2/model_data.json"},
        {provideModel(0), "sample_3/model_data.json"},
    };
    for (const auto& [name, message] : cases) {
        // Exactly one error is expected per model, and the check after the loop wants no
        // half-loaded effect left behind.
        EXPECT_THAT(errorsDuring([&] { protect([&] { make<Effect>()->load(name); }); }),
                    ElementsAre(HasSubstr(message)));
    }
    EXPECT_EQ(countOf("effect"), 0);
}

TEST_F(ClipTest, ALargeClipCoversItsSquareAndLeavesNothingBehind) {
    const auto clip = make<ClipOnMap>();
    // The size is set before the clip is displayed, as the tiles it holds follow from it.
    clip->size = 2;
    clip->load("brazier");
    clip->display(map, 48, 48);
    EXPECT_EQ(tilesHolding(*clip), "0_0 0_1 1_0 1_1");
    // The clip stands at the centre of its first tile but is drawn at the centre of its square, 48
    // + 48 = 96 along both axes.
    EXPECT_EQ(MapPoint(clip->drawX, clip->drawY), map->mapToDraw(96, 96));
    clip->draw(48 + 96, 48 + 96, true);
    // One tile further along both axes; the three tiles it no longer covers have to let it go.
    EXPECT_EQ(tilesHolding(*clip), "1_1 1_2 2_1 2_2");

    clip->alwaysVisible = true;
    clip->refreshVisible(true);
    clip->getEffectGen()->fadeTo(30, 100);
    frames(5);
    EXPECT_GT(lightFrom(*clip, 2, 2), 0);
    // Removal happens while the clip gives light and has a fade running, so tiles, light, shadow
    // and the table of units all have something to give back.
    clip->removeFromParent();
    EXPECT_EQ(tilesHolding(*clip), "");
    EXPECT_EQ(lightFrom(*clip, 2, 2), 0);
    EXPECT_EQ(map->shadowLayer->getChildCount(), 0);
    EXPECT_FALSE(ClipOnMap::getUnit(clip->id));
}

TEST_F(ClipTest, StylesLightAndHiding) {
    const auto clip = place<ClipOnMap>("rat", 6, 6);
    clip->setStyle(ConfParser::parse("light=1,2\nalwaysVisible=1\nfixedLight=255\nscale=2\nface=6,9"));
    EXPECT_DOUBLE_EQ(lightFrom(*clip, 6, 6), 1);
    EXPECT_NEAR(lightFrom(*clip, 7, 6), 0.54, 0.005);
    EXPECT_DOUBLE_EQ(clip->scale, 2 * map->config.scale.unit);
    // Facing 6,9 from 6,6 is a turn of 90 degrees, because map rows grow downwards.
    EXPECT_DOUBLE_EQ(clip->angle, pi / 2);

    clip->light.selfLight = 0.5;
    clip->setForceLight(0);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(clip->getColor(), engine::Color(128, 128, 128));

    // Hiding is kept per reason: taking one back does not show the clip while another still holds.
    // Shadow and light follow the clip.
    clip->setHidden("drama", true);
    clip->setHidden("npc-visible", true);
    clip->setHidden("drama", false);
    EXPECT_FALSE(clip->isVisible() || clip->shadow->isVisible());
    EXPECT_EQ(lightFrom(*clip, 6, 6), 0);
    // At this level the clip comes back into view without its light.
    Sound::setDislayLevel(0);
    clip->setHidden("npc-visible", false);
    EXPECT_TRUE(clip->isVisible());
    EXPECT_EQ(lightFrom(*clip, 6, 6), 0);
}

TEST_F(ClipTest, AStyleMovesTurnsAndRecastsAClip) {
    const auto clip = place<ClipOnMap>("rat", 6, 6);
    // The offset of 96 is one tile, which takes the clip from 6,6 to 7,6. The single action plays
    // at once, while the mapping shows only when the clip returns to idle and plays walk instead.
    clip->setStyle(ConfParser::parse("offset=96,0 mirror.x=-1 angle=90 actionOnce=hurt mapAction=idle,walk zorder=7 "
                                     "jumpword=12,font_heal_ opacity=99 syncFrame=1",
                                     " "));
    EXPECT_EQ(tilesHolding(*clip), "7_6");
    EXPECT_EQ(std::tuple(clip->getScaleX(), clip->angle, clip->action, clip->getDepth(), clip->shadow->getOpacity()),
              std::tuple(-1.0, pi / 2, "hurt", depthAt(clip->drawY) + 7, 99));
    EXPECT_EQ(map->hudHighLayer->getChildCount(), 2);

    frames(13);
    const auto other = place<ClipOnMap>("toad", 5, 5);
    other->setStyle(ConfParser::parse("syncFrame=1\naction=walk"));
    frames(9);
    EXPECT_EQ(clip->action, "walk");
    // The second clip was placed 13 frames later, so equal frames come from the synchronised
    // playing and not from a common start.
    EXPECT_EQ(other->frame, clip->frame);
    other->setStyle(ConfParser::parse("layer=2"));
    EXPECT_EQ(other->getParent(), map->highLayer);
}

TEST_F(ClipTest, ASkeletonGivesTheTimesAndEndsTheAction) {
    const auto clip = place<ClipOnMap>("@wyrm", 6, 6);
    const auto skeleton = clip->skeletons.at(0).node;
    EXPECT_EQ(clip->getActionTotalFrameTime("attack"), 30);
    EXPECT_EQ(clip->getSpineEventTime("attack", "attack"), 15);
    EXPECT_EQ(clip->getSpineEventTime("missing", "attack"), std::nullopt);

    int calls = 0;
    // Two rounds of 30 frames, begun at frame 10, take 60 - 10 = 50. The further 70 frames make
    // sure that the callback does not come again.
    clip->setAction("attack", 2, [&] { ++calls; }, 10);
    EXPECT_NEAR(framesUntil([&] { return calls > 0; }), 50, 1);
    frames(70);
    EXPECT_EQ(calls, 1);

    clip->angle = pi / 2;
    clip->setScale(2);
    clip->getEffectGen()->zmove(0, 10);
    EXPECT_EQ(skeleton->getScaleX(), -2);
    // The skeleton's y axis runs against the map's, hence the minus sign, and the height of 10
    // grows with the clip's scale.
    EXPECT_DOUBLE_EQ(skeleton->getPosition().y, -clip->drawY + 10 * clip->scale);
    clip->removeFromParent();
    frames(3);
    EXPECT_TRUE(skeleton->isCleanedUp());
}

TEST_F(ClipTest, ASkeletonCentresItsPortraitWhereItsSetSaysAndKeepsNoOtherModelsPoint) {
    const auto setWith = [&](const std::string& name, const std::string& portrait) {
        // Copies a working set and changes only its portrait, which is itself JSON kept in a
        // string.
        Value set = Json::decode(engine::files::readOrFail("res/spine_set/wyrm.json"));
        set.set("portraitInfo", portrait);
        provideFile("res/spine_set/" + name + ".json", Json::encode(set));
        return "@" + name;
    };
    const auto clip = place<ClipOnMap>("rat", 6, 6);
    ASSERT_TRUE(clip->portraitInfo);
    clip->load(setWith("framed_wyrm", R"({"mirror":0,"scale":0.5,"x":26,"y":-53})"));
    ASSERT_TRUE(clip->portraitInfo);
    EXPECT_EQ(clip->portraitInfo->x, 26);
    EXPECT_EQ(clip->portraitInfo->y, -53);
    EXPECT_EQ(clip->portraitInfo->scale, 0.5);

    // Puts the rat's portrait back first, so that the last load has an older one to drop.
    clip->load("rat");
    clip->load(setWith("unframed_wyrm", ""));
    EXPECT_FALSE(clip->portraitInfo);
}

TEST_F(ClipTest, LastingEffectsAreCountedAndWaitForTheMap) {
    const auto unit = make<Unit>();
    unit->load("rat");
    EXPECT_FALSE(unit->addLastingEffect("@dmgresis_shield"));
    unit->display(map, 500, 500);
    // The effect asked for before the display returned nothing but waits for the map. This second
    // request is for 60 frames, so after 70 only one of the two is still counted.
    const auto shield = unit->addLastingEffect("@dmgresis_shield", 60);
    frames(70);
    EXPECT_EQ(unit->last_effects.at("@dmgresis_shield").count, 1);
    unit->removeLastingEffect("@dmgresis_shield");
    // Taking back the last request does not cut the effect off: it plays its ending first, about
    // 12 frames.
    EXPECT_NEAR(framesUntil([&] { return shield->isCleanedUp(); }), 12, 1);

    // An aura plays its ending too, and its flattening node goes with it.
    const auto aura = unit->addAura("@dmgresis_shield");
    // The reference is taken before the removal, so that the node can still be asked afterwards
    // whether it was cleaned up.
    const Ref<engine::Node> flattened = unit->last_effects.at("@dmgresis_shield").wrapper;
    unit->removeAura("@dmgresis_shield");
    EXPECT_EQ(aura->rawAction, "over");
    EXPECT_NEAR(framesUntil([&] { return flattened->isCleanedUp(); }), 12, 1);

    unit->addEffect("@hit_slash");
    unit->addEffect("@hit_slash");
    unit->addLastingEffect("effect_tanhao");
    frames(3);
    EXPECT_EQ(countOf("effect"), 2);
    // Running effects go with their unit, including the lasting one that nobody has removed.
    unit->removeFromParent();
    frames(3);
    EXPECT_EQ(countOf("effect"), 0);
}

}

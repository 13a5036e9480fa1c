/*
 * Casts effect strings from a rat at a toad three tiles away and checks their timing, their end
 * state and what they leave on the map. A string holds entries split by semicolons, each with
 * optional attributes, a code and parameters; parsing is tested by itself first. Most tests go
 * through cast, which counts the callbacks in arrivals, and then run frames. Node and clip counts
 * show whether an effect has cleared up after itself, also when its unit or target goes early.
 */
#include "driver/clip_fixture.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/sound.h"
#include "world/clip/arc_effect.h"
#include "world/clip/effect_string.h"

#include <gmock/gmock.h>

namespace {

using std::numbers::pi;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kAshArc = "6&-1~~&-1~~~~~.5~~~.1~&1~~~.1~&2&1&effect_blue_ash~~~~~&12&150~&1~&100~&200&2~~";

class UnitEffectTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        loadOpenGround(12);
        // Counted before the two units are placed, so nodesStanding starts at 2 and anything above
        // that comes from effects.
        scenery_ = map->baseLayer->getChildCount();
        unit = place("rat", 5, 5);
        target = place("toad", 8, 5);
    }

    void cast(const std::string& effects) {
        unit->getEffectGen()->castEffect(effects, target, [this] { ++arrivals; });
    }

    int nodesStanding() const { return map->baseLayer->getChildCount() - scenery_; }

    Ref<Unit> unit;
    Ref<Unit> target;
    int arrivals = 0;

private:
    int scenery_ = 0;
};

TEST(EffectString, IsEntriesOfAttributesACodeAndParameters) {
    // The attribute "loud" is dropped, as are the empty entry and the one without a code. A delay
    // that is no number counts as 0, and parameters end at a second colon. The space before the
    // colon stays part of the code "fall ".
    EXPECT_THAT(parseEffectString(" delay = 50 , loud # quake ;;delay=9#; delay=x#sfx:a, b:c#d;fall :5"),
                ElementsAre(EffectEntry{50, "quake", ""}, EffectEntry{0, "sfx", "a, b"}, EffectEntry{0, "fall ", "5"}));
    EXPECT_THAT(parseEffectString("0"), ElementsAre());
}

TEST_F(UnitEffectTest, ABadEntryDoesNotKeepTheOthersFromRunning) {
    std::string logged;
    Log::setOutput([&](const std::string& line) { logged += line; });
    // Only the effect and the missile that name "nobody" raise errors. The missile still calls
    // back without a picture, and the last entry still sets the opacity.
    const auto errors =
        errorsDuring([&] { cast("nonsense:1;zmove:soon;effect:nobody;missle:nobody;fadeto:0,40,wobbly"); });
    // Ends the capture while the local string it writes to still exists.
    Log::setOutput({});
    EXPECT_THAT(logged, HasSubstr("UnitEffect not found nonsense"));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("nobody"), HasSubstr("nobody")));
    EXPECT_EQ(unit->opacity, 40);
    frames(20);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(UnitEffectTest, EveryCodeBearsOddParametersAndTheLossOfItsUnit) {
    // A site is a place on the map without a unit, so each code also runs with no caster of its
    // own.
    const auto site = make<UnitEffect>(UnitEffect::Site{map, {300, 300}, "modao_1"});
    for (const std::string code :
         {"float",     "floatStop", "fall",   "z",          "updown",     "arc",          "quake",      "shock",
          "fadeto",    "darkto",    "scale",  "offset",     "shake",      "whirlwind",    "afterimage", "backward",
          "countdown", "muscle",    "action", "partaction", "loopaction", "freezeaction", "say",        "bullet"}) {
        for (const std::string parameters : {"", ":0,0,0,0", ":-3,-3,-3,-3", ":9,9,9,9"}) {
            const auto victim = place("rat", 6, 6);
            // The delayed entry is due at frame 9, but the victim is gone after 2, so it falls due
            // with no unit left to act on.
            victim->getEffectGen()->castEffect(code + parameters + ";delay=9#" + code, target);
            site->castEffect("delay=1#" + code + parameters, target);
            // Two frames carry the site past its delay of 1, while the victim is still there.
            frames(2);
            victim->removeFromParent();
            frames();
        }
    }
    // Gives the longer effects time to end. Only the rat and the toad may then be left, with no
    // afterimage or other copy.
    frames(100);
    EXPECT_EQ(countOf(unit->type), 2);
    EXPECT_EQ(nodesStanding(), 2);
}

TEST_F(UnitEffectTest, DelaysCountFromTheCast) {
    cast("delay=50#z:0,50;delay=40#z:0,40");
    // Both delays start at the cast and neither waits for the other: the 40 runs at frame 41
    // although it is listed second, and the 50 follows ten frames later. Added up they would take
    // 90.
    EXPECT_EQ(framesUntil([&] { return unit->z == 40; }), 41);
    EXPECT_EQ(framesUntil([&] { return unit->z == 50; }), 10);
}

TEST_F(UnitEffectTest, AMissileCallsBackAtItsFlightTimeWhateverBecomesOfItsPicture) {
    const std::string missile = "missle:effect_fireball,10,40,20";
    // The entry in front of the missile does not disturb the search for its time.
    EXPECT_EQ(UnitEffect::getMissleTime("quake;" + missile, unit, target), 28);
    const std::function<void()> mishaps[] = {[] {}, [&] { target->draw(unit->x + 30, unit->y, true); },
                                             [&] { target->removeFromParent(); }};
    // Without effects there are no pictures to fly, yet the callbacks must come at the same frame
    // 28. The false round is last, so the global ends up false.
    for (const bool noEffect : {true, false}) {
        global.noEffect = noEffect;
        for (const auto& mishap : mishaps) {
            // The mishap before may have moved or removed the last target. The lambdas read the
            // member when they run, so they act on this new one.
            target = place("toad", 8, 5);
            arrivals = 0;
            cast(missile + ";" + missile);
            EXPECT_EQ(countOf("effect"), noEffect ? 0 : 2);
            mishap();
            EXPECT_EQ(framesUntil([&] { return arrivals == 2; }), 28);
            // A picture may outlast its callback a little, but not by more than 15 frames.
            frames(15);
            EXPECT_EQ(countOf("effect"), 0);
        }
    }
}

TEST_F(UnitEffectTest, AStoppedMissileCallsBackOnceAndAnOrphanedOneNever) {
    cast("missle:effect_arrow");
    const auto effects = unit->getEffectGen();
    effects->missleStop(effects->getCurrentMissle());
    // The second stop finds the missile already done and must not call back again.
    effects->missleStop(effects->getCurrentMissle());
    EXPECT_EQ(arrivals, 1);

    cast("missle:effect_arrow;lightning:lightning_bolt,lightning_glow,2,10");
    frames(2);
    unit->removeFromParent();
    frames(30);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(countOf("effect"), 0);
    // Only the target is left: the orphaned missile and the bolt took their nodes with them.
    EXPECT_EQ(nodesStanding(), 1);
}

TEST_F(UnitEffectTest, OnlyTheFirstBoltCallsBack) {
    cast("lightning:lightning_bolt,lightning_glow,3,12");
    frames();
    // With the two units this makes 2 + 24 = 26 nodes.
    EXPECT_EQ(nodesStanding(), 2 + 3 * (3 + 1) * 2); // three sections and a ball, each with its glow
    EXPECT_TRUE(target->bmp->getShader());
    // One frame has already run, so the callback comes at frame 12, the last number of the entry.
    // The other two bolts add no callback.
    EXPECT_EQ(framesUntil([&] { return arrivals > 0; }), 11);
    frames(5);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(target->bmp->getShader());
}

TEST_F(UnitEffectTest, MotionsAndTintsEndWhereTheyShould) {
    const engine::Color lit = unit->getColor();
    cast("updown;darkto:20,0;scale:2,20;offset:5,,20;fadeto:20,55");
    // Halfway through 20 frames the opacity is (255 + 55) / 2 = 155, and updown is at its height
    // of 40.
    frames(10);
    EXPECT_DOUBLE_EQ(unit->z, 40);
    EXPECT_DOUBLE_EQ(unit->opacity, 155);
    EXPECT_LT(unit->getColor().r, lit.r * 0.6);
    // Frame 21 is just past the end. Height and darkening go back to where they were, while scale
    // and offset stay; the offset's empty second number counts as 0.
    frames(11);
    EXPECT_EQ(unit->z, 0);
    EXPECT_EQ(unit->getColor(), lit);
    EXPECT_EQ(unit->scaleBeforeMap, 2);
    EXPECT_EQ(unit->effectOffset, engine::Vec2(5, 0));

    for (const std::string shape : {"1", "2", "3"}) {
        // Each shape swings by 5 around 20, so between 15 and 25. The 125 frames cover a full
        // round of 120, and the ordered set has the lowest height first and the highest last.
        cast("float:" + shape + ",120,5,20");
        std::set<double> heights;
        for (int i = 0; i < 125; ++i) {
            frames();
            heights.insert(unit->z);
        }
        EXPECT_NEAR(*heights.begin(), 15, 0.01) << shape;
        EXPECT_NEAR(*heights.rbegin(), 25, 0.01) << shape;
    }
}

TEST_F(UnitEffectTest, PosesShowTheirFramesForTheirHolds) {
    std::vector<int> shown;
    bool isOver = false;
    unit->getEffectGen()->partAction(
        "attack", 1, 3, 30, [&](int frame) { shown.push_back(frame); }, [&] { isOver = true; });
    // Each of the three poses takes 31 frames, one more than its hold of 30: 93 in all.
    EXPECT_EQ(framesUntil([&] { return isOver; }), 3 * 31);
    EXPECT_THAT(shown, ElementsAre(1, 2, 3));

    cast("freezeaction:attack,2,4");
    frames(60);
    EXPECT_EQ(unit->bmp->getSpriteFrame(), unit->model->stack.at("attack")[0][3].picture);
    cast("stopFreezeaction;whirlwind");
    frames(20);
    // Ten turns in twenty frames, each about an eighth of pi.
    EXPECT_NEAR(unit->angle, 10 * 0.3927, 1e-9);
}

TEST_F(UnitEffectTest, ACountdownShowsEachSecondOnce) {
    // Glyphs are told apart by address. Holding a reference to each keeps an address from being
    // reused by another glyph while the set lives.
    std::set<Ref<const engine::SpriteFrame>, decltype([](auto a, auto b) { return a.get() < b.get(); })> glyphs;
    cast("countdown:180");
    for (int i = 0; i < 260; ++i) {
        frames();
        for (const auto& glyph : map->hudHighLayer->getChildren())
            glyphs.insert(glyph.as<engine::Sprite>()->getSpriteFrame());
    }
    // 180 frames are three seconds of 60, so one glyph each for 3, 2 and 1. The loop runs 80
    // frames longer, enough for the last one to go.
    EXPECT_EQ(glyphs.size(), 3);
    EXPECT_TRUE(glyphs.contains(engine::FrameCache::find("map_assets_font_dmg_s_3")));
    EXPECT_EQ(map->hudHighLayer->getChildCount(), 0);
}

TEST_F(UnitEffectTest, AnArcsTextIsThinnedOutAtLowerDisplayLevels) {
    const ArcParam param(kAshArc);
    EXPECT_EQ(std::tuple(param.amount, param.angle, param.clipURL, param.startInterval),
              std::tuple(6, -1.0, "effect_blue_ash", 2.0));
    EXPECT_EQ(std::tuple(param.axialMotion.speed, param.radialMotion.speed, param.whirlMotion.chaosValue),
              std::tuple(-1.0, 0.5, 0.1));
    EXPECT_EQ(std::tuple(param.startRadius, param.startZ, param.boxMaxRadius, param.boxMaxZ),
              std::tuple(12.0, 150.0, 100.0, 200.0));
    // Half the level thins the arc twice over: 6 pieces become 3, and the interval of 2 becomes 4.
    Sound::setDislayLevel(0.5);
    EXPECT_EQ(ArcParam(kAshArc).amount, 3);
    EXPECT_EQ(ArcParam(kAshArc).startInterval, 4);
}

TEST_F(UnitEffectTest, AnArcRepeatsFromItsSeedAndEndsWithItsCentre) {
    const auto start = [&](std::string_view text, int seed) {
        const auto arc = make<ArcEffect>(map, target, 0, text, seed);
        arc->start();
        return arc;
    };
    const auto fan = start("3&90~~~~~~~&2~~~~~~~~~~&1&effect_ember~~~~~&10~&1&30~&500~&99~", 1);
    // Three pieces share 90 degrees evenly about the middle, so the first lies at -45 and the last
    // at 45.
    EXPECT_DOUBLE_EQ(fan->particles().at(0).angle, -pi / 4);
    EXPECT_DOUBLE_EQ(fan->particles().at(2).angle, pi / 4);
    EXPECT_EQ(framesUntil([&] { return fan->particles().empty(); }), 30);

    const Ref<ArcEffect> arcs[] = {start(kAshArc, 7), start(kAshArc, 7), start(kAshArc, 8)};
    frames(20);
    // Index 5 is the last of six pieces, so this needs the full display level; at half of it there
    // would be only three.
    EXPECT_EQ(arcs[0]->particles().at(5).place.x, arcs[1]->particles().at(5).place.x);
    EXPECT_NE(arcs[0]->particles().at(5).place.x, arcs[2]->particles().at(5).place.x);
    target->removeFromParent();
    frames(20);
    EXPECT_EQ(countOf("arc_effect_clip"), 0);
}

}

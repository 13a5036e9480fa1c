/*
 * Puts single units on small grids and checks how they walk, hop, jump, patrol, look and speak.
 * Most tests send a unit off, run a number of frames or wait for a condition, and then compare its
 * tile, log or height. A tile is 96 wide, which gives the expected times: a unit of speed 2 needs
 * 48 frames for a step along a row. A wait that runs out yields -1, and several tests expect just
 * that to show that nothing happened.
 */
#include "driver/unit_fixture.h"
#include "engine/director.h"
#include "runtime/random.h"
#include "ui/animation.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"

#include <numbers>

namespace {

using std::numbers::pi;

class UnitTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        loadOpenGround(9);
    }

    TileSet wholeMap() const { return MapUtils::findFreeTile(0, 0, 8, 8); }
};

/// Notes the order of its stops and its callback.
class Witness : public Unit {
public:
    void stop(int code) override {
        // Logged before the base class runs, so a callback that the stop itself sets off comes
        // after it in the log.
        log += fmt::format("stop{} ", code);
        Unit::stop(code);
    }
    void listen() {
        setPathFinishedCallback([this] { log += "callback "; });
    }

    std::string log;
};

TEST_F(UnitTest, AGlideKeepsItsPaceAcrossWaypoints) {
    // Five tiles of 96 at speed 10 are 480 / 10 = 48 frames. Rounding each leg up to 10 frames
    // would give 50, which the tolerance of 1 rules out.
    const auto unit = walker<Witness>(1, 1, {{"speed", 10}});
    ASSERT_TRUE(send(unit, 6, 1));
    unit->listen();
    // Five legs of 9.6 frames take 48 frames, not 50.
    EXPECT_NEAR(framesUntilStill(unit), 48, 1);
    EXPECT_NEAR(unit->x, map->tileToMap(6, 1).x, 1e-6);
    EXPECT_EQ(unit->log, "stop3 callback ");
    EXPECT_EQ(unit->action, "idle");
}

TEST_F(UnitTest, ALegThatIsBlockedOrReservedEndsTheWalk) {
    const auto unit = walker<Witness>(1, 1);
    // At speed 1 the rival is still on its way into 3_1 when the walker gets to 2_1, so the tile
    // is reserved and not yet left.
    const auto rival = walker(3, 2, {{"speed", 1}});
    ASSERT_TRUE(send(unit, 5, 1));
    unit->listen();
    ASSERT_TRUE(send(rival, 3, 1));
    framesUntilStill(unit);
    EXPECT_EQ(unit->tile->tag, "2_1");
    EXPECT_EQ(unit->log, "callback stop2 ");

    // Stopping the rival gives its reservation up, and 3_1 is open to the other unit again.
    rival->stop();
    EXPECT_TRUE(tile(3, 1)->getWalkable(0, unit));
}

TEST_F(UnitTest, AWalkThatWasCutOffOutOfViewIsTakenUpAgain) {
    const auto unit = walker(1, 1);
    send(unit, 6, 1);
    frames(10);
    unit->setActive(false);
    // An inactive unit refuses a new walk, and the refusal must not replace the old goal: once
    // active again it goes on to 6_1, not back to 1_1.
    EXPECT_FALSE(send(unit, 1, 1));
    frames(60);
    EXPECT_EQ(unit->tile->tag, "2_1");
    unit->setActive(true);
    framesUntilStill(unit);
    EXPECT_EQ(unit->tile->tag, "6_1");
}

TEST_F(UnitTest, ALargeUnitTestsAndReservesOnlyWhatItNewlyCovers) {
    // A unit of size 2 covers its own tile and the next column and row: at 2_2 these are 2_2, 3_2,
    // 2_3 and 3_3. Moving to 1_3 needs 1_3, 2_3, 1_4 and 2_4, of which 2_3 is already covered, so
    // three are left to test.
    const auto giant = walker(2, 2, {{"size", 2}});
    struct Case {
        TilePos to;
        std::string strip;
    };
    for (const auto& [to, strip] : {Case{{3, 2}, "4_2 4_3"}, Case{{2, 1}, "2_1 3_1"}, Case{{1, 3}, "1_3 1_4 2_4"}}) {
        const auto move = giant->getNextCanMove(tile(to.x, to.y), giant->tile);
        EXPECT_TRUE(move.canMove);
        EXPECT_EQ(tagsOf(move.strip), strip);
    }
    // At 8_2 the unit would also need column 9, and the ground ends at 8.
    EXPECT_FALSE(giant->getNextCanMove(tile(8, 2), tile(7, 2)).canMove);
    giant->goPath({tile(2, 2), tile(3, 2)});
    EXPECT_EQ(tagsOf(giant->preOccupiedTiles), "4_2 4_3");
}

TEST_F(UnitTest, AHopperRestsBetweenHopsAndOnlyTheRestCanBeStopped) {
    const auto toad = walker(1, 1, {{"model", "toad"}, {"move_type", 1}, {"speed", 2}});
    send(toad, 5, 1);
    // Four hops of one tile, each 96 / 2 = 48 frames.
    EXPECT_EQ(toad->getGoTime(), 4 * 48);
    frames(5);
    // This stop falls within the first hop and has no effect: the toad still goes on to column 3.
    // The later stop finds it at rest there and holds for 100 frames, time enough for two more
    // hops.
    toad->stop();
    EXPECT_GT(framesUntil([&] { return toad->tile->x == 3 && !toad->isJumping(); }), 48);
    toad->stop();
    frames(100);
    EXPECT_EQ(toad->tile->tag, "3_1");
}

TEST_F(UnitTest, JumpsFollowTheirArcs) {
    const auto unit = walker(1, 1);
    // Steps the map's frames directly, so heights can be checked at an exact tick of the jump.
    const auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) MapFrameManager::next();
    };
    std::string landings;
    // No jump is under way, so the callback is refused and not kept for the next one: "early"
    // never shows up in landings.
    EXPECT_FALSE(unit->setJumpCallback([&] { landings += "early "; }));
    EXPECT_EQ(unit->jump(unit->position() + MapPoint{300, 0}, 10, 30, [&] { landings += "first "; }), 30);
    // Set in mid-air, this callback joins the one given to jump. Both run at the landing, in the
    // order they were given.
    unit->setJumpCallback([&] { landings += "second"; });
    tick(15);
    EXPECT_NEAR(unit->z, 48, 1e-9);
    tick(14);
    EXPECT_NEAR(unit->z, 11.6, 1e-9);
    // The parabola from 0 at tick 0 through the two heights above, 48 at tick 15 and 11.6 at tick
    // 29, would still be at 6 on tick 30. The landing therefore has to set the height to exactly
    // 0.
    tick(1);
    EXPECT_EQ(unit->z, 0);
    EXPECT_EQ(landings, "first second");

    // With -1 and a start in the air the unit sinks evenly: 200 / 10 = 20 ticks from 40 down to 0,
    // so 20 at tick 10.
    unit->z = 40;
    EXPECT_EQ(unit->jump(unit->position() + MapPoint{0, 200}, 10, -1), 20);
    tick(10);
    EXPECT_NEAR(unit->z, 20, 1e-9);
}

TEST_F(UnitTest, WithFullSmoothingAWalkEndsAnywhereButNextToAnObstacle) {
    loadGrid({"....W", ".....", ".W...", "....."});
    const auto unit = walker(0, 0);
    const auto fixed = [&](int column, int row, MapPoint offset) {
        const MapPoint center = map->tileToMap(column, row);
        return unit->fixPt(center.x + offset.x, center.y + offset.y) - center;
    };
    EXPECT_EQ(fixed(2, 1, {10, -20}), MapPoint(0, 0));
    // Before this every point snaps to the centre of its tile. At level 2 an offset is kept on
    // each axis unless an obstacle is among the three tiles on that side. For 0_1 the right side
    // has 1_0, 1_1 and 1_2, and 1_2 is blocked, so x falls to 0 while y keeps its -20.
    map->config.pathfinding.smoothLevel = 2;
    EXPECT_EQ(fixed(2, 1, {10, -20}), MapPoint(10, -20));
    EXPECT_EQ(fixed(2, 2, {-10, 20}), MapPoint(0, 20));
    EXPECT_EQ(fixed(3, 1, {10, -20}), MapPoint(0, 0));
    EXPECT_EQ(fixed(0, 1, {10, -20}), MapPoint(0, -20));
}

TEST_F(UnitTest, LayersComeFromTheRowUnlessAnExtraOneReplacesThem) {
    const auto unit = walker(1, 1,
                             {{"avatar_index_1", "avatar_1"},
                              {"avatar_id_1", "hair_m2"},
                              {"avatar_index_2", "avatar_3"},
                              {"avatar_id_2", "m_weapon_01"}});
    EXPECT_EQ(unit->getAvatarKey(), "hero_male-hair_m2-m_weapon_01");
    // The extra layer takes the place of the row's weapon and leaves the hair alone. The clone
    // must carry it along.
    unit->setExtraAvatar({{"avatar_3", "m_weapon_04"}});
    EXPECT_EQ(unit->clone()->getAvatarKey(), "hero_male-hair_m2-m_weapon_04");
    unit->clearExtraAvatar();

    // The weapon changes sides with the body.
    const auto sword = unit->avatarMap.at(3).held;
    unit->setAngle(pi / 2);
    const engine::Vec2 place = sword->getPosition();
    const double turn = sword->getRotation();
    unit->setAngle(0);
    // The two directions mirror each other: x changes sign, y stays, and a rotation of 30 would
    // become 330.
    EXPECT_EQ(sword->getPosition(), engine::Vec2(-place.x, place.y));
    EXPECT_DOUBLE_EQ(sword->getRotation(), 360 - turn);

    unit->load("rat");
    EXPECT_EQ(unit->getAvatarKey(), "rat");
}

TEST_F(UnitTest, ASwingLeavesATrailThatFades) {
    for (const bool isDisabled : {false, true}) {
        const auto unit = walker(4, 4);
        unit->setAvatar("m_weapon_01", 3);
        unit->bladeDisabled = isDisabled;
        unit->playOnce("atk_w");
        // With the blade disabled the wait runs out at -1, so the comparison is false, as
        // isDisabled demands.
        EXPECT_EQ(framesUntil([&] { return map->highLayer->getChildCount() > 0; }) > 0, !isDisabled);
        frames(60);
        EXPECT_EQ(map->highLayer->getChildCount(), 0);
    }
}

TEST_F(UnitTest, TintsMixOverBodyAndLayers) {
    const auto unit = walker(1, 1);
    unit->setAvatar("hair_m1", 1);
    unit->addColor("a", {255, 128, 128});
    // A second colour under a name already in use changes nothing. The expected mix comes from the
    // first "a" and "b" alone: red averages (255 + 128) / 2 = 191.5, and the root of 191.5 * 255
    // is 221; blue is 128 in both, and the root of 128 * 255 is 181.
    unit->addColor("a", {0, 0, 0});
    unit->addColor("b", {128, 255, 128});
    EXPECT_EQ(unit->avatarMap.at(1).picture()->getColor(), engine::Color(221, 221, 181));
    unit->removeColor("a");
    unit->removeColor("b");
    EXPECT_EQ(unit->bmp->getColor(), engine::kWhite);
}

TEST_F(UnitTest, ALaterLineOutlastsTheTimerOfAnEarlierOne) {
    const auto unit = walker(1, 1);
    unit->say("1", 10);
    unit->say("[color=255,0,0]2[/color]", 30);
    // Frame 20 lies past the 10 frames of the first line and within the 30 of the second. By frame
    // 50 both are over.
    frames(20);
    EXPECT_TRUE(unit->isSaying());
    frames(30);
    EXPECT_EQ(map->highLayer->getChildCount(), 0);
}

TEST_F(UnitTest, ABalloonKeepsItsSizeOnScreenWhileTheViewClosesIn) {
    const auto unit = walker(1, 1);
    unit->say("1");
    const auto balloon = map->highLayer->getChildren().at(0);
    const double lowest = balloon->getPosition().y;
    // Zoom 0.5 and 1 leave the scale at 1, and zoom 3 brings it to 1/3. The checks after the loop
    // rely on 3 being the last value.
    for (const double zoom : {0.5, 1.0, 3.0}) {
        map->setViewZoom(zoom);
        frames();
        EXPECT_DOUBLE_EQ(balloon->getScale() * std::max(zoom, 1.0), 1) << zoom;
    }
    // Still just above the head, and no higher than at the usual size.
    EXPECT_GT(balloon->getPosition().y, -unit->drawY + unit->getTotalHeight());
    EXPECT_LT(balloon->getPosition().y, lowest);
}

TEST_F(UnitTest, ABalloonBesideAnEdgeOfTheViewStaysInside) {
    const auto unit = walker(4, 4);
    const engine::Size view = engine::Director::viewSize();
    const std::string line = "Nothing warms like the fire of a forge that has been lit for a hundred years";
    for (const engine::Vec2 speaker :
         {engine::Vec2{view.width - 10, view.height / 2}, engine::Vec2{10, view.height / 2}}) {
        frames();
        // Moves the map by the gap between the unit and the wanted point, which puts the speaker
        // 10 from the right edge and then 10 from the left.
        map->setPosition(map->getPosition() + speaker - unit->toScreen({}));
        unit->say(line);
        frames();
        const auto box = map->highLayer->getChildren().at(0)->getChildren().at(0);
        const engine::Rect seen = box->getScreenBox();
        EXPECT_GE(seen.x, 0) << speaker.x;
        EXPECT_LE(seen.right(), view.width) << speaker.x;
        EXPECT_GT(seen.width, 300) << "the line is long";
        // The tail stays on the box, on the speaker's side.
        const engine::Vec2 tail = box->getChildren().at(0)->toScreen({});
        EXPECT_GE(tail.x, seen.x);
        EXPECT_LE(tail.x, seen.right());
        if (speaker.x > view.width / 2 + 100) EXPECT_GT(tail.x, seen.center().x);
        if (speaker.x < view.width / 2 - 100) EXPECT_LT(tail.x, seen.center().x);
        // The old balloon has to go at once, since the next round takes the first child of the
        // layer as its own.
        unit->removeSay(true);
    }
}

TEST_F(UnitTest, AUnitThatGoesTakesAllThatIsAroundItAlong) {
    const auto nodesOnMap = [this] {
        int count = 0;
        for (const auto& layer : {map->shadowLayer, map->lowLayer, map->baseLayer, map->highLayer}) {
            count += layer->getChildCount();
        }
        return count;
    };
    const int before = nodesOnMap();
    // Held weakly so that the test does not keep the unit alive. A node or callback still owning
    // it after the removal would show in the last check.
    const Weak<Unit> unit = walker(1, 1);
    unit->say("1");
    unit->addAura("@halo_2");
    unit->addUI("bar", make<engine::Node>());
    unit->openSkillSelect();
    // Opened twice on purpose: a second opening must not leave a node behind that the removal
    // misses.
    unit->openSkillSelect();
    send(unit.lock(), 5, 5);
    frames(2);
    unit->removeFromParent();
    frames(5);
    EXPECT_EQ(nodesOnMap(), before);
    EXPECT_FALSE(unit);
}

TEST_F(UnitTest, APatrolStaysInItsAreaAndRestsWhileAsleep) {
    const auto child = character(10052, 4, 4);
    const TileSet yard = MapUtils::findFreeTile(3, 3, 2, 1);
    child->setPatrolArea(yard);
    child->waitForPatrol();
    std::set<std::string> visited;
    for (int frame = 0; frame < 1200; ++frame, frames()) {
        // Checked on every frame, so even a short step outside the yard fails, not just a rest
        // there.
        ASSERT_TRUE(yard.contains(child->tile));
        visited.insert(child->tile->tag);
    }
    EXPECT_GT(visited.size(), 2);

    framesUntilStill(child);
    child->sleep();
    EXPECT_EQ(framesUntil([&] { return child->moving; }), -1);
}

TEST_F(UnitTest, APatrolWaitBegunBeforeABattleHoldsThroughItAndGoesOnAfter) {
    constexpr std::uint64_t kProbe = 7;
    const auto child = character(10052, 4, 4);
    child->setPatrolArea(MapUtils::findFreeTile(3, 3, 2, 1));
    child->waitForPatrol();
    map->battle().markOnForTest(true);
    // Seeded just before the wait and again after it: the first number drawn is the same both
    // times only if nothing else drew in between.
    Unseeded::seed(kProbe);
    EXPECT_EQ(framesUntil([&] { return child->moving; }), -1) << "it went on patrol during the battle";
    const double next = Unseeded::next();
    Unseeded::seed(kProbe);
    EXPECT_EQ(next, Unseeded::next()) << "the wait drew on the unseeded source, which no battle seed repeats";

    map->battle().markOnForTest(false);
    EXPECT_NE(framesUntil([&] { return child->moving; }), -1) << "the wait did not go on after the battle";
}

TEST_F(UnitTest, AFlightLeadsAwayAtItsOwnSpeedAndAction) {
    const auto hero = walker(1, 1);
    const auto rat = walker(2, 2, {{"model", "rat"}, {"speed", 2}, {"patrol_step", 1}, {"patrol_way", 0}});
    rat->setPatrolArea(wholeMap());
    rat->patrol("talk,8,4", {hero});
    EXPECT_EQ(rat->action, "talk");
    // The flight covers four tiles at speed 8, 4 * 96 / 8 = 48 frames. From 2_2, away from the
    // hero at 1_1, each step adds one to column plus row, so the sum ends at 4 + 4 = 8. Afterwards
    // the rat has its own speed and walk action back.
    EXPECT_NEAR(framesUntilStill(rat), 4 * 96 / 8, 1);
    EXPECT_EQ(rat->tile->x + rat->tile->y, 8);
    EXPECT_EQ(rat->speed, 2);
    EXPECT_EQ(rat->getMappedAction("walk"), "walk");
}

}

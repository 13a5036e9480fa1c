/*
 * Pins down the timing of animation: the easing curves, a single tween, the actions that a node
 * runs and the timers of the scheduler. Tests step frames themselves, so many expectations hang on
 * the exact frame in which something falls. Two rules recur: what a callback starts waits for the
 * next frame, and what it stops before its turn does not run.
 */
#include "engine/action.h"

#include "base/error.h"
#include "driver/engine_fixture.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/tween.h"

using namespace engine;
using namespace engine::action;

namespace {

using Actions = EngineFixture;

TEST(Easing, FollowsTheStandardCurves) {
    // Points that can be worked out by hand: inQuad is 0.25 squared, outCubic is 1 - 0.5 cubed,
    // and outInQuint at 0.25 is half of its out curve at 0.5, 0.96875 / 2. The capitals of BACKOUT
    // show that case does not matter.
    const std::tuple<const char*, double, double> cases[] = {
        {"", 0.3, 0.3},
        {"inQuad", 0.25, 0.0625},
        {"outCubic", 0.5, 0.875},
        {"inOutQuart", 0.75, 0.96875},
        {"outInQuint", 0.25, 0.484375},
        {"sineOut", 1.0 / 3, 0.5},
        {"inExpo", 0.5, 0.03125},
        {"outCirc", 0.2, 0.6},
        {"outElastic", 0.3, 0.875},
        {"BACKOUT", 0.5, 1.0876975},
        {"inOutBack", 0.25, -0.0996818},
        {"outBounce", 0.5, 0.765625},
    };
    for (const auto& [name, t, value] : cases) EXPECT_NEAR(ease(easeNamed(name), t), value, 1e-6) << name;
    // The ends must be exact on every curve, without tolerance. The loop stops at OutInBounce, so
    // a curve added after it would go untested.
    for (int curve = 0; curve <= static_cast<int>(Ease::OutInBounce); ++curve) {
        EXPECT_EQ(ease(static_cast<Ease>(curve), 0), 0) << curve;
        EXPECT_EQ(ease(static_cast<Ease>(curve), 1), 1) << curve;
    }
    EXPECT_THROW(easeNamed("quad"), Error);
}

TEST(Tween, EndsExactlyOnItsTargets) {
    double x = 0.1;
    Tween tween(10, {{&x, 0.7}}, Ease::InQuad);
    EXPECT_FALSE(tween.advance(5));
    // Half the time gives 0.25 on the curve, and 0.1 + 0.25 * 0.6 is 0.25.
    EXPECT_DOUBLE_EQ(x, 0.25);
    // 5 + 7 overshoots the length of 10; the tween reports its end and stops on the target itself.
    EXPECT_TRUE(tween.advance(7));
    EXPECT_EQ(x, 0.7);
    EXPECT_THROW(Tween(0, {}), Error);
}

TEST_F(Actions, EachPartStartsFromWhereTheLastEnded) {
    const auto node = scene()->add<Node>();
    int calls = 0;
    node->setRotation(350);
    node->runAction(sequence({action::moveTo(0.2, {100, 0}),
                              together({moveBy(0.2, {0, 40}), moveBy(0.4, {40, 0}), fadeOut(0.2), rotateTo(0.4, 10)}),
                              removeSelf(), call([&] { ++calls; })}));
    // Halfway through the longer parts: 100 + 20 across, the whole 40 up, and the turn from 350 to
    // 10 takes the short way, so it stands at 360, which reads as 0.
    wait(0.4);
    EXPECT_NEAR(node->getPosition().x, 120, 1e-6);
    EXPECT_NEAR(node->getPosition().y, 40, 1e-6);
    EXPECT_NEAR(node->getRotation(), 0, 1e-6);
    EXPECT_EQ(node->getOpacity(), 0);

    // The 0.2 seconds left are twelve frames. In the last one the node removes itself, and the
    // call behind it in the sequence still runs.
    frames(11);
    EXPECT_EQ(calls, 0);
    frames();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(node->isCleanedUp());
}

TEST_F(Actions, ALongFrameSkipsNoPartOfASequenceAndBringsNoBurstOfRounds) {
    const auto node = scene()->add<Node>();
    int repeats = 0;
    int rounds = 0;
    node->runAction(repeat(sequence({scaleTo(0.1, 3.0), call([&] { ++repeats; })}), 4));
    const int timer = node->runEvery(0.1, [&] { ++rounds; });
    // One step of ten seconds holds all four rounds of the sequence, yet the timer of 0.1 seconds
    // fires once and not a hundred times.
    Director::step(10);
    EXPECT_EQ(repeats, 4);
    EXPECT_EQ(node->getScale(), 3);
    EXPECT_EQ(rounds, 1);

    wait(1);
    EXPECT_NEAR(rounds, 11, 1);
    // The repeat is over, so the timer is the last action that the node has.
    node->stopAction(timer);
    EXPECT_FALSE(node->hasActions());
}

TEST_F(Actions, WhatACallbackStartsWaitsAFrameAndWhatItStopsNeverRuns) {
    const auto node = scene()->add<Node>();
    std::string log;
    node->runAfter(0, [&] {
        // Takes away the callback queued behind this one for the same frame; the one started below
        // comes after the stop and so survives it.
        node->stopAllActions();
        node->runAfter(0, [&] { log += "b"; });
        log += "a";
    });
    node->runAfter(0, [&] { log += "stopped"; });
    frames();
    EXPECT_EQ(log, "a");
    frames();
    EXPECT_EQ(log, "ab");
}

TEST_F(Actions, TheSchedulerKeepsItsPaceAcrossScenes) {
    int ticks = 0;
    int doomed = 0;
    // A period of one and a half frames: the remainder has to carry over to reach 40 ticks in a
    // second, as rounding up to two frames would give 30.
    Scheduler::every(0.025, [&] { ++ticks; });
    // Registered ahead of the timer it cancels, so it runs first. The id is captured by reference
    // because it is assigned only on the next line.
    Scheduler::after(0, [&] { Scheduler::cancel(doomed); });
    doomed = Scheduler::everyFrame([] { ADD_FAILURE(); });
    Director::replaceScene(make<Scene>());
    wait(1);
    EXPECT_EQ(ticks, 40);
}

}

namespace {

TEST_F(Actions, APassOfTheSchedulerBearsTheTimersThatItsCallsCancelAndAdd) {
    std::string log;
    int third = 0;
    Scheduler::everyFrame([&] { log += 'a'; });
    Scheduler::everyFrame([&] {
        log += 'b';
        // From the second pass on, this cancels a timer that is already gone, which must do no
        // harm.
        Scheduler::cancel(third);
        Scheduler::after(0, [&] { log += 'n'; });
    });
    third = Scheduler::everyFrame([&] { log += 'c'; });
    Scheduler::everyFrame([&] { log += 'd'; });
    frames();
    EXPECT_EQ(log, "abd") << "the one cancelled ahead of the walk never runs; the one added waits";
    frames();
    EXPECT_EQ(log, "abdabdn") << "last pass's addition runs in its place, this pass's waits again";
}

TEST_F(Actions, ARepeatingTimerRunsOnAfterItsCallMovesTheTimersAndCancelsItself) {
    constexpr int kAdded = 200;
    int steps = 0;
    int added = 0;
    int self = 0;
    self = Scheduler::everyFrame([&] {
        ++steps;
        // So many additions make a growing container move its entries while this call is still
        // running from one of them.
        for (int count = 0; count < kAdded; ++count) Scheduler::after(0, [&] { ++added; });
        Scheduler::cancel(self);
        ++steps; // what the call holds is still there once its place has moved and gone
    });
    frames();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(added, 0) << "what a pass adds waits for the next";
    frames();
    EXPECT_EQ(steps, 2) << "cancelled during its own call";
    EXPECT_EQ(added, kAdded);
}

}

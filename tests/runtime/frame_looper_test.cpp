/*
 * Drives a frame clock by hand and checks which callbacks run in each pass, with what elapsed
 * amount, and who keeps their objects alive. Here next() advances by one frame before ratios
 * apply, while onEnterFrame() takes seconds. Callbacks may start, stop or clear loops, so several
 * tests fix what such a change does to the pass in progress.
 */
#include "runtime/frame_looper.h"

#include "driver/runtime_fixture.h"
#include "engine/clock.h"

using testing::ElementsAre;

namespace {

class RuntimeClock : public RuntimeFixture {
protected:
    void ticks(int count) {
        for (int tick = 0; tick < count; ++tick) clock.next();
    }

    FrameLooper clock;
    const void* const owner = &clock;
};

struct Counter : Object {
    void count() { ++calls; }
    int calls = 0;
};

struct Stranger : Object {};

}

TEST_F(RuntimeClock, LongTicksAreCappedAndRatiosAndPausesCombine) {
    std::vector<double> passed;
    clock.startLoop(owner, [&](const Tick& tick) { passed.push_back(tick.passed); });
    clock.onEnterFrame(0.2);
    clock.setTimeRatio("a", 2);
    clock.setTimeRatio("b", 1.5);
    clock.next();
    clock.clearTimeRatio("b");
    clock.pause("x");
    clock.pause("y");
    clock.resume("x");
    clock.next();
    clock.resume("y");
    clock.next();
    // The 0.2 second tick is cut to 5 frames, the ratios multiply to 2 × 1.5 = 3, and one
    // remaining pause is enough to hold the clock. That paused tick is missing from the absolute
    // frame too.
    EXPECT_THAT(passed, ElementsAre(5, 3, 2));
    EXPECT_EQ(clock.getAbsFrame(), 3);
}

TEST_F(RuntimeClock, StepModeRunsWholeFramesAndDropsThoseOverBudget) {
    std::vector<double> run;
    double cost = 0;
    clock.setMode(FrameLooper::MODE::STEP);
    clock.clear();
    clock.startLoop(owner, [&](const Tick& tick) {
        run.push_back(tick.frame);
        engine::clock::advance(cost);
    });
    clock.onEnterFrame(20);
    EXPECT_EQ(std::exchange(run, {}).size(), 1000);

    cost = 1;
    clock.onEnterFrame(0.5);
    clock.setTimeRatio("slow", 0.5);
    ticks(4);
    // Half a second is due 30 frames, 1001 to 1030. Each costs a second, so two run and the other
    // 28 are dropped but still numbered; four ticks at half speed then give 1031 and 1032.
    EXPECT_THAT(run, ElementsAre(1001, 1002, 1031, 1032));
}

TEST_F(RuntimeClock, AMethodIsListedOnceAndKeepsItsObjectAlive) {
    auto counter = make<Counter>();
    const Weak<Counter> weak = counter;
    clock.startLoop(counter, &Counter::count);
    clock.startLoop(counter, &Counter::count);
    counter.reset();
    clock.next();
    EXPECT_EQ(weak->calls, 1);
    // The loop held the last strong reference, so stopping it frees the counter.
    clock.stopLoop(weak.lock(), &Counter::count);
    EXPECT_FALSE(weak);
}

TEST_F(RuntimeClock, AMethodOfAnotherClassOrWithoutItsObjectIsRefusedAtTheStart) {
    const auto stranger = make<Stranger>();
    const Ref<Object> asObject = stranger;
    EXPECT_THROW(clock.startLoop(asObject.get(), &Counter::count), Error);
    EXPECT_THROW(clock.startLoop(owner, &Counter::count), Error);
    EXPECT_EQ(clock.loopCount(), 0);

    const auto counter = make<Counter>();
    const Ref<Object> counterAsObject = counter;
    // The object's real class decides, not the type of the pointer.
    clock.startLoop(counterAsObject.get(), &Counter::count);
    clock.next();
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(RuntimeClock, ClearEndsThePass) {
    int calls = 0;
    clock.startLoop(owner, [&] {
        clock.clear();
        // Set after the clear, this survives it, but waits for the next pass even with a delay of
        // 0.
        clock.setTimeout([&] { calls += 10; }, 0);
    });
    clock.startLoop(owner, [&] { ++calls; });
    clock.next();
    EXPECT_EQ(calls, 0);
    clock.next();
    EXPECT_EQ(calls, 10);
}

TEST_F(RuntimeClock, APassSkipsTheLoopsStoppedDuringItAndLeavesThoseStartedToTheNext) {
    std::vector<std::string> run;
    const auto counter = make<Counter>();
    // Declared ahead because the first loop captures it by reference before the third exists.
    LoopId third;
    clock.startLoop(owner, [&] {
        run.emplace_back("first");
        clock.stopLoop(third);
    });
    const LoopId second = clock.startLoop(counter, [&] {
        run.emplace_back("second");
        clock.stopLoop(second);
        clock.startLoop(counter, [&] { run.emplace_back("fourth"); });
    });
    third = clock.startLoop(owner, [&] { run.emplace_back("third"); });
    clock.startLoop(counter, &Counter::count);
    clock.next();
    clock.clearLoop(counter);
    clock.next();
    // Clearing by owner drops everything started for the counter, including the fourth loop, which
    // had not yet run.
    EXPECT_THAT(run, ElementsAre("first", "second", "first"));
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(clock.loopCount(), 1);
}

TEST_F(RuntimeClock, TweensUpdateThenCompleteAndAStoppedOneNeverCompletes) {
    std::vector<double> seen;
    const auto note = [&](double value) { seen.push_back(value); };
    TweenId second;
    clock.tween(2, 0, 8, "inQuad", [&] { second = clock.tween(4, 100, 200, "", [&] { note(-1); }, note); }, note);
    ticks(3);
    clock.stopTween(second);
    ticks(9);
    // Halfway, inQuad gives 0.25 × 8 = 2. The second tween begins when the first completes and has
    // reached 100 + 100 / 4 = 125 when stopped; its -1 never appears.
    EXPECT_THAT(seen, ElementsAre(2, 8, 100, 125, 125));
    EXPECT_THROW(clock.tween(0, 0, 1, "", {}, {}), Error);
    EXPECT_THROW(clock.tween(1, 0, 1, "wobbly", {}, {}), Error);
}

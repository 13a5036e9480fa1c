#pragma once

#include <GLES2/gl2.h>

#include "benchmarks/harness/cpu_clock.h"
#include "engine/director.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/renderer.h"
#include "engine/scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace bench {

using Seconds = std::chrono::duration<double>;

/// The three parts of one frame, summed over the frames measured, in the processor time of the whole process: the
/// drawing is mostly done on the software renderer's threads, and the clock on the wall swings with the machine's load.
class FrameClock {
public:
    /// Steps the game with `step`, records the running scene and plays it.
    void frame(const std::function<void()>& step) {
        const auto began = ProcessCpuClock::now();
        step();
        const auto stepped = ProcessCpuClock::now();
        list_.restart(engine::Director::viewSize(), {0, 0, 0, 255});
        engine::Renderer(list_).drawNode(*engine::Director::runningScene());
        engine::gatherApart(list_);
        const auto recorded = ProcessCpuClock::now();
        // The benchmark's window is all screen.
        const engine::PixelBox screen = engine::Director::screenArea();
        engine::Device::get().drawToWindow(list_, {.window = {screen.width, screen.height}, .screen = screen});
        glFinish();
        const auto drawn = ProcessCpuClock::now();
        logic_ += stepped - began;
        scene_ += recorded - stepped;
        draw_ += drawn - recorded;
        last_ = drawn - began;
    }

    double lastSeconds() const { return last_.count(); }

    void report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        state.counters["logic_ms"] = 1000 * logic_.count() / frames;
        state.counters["scene_ms"] = 1000 * scene_.count() / frames;
        state.counters["draw_ms"] = 1000 * draw_.count() / frames;
        state.counters["share"] = (logic_ + scene_).count() / draw_.count();
        state.counters["calls"] = static_cast<double>(list_.calls.size());
    }

private:
    engine::DrawList list_;
    Seconds logic_{};
    Seconds scene_{};
    Seconds draw_{};
    Seconds last_{};
};

inline void measure(benchmark::State& state, const std::function<void()>& step) {
    FrameClock clock;
    clock.frame(step); // uploads the pictures and compiles the shaders
    for ([[maybe_unused]] auto iteration : state) {
        clock.frame(step);
        state.SetIterationTime(clock.lastSeconds());
    }
    clock.report(state);
}

}

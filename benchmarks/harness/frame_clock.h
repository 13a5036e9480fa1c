#pragma once

#include <GLES2/gl2.h>

#include "benchmarks/harness/cpu_clock.h"
#include "engine/director.h"
#include "engine/internal/device.h"
#include "engine/internal/draw_list.h"
#include "engine/internal/window.h"
#include "engine/renderer.h"
#include "engine/scene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace bench {

using Seconds = std::chrono::duration<double>;

/// The three parts of one frame, summed over the frames measured, both in the processor time of the whole process and
/// on the clock. The drawing is mostly done on the software renderer's threads, and the clock on the wall swings with
/// the machine's load; but a player sees the clock, so in a real window its frames per second are what counts, and the
/// share of each frame that is the game's own logic and scene graph.
class FrameClock {
public:
    /// Steps the game with `step`, records the running scene, plays it and shows it, as the game's own loop does.
    void frame(const std::function<void()>& step) {
        const Stamp began = Stamp::now();
        step();
        const Stamp stepped = Stamp::now();
        list_.restart(engine::Director::viewSize(), {0, 0, 0, 255});
        engine::Renderer(list_).drawNode(*engine::Director::runningScene());
        engine::gatherApart(list_);
        const Stamp recorded = Stamp::now();
        // The benchmark's window is all screen.
        const engine::PixelBox screen = engine::Director::screenArea();
        engine::Device::get().drawToWindow(list_, {.window = {screen.width, screen.height}, .screen = screen});
        glFinish();
        engine::Window::present();
        const Stamp drawn = Stamp::now();
        logic_.add(began, stepped);
        scene_.add(stepped, recorded);
        draw_.add(recorded, drawn);
        last_ = drawn.cpu - began.cpu;
    }

    double lastSeconds() const { return last_.count(); }

    void report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        state.counters["logic_ms"] = 1000 * logic_.cpu.count() / frames;
        state.counters["scene_ms"] = 1000 * scene_.cpu.count() / frames;
        state.counters["draw_ms"] = 1000 * draw_.cpu.count() / frames;
        state.counters["share"] = (logic_.cpu + scene_.cpu).count() / draw_.cpu.count();
        const Seconds shown = logic_.wall + scene_.wall + draw_.wall;
        state.counters["fps"] = frames / shown.count();
        state.counters["own_share"] = (logic_.wall + scene_.wall).count() / shown.count();
        state.counters["calls"] = static_cast<double>(list_.calls.size());
    }

private:
    struct Stamp {
        ProcessCpuClock::time_point cpu;
        std::chrono::steady_clock::time_point wall;

        static Stamp now() { return {ProcessCpuClock::now(), std::chrono::steady_clock::now()}; }
    };
    struct Spent {
        Seconds cpu{};
        Seconds wall{};

        void add(const Stamp& from, const Stamp& to) {
            cpu += to.cpu - from.cpu;
            wall += to.wall - from.wall;
        }
    };

    engine::DrawList list_;
    Spent logic_;
    Spent scene_;
    Spent draw_;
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

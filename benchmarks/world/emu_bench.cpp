// The emulator plays whole battles undrawn at 100 battle frames a frame. Its battles per minute are reported, and a
// long series must cost no more than its battles: nothing of one battle may stay behind to slow the next. Timed in
// processor time, which a busy machine does not stretch.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "driver/emu_stage.h"
#include "driver/offscreen_world.h"
#include "runtime/log.h"

#include <chrono>

namespace {

constexpr int kSpeed = 100;
/// A battle that neither side wins ends as a loss after half a minute.
constexpr int kTimeout = 1800;

void emulate(benchmark::State& state, int battles) {
    OffScreenWorld world("torchway-bench-emu");
    EmuStage stage(world, kSpeed, kTimeout);
    long long fought = 0;
    std::chrono::duration<double> spent{};
    for ([[maybe_unused]] auto iteration : state) {
        stage.open();
        const auto began = bench::ProcessCpuClock::now();
        for (int battle = 0; battle < battles; ++battle) {
            if (!stage.fight({}).ended) {
                Log::print("battle {} did not end", battle + 1);
                return state.SkipWithError("a battle did not end");
            }
            ++fought;
        }
        const std::chrono::duration<double> took = bench::ProcessCpuClock::now() - began;
        spent += took;
        state.SetIterationTime(took.count());
        stage.close();
    }
    state.counters["battles_per_minute"] = 60 * static_cast<double>(fought) / std::max(spent.count(), 1e-9);
}

BENCHMARK_CAPTURE(emulate, one, 1)->Name("emulator/1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(emulate, hundred, 100)
    ->Name("emulator/100")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const bench::Target series{.what = "100 emulated battles of one level, against one",
                           .measured = "emulator/100",
                           .against = "emulator/1",
                           .atMost = 110};

}

// A guild battle is decided by the simulation alone, in one go, on the server as in the developer's series: its cost
// must grow no faster than its armies. Timed in processor time, which a busy machine does not stretch.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "driver/offscreen_world.h"
#include "rules/gwar_core.h"

#include <chrono>

namespace {

constexpr int kLineSize = 5;
constexpr int kSeeds = 16;

/// Full lines of warriors, mages and archers in equal thirds, alike on both sides, so that a battle lasts.
TeamArr army(int lines, int camp, int& nextID) {
    TeamArr units;
    for (int index = 0; index < lines * kLineSize; ++index) {
        const auto unit = make<teamOne>();
        unit->id = nextID++;
        unit->camp = camp;
        unit->job = GwarCore::JOBS[static_cast<std::size_t>(index % 3)];
        unit->attrs = {.hp = 3000.0 + index % 7 * 100, .atk = 300.0 + index % 5 * 20, .def = 120};
        unit->battleData.hp = unit->attrs.hp;
        units.push_back(unit);
    }
    return units;
}

void undrawn(benchmark::State& state, int lines) {
    OffScreenWorld world("torchway-bench");
    std::chrono::duration<double> spent{};
    long long battles = 0;
    long long rounds = 0;
    for ([[maybe_unused]] auto iteration : state) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            int nextID = 1;
            TeamArr first = army(lines, 1, nextID);
            TeamArr second = army(lines, 2, nextID);
            const auto began = bench::ProcessCpuClock::now();
            GwarCore core;
            core.pvp(std::move(first), std::move(second), seed, {1, 2}, {3, 4});
            const gwarOutcome outcome = core.start();
            spent += bench::ProcessCpuClock::now() - began;
            rounds += outcome.round;
            ++battles;
        }
        state.SetIterationTime(spent.count());
        spent = {};
    }
    state.counters["battles_per_second"] =
        benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
    state.counters["rounds"] = static_cast<double>(rounds) / static_cast<double>(std::max(battles, 1LL));
}

BENCHMARK_CAPTURE(undrawn, lines15, 15)->Name("gwar/undrawn/15")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(undrawn, lines21, 21)->Name("gwar/undrawn/21")->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::Target growth{.what = "an undrawn guild battle of two 21-line armies, against one of two 15-line armies",
                           .measured = "gwar/undrawn/21",
                           .against = "gwar/undrawn/15",
                           .atMost = 2.2};

}

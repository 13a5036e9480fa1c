// An undrawn battle must run far faster than real time, and cost no more than its units. It is timed in processor
// time, which a busy machine does not stretch.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "driver/offscreen_world.h"
#include "driver/sparrer.h"
#include "engine/director.h"
#include "runtime/looper.h"

#include <chrono>

namespace {

constexpr int kBattleBenchSide = 17;
constexpr int kMiddle = kBattleBenchSide / 2;
/// Half a minute of battle, from the first step.
constexpr int kBattleBenchFrames = 1800;
constexpr double kBattleBenchFrameSeconds = 1 / FrameLooper::kFramesPerSecond;

/// Three heroes and a pet in the middle, and the monsters from the rim inward. Nobody falls, so the load stays whole.
void musterMonsters(int monsters) {
    const AttrSet tough{{"hp", 1e7}, {"atk", 30}, {"def", 10}, {"critical", 10}};
    const auto hero = [&](int column, int row, std::vector<int> skills) {
        Sparrer::join(WarMachine::kOwnCamp, column, row, {UnitType::kHeroCopy, "hero_male", tough, std::move(skills)});
    };
    hero(kMiddle, kMiddle, {10001, 11001});
    hero(kMiddle - 1, kMiddle, {10002, 12001});
    hero(kMiddle, kMiddle - 1, {10003, 13001});
    Sparrer::join(WarMachine::kOwnCamp, kMiddle + 1, kMiddle + 1, {UnitType::kPet, "bat", tough, {10003}});

    int placed = 0;
    for (int ring = kMiddle; placed < monsters; --ring) {
        for (int i = 0; i < kBattleBenchSide * kBattleBenchSide && placed < monsters; ++i) {
            const int column = i % kBattleBenchSide;
            const int row = i / kBattleBenchSide;
            if (std::max(std::abs(column - kMiddle), std::abs(row - kMiddle)) != ring) continue;
            const int attack = placed++ % 4 == 0 ? 10002 : 10001;
            Sparrer::join(WarMachine::kEnemyCamp, column, row, {.attrs = tough, .skills = {attack}});
        }
    }
}

void playBattle(benchmark::State& state, int monsters) {
    OffScreenWorld world("torchway-bench");

    std::chrono::duration<double> spent{};
    for ([[maybe_unused]] auto iteration : state) {
        const Ref<Map> map = world.openBattle(kBattleBenchSide, 1);
        // As the map does when its battle begins: among other things, the tiles' light holds still meanwhile.
        map->battleOn();
        musterMonsters(monsters);
        WarMachine::start();

        const auto began = bench::ProcessCpuClock::now();
        while (WarMachine::on() && WarMachine::frame() < kBattleBenchFrames)
            engine::Director::step(kBattleBenchFrameSeconds);
        const std::chrono::duration<double> took = bench::ProcessCpuClock::now() - began;
        state.SetIterationTime(took.count());
        spent += took;

        const auto& foes = WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp);
        const bool wasFought =
            std::ranges::any_of(foes, [](const auto& foe) { return foe->battleData.hp < foe->getHpMax(); });
        if (!WarMachine::on() || !wasFought) state.SkipWithError("not the battle to measure");
        OffScreenWorld::endBattle(map);
    }
    const double played = static_cast<double>(state.iterations()) * kBattleBenchFrames * kBattleBenchFrameSeconds;
    state.counters["percent_of_real_time"] = 100 * spent.count() / played;
}

BENCHMARK_CAPTURE(playBattle, pack, 30)->Name("battle/30")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(playBattle, horde, 120)->Name("battle/120")->UseManualTime()->Unit(benchmark::kMillisecond);

const bench::Target pace{.what = "percent of real time for 3 heroes and a pet against 30 monsters, undrawn",
                         .measured = "battle/30",
                         .counter = "percent_of_real_time",
                         .atMost = 0.1};
const bench::Target growth{.what = "a battle against 120 monsters, against one with 30",
                           .measured = "battle/120",
                           .against = "battle/30",
                           .atMost = 3};

}

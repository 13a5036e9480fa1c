// Load-test players that have signed in and prepared their accounts, with no event to play: what each of them costs a
// frame, the frame of an empty scene taken off, among 1,000 against among 100. Their connections and the stand-in's
// lines run in this process, so the cost is that of the whole loopback. Timed in processor time, the quickest of a few
// plays of each.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "devtools/bench/bench_unit.h"
#include "driver/server_fixture.h"
#include "engine/socket.h"
#include "runtime/config.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using WorkClock = bench::ProcessCpuClock;
using Seconds = std::chrono::duration<double>;

constexpr int kFrames = 1000;
constexpr int kPlays = 4;
/// Files besides the players' sockets and the stand-in's ends of them.
constexpr long kSpareFiles = 256;
constexpr double kReadySeconds = 120;

class LoadTester : public ServerFixture {
public:
    LoadTester() {
        serverOptions.devMode = true;
        SetUp();
        SERVER_HOST = "127.0.0.1";
        SERVER_PORT = server().port();
        ::setenv("TORCHWAY_BENCH_PASSWORD", "a-bench-secret", 1);
    }
    ~LoadTester() override { TearDown(); }
    LoadTester(const LoadTester&) = delete;
    LoadTester& operator=(const LoadTester&) = delete;

    /// One frame as the run screen plays it: every player's update, then the frame itself.
    void frame() {
        for (const auto& player : players_) player->update();
        frames(1);
    }

    /// Brings that many more players, and plays until each of them has signed in and hired its heroes.
    bool bringReady(int count) {
        for (int added = 0; added < count; ++added) {
            const int index = static_cast<int>(players_.size()) + 1;
            players_.push_back(std::make_unique<BenchUnit>("Idle", index, BenchParams{}, BenchEventMap{}));
        }
        return waitUntil(
            [this] {
                for (const auto& player : players_) player->update();
                return std::ranges::all_of(players_, [](const auto& player) { return player->isHeroReady(); });
            },
            kReadySeconds);
    }

    /// The processor time of `kFrames` frames.
    Seconds play() {
        const auto began = WorkClock::now();
        for (int count = 0; count < kFrames; ++count) frame();
        return WorkClock::now() - began;
    }

    /// The quickest of a few plays: whatever else the machine does only adds time.
    Seconds quickest() {
        Seconds best = play();
        for (int again = 1; again < kPlays; ++again) best = std::min(best, play());
        return best;
    }

private:
    void TestBody() override {}

    std::vector<std::unique_ptr<BenchUnit>> players_;
};

constexpr int kFew = 100;
constexpr int kMany = 1000;

/// What each player costs a frame, the empty frame taken off.
double perPlayerFrame(Seconds full, Seconds empty, int players) {
    return std::max(0.0, (full - empty).count()) / kFrames / players;
}

void idle(benchmark::State& state) {
    if (engine::network::allowOpenFiles(2L * kMany + kSpareFiles) < 2L * kMany + kSpareFiles)
        return state.SkipWithError("the system allows too few open files");
    LoadTester tester;
    for ([[maybe_unused]] auto iteration : state) {
        tester.play(); // the first frames warm up what the scene caches
        const Seconds empty = tester.quickest();
        if (!tester.bringReady(kFew)) return state.SkipWithError("not every player got ready");
        const double few = perPlayerFrame(tester.quickest(), empty, kFew);
        if (!tester.bringReady(kMany - kFew)) return state.SkipWithError("not every player got ready");
        const Seconds full = tester.quickest();
        const double many = perPlayerFrame(full, empty, kMany);
        state.SetIterationTime(full.count() / kFrames);
        state.counters["empty_frame_us"] = 1e6 * empty.count() / kFrames;
        state.counters["player_frame_100_us"] = 1e6 * few;
        state.counters["player_frame_1000_us"] = 1e6 * many;
        state.counters["ratio"] = few > 0 ? many / few : 0;
    }
}

// ./bench runs it in a process of its own, as its players stay connected for good.
BENCHMARK(idle)->Name("loadtest/idle")->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

const bench::Target perPlayer{.what = "an idle load-test player's frame among 1,000, against among 100",
                              .measured = "loadtest/idle",
                              .counter = "ratio",
                              .atMost = 1.2};

}

// Load-test players that have signed in and prepared their accounts, with no event to play: what each of them costs a
// frame, the frame of an empty scene taken off, among 1,000 against among 100. Their connections and the stand-in's
// lines run in this process, so the cost is that of the whole loopback. Timed in processor time, the quickest of a few
// plays of each; the ratio is the median of a few rounds, each in a process of its own: a round that followed another
// in the same process would find its players' records strewn over the heap the last one left.

#include "benchmarks/harness/cpu_clock.h"
#include "benchmarks/harness/target.h"
#include "devtools/bench/bench_unit.h"
#include "driver/server_fixture.h"
#include "engine/socket.h"
#include "runtime/config.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

using WorkClock = bench::ProcessCpuClock;
using Seconds = std::chrono::duration<double>;

constexpr int kFrames = 2000;
/// The quickest of many plays: what the machine does beside them only adds time.
constexpr int kPlays = 20;
/// A player costs a few hundred processor cycles a frame: what the machine does beside it moves one round's ratio by
/// a tenth or more, so the middle one of several is taken.
constexpr int kRounds = 5;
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

/// One round's frames, each a frame's processor time. Plain data, so that it crosses a pipe.
struct Round {
    Seconds empty{};
    Seconds full{};
    double few = 0;
    double many = 0;

    double ratio() const { return few > 0 ? many / few : 0; }
};
static_assert(std::is_trivially_copyable_v<Round>);

/// A stand-in with no player, then 100, then 1,000.
std::optional<Round> playRound() {
    LoadTester tester;
    tester.play(); // the first frames warm up what the scene caches
    Round round{.empty = tester.quickest()};
    if (!tester.bringReady(kFew)) return std::nullopt;
    round.few = perPlayerFrame(tester.quickest(), round.empty, kFew);
    if (!tester.bringReady(kMany - kFew)) return std::nullopt;
    round.full = tester.quickest();
    round.many = perPlayerFrame(round.full, round.empty, kMany);
    return round;
}

/// Plays a round in a child process and hands back what it measured.
std::optional<Round> playRoundApart() {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::optional<Round> round = playRound();
        const bool isSent = round && write(ends[1], &*round, sizeof(Round)) == sizeof(Round);
        _exit(isSent ? 0 : 1);
    }
    close(ends[1]);
    Round round;
    const bool isRead = child > 0 && read(ends[0], &round, sizeof round) == sizeof round;
    close(ends[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return isRead ? std::optional(round) : std::nullopt;
}

void idle(benchmark::State& state) {
    if (engine::network::allowOpenFiles(2L * kMany + kSpareFiles) < 2L * kMany + kSpareFiles)
        return state.SkipWithError("the system allows too few open files");
    for ([[maybe_unused]] auto iteration : state) {
        std::vector<Round> rounds;
        for (int count = 0; count < kRounds; ++count) {
            const std::optional<Round> round = playRoundApart();
            if (!round) return state.SkipWithError("not every player got ready");
            rounds.push_back(*round);
        }
        std::ranges::sort(rounds, {}, &Round::ratio);
        const Round& middle = rounds[rounds.size() / 2];
        state.SetIterationTime(middle.full.count() / kFrames);
        state.counters["empty_frame_us"] = 1e6 * middle.empty.count() / kFrames;
        state.counters["player_frame_100_us"] = 1e6 * middle.few;
        state.counters["player_frame_1000_us"] = 1e6 * middle.many;
        state.counters["ratio"] = middle.ratio();
        state.counters["lowest_ratio"] = rounds.front().ratio();
        state.counters["highest_ratio"] = rounds.back().ratio();
    }
}

// ./bench runs it in a process of its own: a round's child forked from one that has drawn or logged in would find
// that state half there.
BENCHMARK(idle)->Name("loadtest/idle")->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

const bench::Target perPlayer{.what = "an idle load-test player's frame among 1,000, against among 100",
                              .measured = "loadtest/idle",
                              .counter = "ratio",
                              .atMost = 1.2};

}

/*
 * Runs the registered benchmarks and judges them against the targets that other files declare.
 * Targets enter a shared list while static objects are initialised, before main starts. The
 * reporter then collects the best repetition of each benchmark, and once all have run it compares
 * those with the list. The exit status tells whether at least one benchmark ran, none failed and
 * all judged targets were met. The replaced operator new keeps a count of allocations that
 * benchmarks can read.
 */
#include "benchmarks/harness/target.h"
#include "runtime/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string_view>
#include <vector>

namespace {

// Initialised at compile time, so allocations made by other static objects before main are counted
// too.
std::atomic<long long> allocationsMade{0};

// A static inside the function exists from the first call on. Targets in other files register in
// no fixed order, perhaps before a global of this file would have been built.
std::vector<const bench::Target*>& targets() {
    static std::vector<const bench::Target*> all;
    return all;
}

/// Prints as usual, and keeps each benchmark's quickest repetition: whatever else the machine does only adds time.
class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            failed_ |= run.error_occurred;
            // The function name leaves out suffixes such as the repetitions or the kind of time,
            // so it matches the name a target gives. Repetitions of 12, 9 and 11 ms leave the one
            // of 9.
            Run& best = best_.try_emplace(run.run_name.function_name, run).first->second;
            if (seconds(run) < seconds(best)) best = run;
            // Kept apart, as the repetition that was quickest on the clock need not have used the
            // least processor time.
            Run& bestInCpu = bestInCpu_.try_emplace(run.run_name.function_name, run).first->second;
            if (cpuSeconds(run) < cpuSeconds(bestInCpu)) bestInCpu = run;
        }
        // Aggregates such as mean and median arrive in a batch of their own, which prints nothing.
        if (runs.front().run_type == Run::RT_Iteration) {
            ConsoleReporter::ReportRuns({best_.at(runs.front().run_name.function_name)});
        }
    }

    /// Prints the targets whose benchmarks ran, and tells whether all were met.
    bool judge() const {
        bool allMet = !failed_;
        fmt::print("\n{:<72} {:>9} {:>9}\n", "Target", "measured", "at most");
        for (const bench::Target* target : targets()) {
            // A target whose benchmarks were filtered out is passed over and does not count as
            // missed.
            if (!best_.contains(target->measured) || !(target->against.empty() || best_.contains(target->against)))
                continue;
            const double value = figure(*target);
            const bool met = value <= target->atMost;
            fmt::print("{:<72} {:>9.3g} {:>9.3g}  {}\n", target->what, value, target->atMost, met ? "met" : "MISSED");
            allMet &= met;
        }
        return allMet;
    }

private:
    // For benchmarks with manual time, this is the time they set themselves.
    static double seconds(const Run& run) { return run.real_accumulated_time / static_cast<double>(run.iterations); }
    static double cpuSeconds(const Run& run) { return run.cpu_accumulated_time / static_cast<double>(run.iterations); }

    double figure(const bench::Target& target) const {
        const auto& best = target.inCpuTime ? bestInCpu_ : best_;
        const auto time = target.inCpuTime ? cpuSeconds : seconds;
        const Run& run = best.at(target.measured);
        // Without a benchmark to compare with, the counter is the figure; a name that the run did
        // not set makes at() throw.
        if (target.against.empty()) return run.counters.at(target.counter);
        return time(run) / time(best.at(target.against));
    }

    std::map<std::string, Run> best_;
    std::map<std::string, Run> bestInCpu_;
    bool failed_ = false;
};

}

// Only the address is kept, so a target must outlive the run and stay where it is, as
// namespace-scope constants do.
bench::Target::Entry::Entry(const Target* target) {
    targets().push_back(target);
}

long long bench::allocationCount() {
    return allocationsMade.load(std::memory_order_relaxed);
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationsMade.fetch_add(1, std::memory_order_relaxed);
    // malloc may answer a size of zero with null, which would look like exhausted memory here.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

int main(int argc, char** argv) {
    std::string repetitions = "--benchmark_repetitions=5";
    std::string minTime = "--benchmark_min_time=0.2";
    // The defaults come before the caller's arguments, so a flag given on the command line is read
    // later and wins.
    std::vector<char*> arguments{argv[0], repetitions.data(), minTime.data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    // The game's own lines would come between the tables: only its warnings show, unless asked for.
    const auto verbose = std::ranges::find(arguments, std::string_view("--verbose"));
    Log::setQuiet(verbose == arguments.end());
    if (verbose != arguments.end()) arguments.erase(verbose);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    Recorder recorder;
    const bool passed = benchmark::RunSpecifiedBenchmarks(&recorder) > 0 && recorder.judge();
    // _Exit neither flushes streams nor runs destructors, so the closing table could be lost
    // without this.
    std::fflush(nullptr);
    std::_Exit(passed ? EXIT_SUCCESS : EXIT_FAILURE); // modules keep their state until the process ends
}

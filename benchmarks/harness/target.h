#pragma once

#include <benchmark/benchmark.h>

#include <string>

/// What a benchmark promises. Times are only ever compared with others of the same run, never with a number, so a
/// target means the same on every machine. Name benchmarks "topic/case": `./bench topic` then runs them together.
///
///     BENCHMARK(scrollLong)->Name("list/long");
///     const bench::Target target{.what = "a long list against a short one",
///                                .measured = "list/long", .against = "list/short", .atMost = 1.2};
namespace bench {

struct Target {
    std::string what;
    /// The benchmark that is judged.
    std::string measured;
    /// Either the benchmark whose time divides the measured one's...
    std::string against;
    /// ...or the counter of the measured one that is judged: draw calls, allocations.
    std::string counter;
    double atMost = 0;
    /// Whether the times are the processor time of all the process's threads, for benchmarks that
    /// `MeasureProcessCPUTime()`: the software renderer draws on threads of its own, and on a busy machine their work
    /// swings far less than the clock does.
    bool inCpuTime = false;

    /// Enters the target into the closing table.
    struct Entry {
        explicit Entry(const Target* target);
    } entry{this};
};

/// How often this process has called `operator new`.
long long allocationCount();

}

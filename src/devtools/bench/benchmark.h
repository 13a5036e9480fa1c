#pragma once

#include "devtools/bench/bench_unit.h"
#include "engine/scene.h"

#include <string>
#include <vector>

class FRAME_benchmark_ready;

/// The load test's scene: the setup screen until the run starts, then the run screen for the rest of the process.
/// While it exists no error code of the server is shown.
class Benchmark final : public engine::Scene {
public:
    static inline const std::string kName = "Benchmark";
    /// The load test's events, in the order that the screens show them.
    static const std::vector<BenchEvent> events;

    Benchmark();

    /// Replaces the setup screen with the run screen. `eventArr` lists the events that the statistics count.
    void start(const BenchParams& params, const BenchEventMap& eventMap, const std::vector<BenchEvent>& eventArr);

private:
    void onEnter() override;
    void onExit() override;

    Weak<FRAME_benchmark_ready> ready_;
    bool isSetUp_ = false;
};

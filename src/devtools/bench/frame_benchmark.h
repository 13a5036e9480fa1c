#pragma once

#include "devtools/bench/bench_unit.h"
#include "ui/ui_base.h"

#include <memory>
#include <vector>

class Benchmark;
class TextArea;

/// The load test's run screen: it creates the players at the chosen speed up to the chosen number, updates each of them
/// every frame, shows how many are connected, signed in and ready, and logs the counts and lags of the events at the
/// chosen interval.
class FRAME_benchmark final : public UI_base {
public:
    FRAME_benchmark(Benchmark& scene, BenchParams params, BenchEventMap eventMap, std::vector<BenchEvent> eventArr);
    ~FRAME_benchmark() override;

    const std::vector<std::unique_ptr<BenchUnit>>& players() const { return players_; }
    /// The log's entries, oldest first.
    std::vector<std::string> logEntries() const;

private:
    struct Sums {
        int count = 0;
        double lag = 0;
        int lags = 0;
    };

    void initUI() override;
    void onFrame();
    void writeStatistics();
    void togglePause();
    void log(const std::string& entry);

    BenchParams params_;
    BenchEventMap eventMap_;
    std::vector<BenchEvent> eventArr_;
    std::vector<std::unique_ptr<BenchUnit>> players_;
    bool isCreating_ = true;
    /// Counted in players: the clock times the speed when creation began.
    double startReference_ = 0;
    double lastBlock_ = 0;
    std::map<std::string, Sums> sums_;
    int connected_ = 0;
    Ref<TextArea> log_;
};

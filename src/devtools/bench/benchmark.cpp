/*
 * Runs the load test's scene: the first entry puts up the setup screen, and `start`, which that
 * screen calls, takes it away, asks the system for enough open files and puts the run screen in
 * its place.
 */
#include "devtools/bench/benchmark.h"

#include "devtools/bench/frame_benchmark.h"
#include "devtools/bench/frame_benchmark_ready.h"
#include "engine/socket.h"
#include "runtime/app.h"
#include "runtime/global.h"
#include "runtime/log.h"

namespace {

/// Files that the client holds besides the players' sockets: the pack, the log, the window, the main connection.
constexpr long kSpareFiles = 256;

}

const std::vector<BenchEvent> Benchmark::events = {
    {.id = "abyss_enter", .name = "深渊进入", .defaultInterval = 30, .with = "abyss_battle"},
    {.id = "abyss_battle", .name = "深渊战斗", .defaultInterval = 30},
    {.id = "tavern_refresh", .name = "酒馆刷新", .defaultInterval = 1},
    {.id = "camp_move", .name = "营地走动", .defaultInterval = 1},
};

Benchmark::Benchmark() {
    global.isBenchmark = true;
}

void Benchmark::onEnter() {
    MyApp::onSceneEnter(*this);
    // A scene can be entered again, and without the flag a second entry would lay another setup
    // screen over the run.
    if (!isSetUp_) {
        isSetUp_ = true;
        const auto ready = make<FRAME_benchmark_ready>(*this);
        ready_ = ready;
        addChild(ready);
    }
}

void Benchmark::onExit() {
    MyApp::onSceneExit();
}

void Benchmark::start(const BenchParams& params, const BenchEventMap& eventMap,
                      const std::vector<BenchEvent>& eventArr) {
    if (const auto ready = ready_.lock()) ready->removeFromParent();
    // Each player holds a socket of its own.
    const long allowed = engine::network::allowOpenFiles(params.max + kSpareFiles);
    // With 1000 players 1256 files are asked for; a lower limit is only logged, and the run begins
    // with the number of players unchanged.
    if (allowed < params.max + kSpareFiles) Log::warn("the system lets the load test open only {} files", allowed);
    addChild(make<FRAME_benchmark>(*this, params, eventMap, eventArr));
}

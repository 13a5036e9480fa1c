// What the map does in every frame and every think must not grow with the map.

#include "benchmarks/harness/target.h"
#include "driver/grid_map.h"
#include "driver/paths.h"
#include "engine/files.h"

namespace {

constexpr int kSmall = 40;
constexpr int kLarge = 400;
/// Far enough from the small map's edges that both draw as many tiles.
constexpr int kMapMiddle = 19;

/// Open ground with a wall every fourth column, the same at the same coordinates whatever the size.
Map& mapOfSide(int side) {
    static const auto root = make<engine::Node>();
    static std::map<int, Ref<Map>> maps;
    if (!maps.contains(side)) {
        engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
        std::vector rows(side, std::string(side, '.'));
        for (int x = 0; x < side; x += 4) {
            for (int y = 0; y < side; ++y) rows[y][x] = (x + y) % 6 < 3 ? 'W' : '.';
        }
        maps[side] = showMap(*root, gridMapFile(rows));
    }
    lookAt(*maps[side], kMapMiddle, kMapMiddle);
    return *maps[side];
}

/// Every step crosses into another tile, and so draws and erases a strip.
void scrollStep(benchmark::State& state, int side) {
    Map& map = mapOfSide(side);
    int step = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const MapPoint point = map.tileToMap(kMapMiddle - step++ % 2, kMapMiddle);
        map.scrollTo(point.x, point.y, false, true);
        map.setFov(point.x, point.y);
    }
}

void pathSearch(benchmark::State& state, int side) {
    constexpr size_t kPathLength = 20;
    Map& map = mapOfSide(side);
    const Ref<Tile> start = map.getTile(14, 15);
    const Ref<Tile> end = map.getTile(25, 23);
    const PathOptions options;
    if (map.findPath(start, end, options).size() != kPathLength) return state.SkipWithError("not the path to measure");

    const long long before = bench::allocationCount();
    map.findPath(start, end, options);
    const long long allocations = bench::allocationCount() - before;
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(map.findPath(start, end, options));
    state.counters["allocations"] = static_cast<double>(allocations);
}

BENCHMARK_CAPTURE(scrollStep, small, kSmall)->Name("map/scroll_40");
BENCHMARK_CAPTURE(scrollStep, large, kLarge)->Name("map/scroll_400");
BENCHMARK_CAPTURE(pathSearch, small, kSmall)->Name("map/path_40");
BENCHMARK_CAPTURE(pathSearch, large, kLarge)->Name("map/path_400");

const bench::Target scroll{.what = "a scroll step on 400 x 400 tiles against 40 x 40",
                           .measured = "map/scroll_400",
                           .against = "map/scroll_40",
                           .atMost = 1.2};
const bench::Target path{.what = "a 20-tile path search on 400 x 400 tiles against 40 x 40",
                         .measured = "map/path_400",
                         .against = "map/path_40",
                         .atMost = 1.2};
const bench::Target allocations{.what = "allocations of a warm path search, its result included",
                                .measured = "map/path_400",
                                .counter = "allocations",
                                .atMost = 1};

}

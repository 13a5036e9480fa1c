// Scrolling by one row, which takes a cell away at one edge and fills one at the other.

#include "benchmarks/harness/target.h"
#include "driver/paths.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/scene.h"
#include "ui/list_of.h"
#include "ui/ui_manager.h"

#include <numeric>

namespace {

// Scrolls a list up and down over 80 rows in its middle, one row and one director step at a time.
// The same steps run on a list of 100 rows and on one of 100,000, and the targets demand that the
// length hardly matters and that no new cell layouts appear after the warm-up.
constexpr double kRowHeight = 88;
/// Both lists are scrolled over this many rows, in their middle.
constexpr int kSweep = 80;

class Numbers final : public ListOf<int> {
public:
    Numbers() : ListOf({0, 0, 440, 400}, {.cell = "cell_list_sampler", .extent = kRowHeight}) {}

    int layoutsSeen = 0;

private:
    struct Mark {
        bool seen = false;
    };

    void onCellInit(UILayout& ui, const int& number, int) override {
        // The mark stays with the layout, so one that is filled again for another row is not
        // counted twice.
        if (!std::exchange(ui.attachment<Mark>().seen, true)) ++layoutsSeen;
        ui.show("selected", number % 3 == 0);
        // Gives 10 to 89, so each label has two digits whatever the length of the list.
        ui.createLabelOnFlag("flag_number", 10 + number % kSweep, {.noLocal = true});
    }
};

void scrollStep(benchmark::State& state, int rowCount) {
    engine::files::setSearchPaths({paths::pack(), paths::pack() + "/res"});
    UIManager::init();
    const auto scene = make<engine::Scene>();
    engine::Director::replaceScene(scene);
    engine::Director::step(0);

    const auto list = scene->add<Numbers>();
    std::vector<int> items(rowCount);
    std::iota(items.begin(), items.end(), 0);
    list->setItems(std::move(items));

    int tick = 0;
    const auto step = [&] {
        // A zigzag: the last term falls from 80 to 0 and climbs back over 160 ticks. With 100 rows
        // that sweeps rows 90 to 10 and back, clear of both ends, where scrolling would behave
        // differently.
        const int row = (rowCount - kSweep) / 2 + std::abs(tick++ % (2 * kSweep) - kSweep);
        list->setContentOffset(row * kRowHeight + 1);
        engine::Director::step(0);
    };
    while (tick < kSweep) step();
    // Taken after one pass over the sweep, so the cells made to fill the pool are left out.
    const int warm = list->layoutsSeen;
    for ([[maybe_unused]] auto _ : state) step();
    state.counters["new_cells"] = list->layoutsSeen - warm;

    List::clearCellPool();
    UIManager::clear();
    engine::Director::shutDown();
}

BENCHMARK_CAPTURE(scrollStep, , 100)->Name("list/short")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scrollStep, , 100'000)->Name("list/long")->Unit(benchmark::kMicrosecond);

const bench::Target stepTime{.what = "a scroll step among 100,000 rows against one among 100",
                             .measured = "list/long",
                             .against = "list/short",
                             .atMost = 1.2};
const bench::Target newCells{
    .what = "cells made once the pool is warm", .measured = "list/long", .counter = "new_cells", .atMost = 0};

}

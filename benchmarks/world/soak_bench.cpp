// Many trips between the camp and the first layer, on the release build: whatever a trip takes from the heap, the next
// ones must give back, once the first trips have filled the caches. The soak shake checks the counts of nodes,
// handlers, loops and timers on the checked build, whose sanitizers keep a heap of their own.

#include "benchmarks/harness/target.h"
#include "driver/soak_fixture.h"

#include <cstdlib>
#include <exception>

namespace {

constexpr int kTrips = 300;
/// The trip from which the heap is judged.
constexpr int kSettledTrip = 50;
constexpr double kMegabyte = 1024.0 * 1024.0;

class Tripper : public SoakFixture {
public:
    static Tripper& get() {
        static Tripper* tripper = [] {
            auto* made = new Tripper;
            made->SetUp();
            made->standInCamp();
            return made;
        }();
        return *tripper;
    }

    using SoakFixture::trip;

private:
    void TestBody() override {}
};

void trips(benchmark::State& state) {
    const char* asked = std::getenv("TORCHWAY_SOAK_TRIPS");
    const int count = asked && *asked ? std::atoi(asked) : kTrips;
    if (count <= kSettledTrip) return state.SkipWithError("the heap is judged only after the caches have filled");
    for ([[maybe_unused]] auto iteration : state) {
        Tripper& tripper = Tripper::get();
        double settled = 0;
        try {
            for (int done = 1; done <= count; ++done) {
                tripper.trip();
                if (done == kSettledTrip) settled = Census::now().heapBytes;
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        const double last = Census::now().heapBytes;
        state.counters["trips"] = count;
        state.counters["heap_mb"] = last / kMegabyte;
        state.counters["growth"] = last / settled - 1;
    }
}

BENCHMARK(trips)->Name("soak/trips")->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

const bench::Target heapGrowth{.what = "growth of the heap from the fiftieth trip to the last, as a share",
                               .measured = "soak/trips",
                               .counter = "growth",
                               .atMost = 0.005};

}

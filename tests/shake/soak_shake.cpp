// Many trips between the camp and a run. Whatever a trip makes, its end must have let go of again: nodes, handlers,
// loops and timers come back to their count after the first trip, and the heap stops growing.

#include "driver/soak_fixture.h"
#include "shake/shake.h"

namespace {

constexpr int kTripsAlone = 12;
/// The trip after which the heap may grow by no more than `kMostHeapGrowth`: the first ones fill the caches.
constexpr int kSettledTrip = 10;
constexpr double kMostHeapGrowth = 0.02;
constexpr double kPassingSeconds = 10;

using ShakeSoak = SoakFixture;

TEST_F(ShakeSoak, TripsBetweenCampAndDungeon) {
    standInCamp();
    const int trips = shake::size(kTripsAlone);
    Census first;
    Census settled;
    for (int done = 1; done <= trips && !HasFailure(); ++done) {
        trip();
        // What the camp shows now and then, a line of the bard or a notice, comes and goes within seconds.
        if (done > 1) (void)waitUntil([&] { return Census::now() == first; }, kPassingSeconds);
        const Census now = Census::now();
        fmt::print("shake: after trip {}: {}\n", done, testing::PrintToString(now));
        if (done == 1) first = now;
        if (done == kSettledTrip) settled = now;
        EXPECT_EQ(now, first) << "after trip " << done;
    }
    if (trips <= kSettledTrip || HasFailure()) return;
    const double growth = Census::now().heapBytes / settled.heapBytes - 1;
    fmt::print("shake: the heap grew by {:.2f}% from trip {} to trip {}\n", growth * 100, kSettledTrip, trips);
    EXPECT_LT(growth, kMostHeapGrowth);
}

}

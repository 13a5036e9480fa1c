#pragma once

#include "driver/run_fixture.h"

/// What the game holds at a moment: counts that must come back once a trip is over, and the heap.
struct Census {
    int nodes = 0;
    int handlers = 0;
    int loops = 0;
    int timers = 0;
    double heapBytes = 0;

    static Census now();

    /// Of the counts; the heap is judged apart.
    bool operator==(const Census& other) const {
        return nodes == other.nodes && handlers == other.handlers && loops == other.loops && timers == other.timers;
    }
};

std::ostream& operator<<(std::ostream& out, const Census& census);

/// Trips from the camp into the first layer and back, through the screens, with the monsters looking away.
class SoakFixture : public RunFixture {
protected:
    void SetUp() override;

    /// One trip: through the gate and its map into the layer, and home through the portal. What the return brings is
    /// closed, and the camp has settled when it ends.
    void trip();
};

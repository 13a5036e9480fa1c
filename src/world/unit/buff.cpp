/*
 * Copies a buff's often-read cells out of its row and numbers its ticks.
 */
#include "world/unit/buff.h"

#include <cmath>

// The other members read `data`, not the moved-from `row`, so `data` has to stay declared before
// them.
Buff::Buff(Row row)
    : data(std::move(row)), id(data.id()), timing(BUFF_TIMING(data.integer("trigger_timing"))),
      interval(data.number("interval")), intervalStart(data.number("interval_start")),
      noDie(data.integer("no_die") == 1) {}

double Buff::tickIndex(double when) const {
    // With a start at 100, a first tick after 10 and an interval of 30, frame 170 gives 2. The
    // interval must not be 0.
    return std::floor((when - startTime - intervalStart) / interval);
}

#pragma once

#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

/// Whether a row of a list (`row`, its box on the screen) stands in the middle of the list across it (`list`), within
/// 2 pixels, and leaves it no wider a margin than `most` on either side.
inline testing::AssertionResult standsInTheMiddle(const engine::Rect& list, const engine::Rect& row, double most) {
    const double left = row.x - list.x;
    const double right = list.right() - row.right();
    if (std::abs(left - right) <= 2 && left <= most && right <= most) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the row leaves " << left << " px on the left and " << right
                                       << " px on the right of its list, " << list.x << " to " << list.right();
}

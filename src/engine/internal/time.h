#pragma once

namespace engine {

/// Whether `elapsed`, a sum of frame times, has come to `seconds`. Twelve sixtieths fall a hair short of 0.2.
constexpr bool hasReached(double elapsed, double seconds) {
    return elapsed >= seconds - 1e-9;
}

}

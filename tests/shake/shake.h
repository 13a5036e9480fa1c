#pragma once

#include <cstdlib>
#include <string>

/// What `./shake` tells a shake: the seed that repeats it, and how much it tries. Each case is a process of its own, so
/// they come from the environment: TORCHWAY_SHAKE_SEED and TORCHWAY_SHAKE_SIZE.
namespace shake {

inline int number(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : otherwise;
}

inline int seed() {
    return number("TORCHWAY_SHAKE_SEED", 1);
}

/// The number of actions, trips or faults; a test run alone tries `otherwise`.
inline int size(int otherwise) {
    return number("TORCHWAY_SHAKE_SIZE", otherwise);
}

}

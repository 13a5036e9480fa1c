#pragma once

#include "engine/director.h"

namespace bench {

/// Opens the one window that all benchmarks share. Call it before anything is drawn.
inline void openWindow() {
    static bool opened = false;
    if (!std::exchange(opened, true)) engine::Director::openWindow({.title = "benchmarks"});
}

}

#pragma once

#include "runtime/frame_looper.h"

/// The battle on the current map.
namespace WarMachine {

/// A loop on the map clock. If the battle is not paused now, the loop skips its ticks whenever it is.
LoopId startLoop(LoopOwner owner, const LoopFunction& function);

}

#include "world/battle/war_machine.h"

#include "base/not_built.h"
#include "world/map/map_frame_manager.h"

/// Without battles there is no pause to heed.
LoopId WarMachine::startLoop(LoopOwner owner, const LoopFunction& function) {
    NOT_BUILT("WarMachine::startLoop");
    return MapFrameManager::startLoop(owner, function);
}

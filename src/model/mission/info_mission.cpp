#include "model/mission/info_mission.h"

#include "base/not_built.h"

namespace InfoMission {

Row checkLayer(int) {
    NOT_BUILT("InfoMission::checkLayer");
    return {};
}

bool trigger(int, const Value&, TilePos, int) {
    NOT_BUILT("InfoMission::trigger");
    return false;
}

}

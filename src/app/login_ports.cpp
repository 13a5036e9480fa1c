#include "base/not_built.h"
#include "view/login/ports.h"

namespace login::ports {

bool hasEnteredMap() {
    NOT_BUILT("DungeonScene::currentMap");
    return false;
}

void enterRecoveredRun(const proto::dungeonRun&) {
    NOT_BUILT("DungeonScene::enterDungeon, with ENTER_TYPE RECOVER");
}

void showVersionResult(const proto::dungeonResult&) {
    NOT_BUILT("FRAME_dungeon_result::open, with OPEN_TYPE VERSION");
}

}

#include "model/dungeon/dungeon_state.h"

#include "base/not_built.h"

namespace DungeonState {

void clearMap() {
    NOT_BUILT("DungeonState::clearMap");
}

}

#include "devtools/emu/emu_scene.h"

#include "base/not_built.h"

namespace EmuScene {

bool enterForOwnTeam() {
    NOT_BUILT("EmuScene");
    return false;
}

}

#include "runtime/ports/map_state.h"

#include "runtime/misc_config.h"
#include "world/unit/npc.h"

namespace ports {

// ---- The characters

void setBardTalking(bool isTalking) {
    const auto bard = Npc::getInstance(MiscConfig::bard_npc);
    if (!bard) return;
    if (isTalking) {
        bard->setMappedAction("idle", "talk");
    } else {
        bard->removeMappedAction("idle");
    }
    bard->setAction("idle");
}

}

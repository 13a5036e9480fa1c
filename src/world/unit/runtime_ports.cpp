/*
 * Maps the bard's idle action to talk or back, then sets idle again; without a bard it does
 * nothing.
 */
#include "runtime/misc_config.h"
#include "runtime/ports.h"
#include "world/unit/npc.h"

void runtime::ports::setBardTalking(bool isTalking) {
    const auto bard = Npc::getInstance(MiscConfig::bard_npc);
    if (!bard) return;
    if (isTalking) {
        bard->setMappedAction("idle", "talk");
    } else {
        bard->removeMappedAction("idle");
    }
    bard->setAction("idle");
}

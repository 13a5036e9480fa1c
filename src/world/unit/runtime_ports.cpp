#include "base/not_built.h"
#include "runtime/ports.h"

/// For `Npc::getInstance(MiscConfig::bard_npc)`: maps "idle" to "talk" and plays it, or removes that and plays "idle".
void runtime::ports::setBardTalking(bool) {
    NOT_BUILT("Npc::getInstance");
}

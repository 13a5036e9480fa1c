/*
 * Hands the emulation check to NOT_BUILT, then answers false.
 */
#include "base/not_built.h"
#include "model/modao/ports.h"

namespace modao::ports {

bool isEmulating() {
    NOT_BUILT("the battle-balance emulator");
    return false;
}

}

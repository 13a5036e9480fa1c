#include "base/not_built.h"
#include "model/building/ports.h"

void building::ports::refreshNearbyRings() {
    NOT_BUILT("Player: the rings of nearby characters");
}

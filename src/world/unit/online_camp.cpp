/*
 * Answers as if nobody shared a map: isOnline gives false, inRoom gives nothing, move goes
 * nowhere, and each call reports its name to NOT_BUILT.
 */
#include "world/unit/online_camp.h"

#include "base/not_built.h"

namespace OnlineCamp {

bool isOnline() {
    NOT_BUILT("OnlineCamp::isOnline");
    return false;
}

std::optional<int> inRoom() {
    NOT_BUILT("OnlineCamp::inRoom");
    return {};
}

void move(int, int) {
    NOT_BUILT("OnlineCamp::move");
}

}

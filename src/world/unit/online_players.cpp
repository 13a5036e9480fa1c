#include "world/unit/online_players.h"

#include "base/not_built.h"
#include "world/unit/online_player.h"

namespace OnlineCamp {

void tryEnter(OnSuccess, OnError) {
    NOT_BUILT("OnlineCamp::tryEnter");
}

void clearAll() {
    NOT_BUILT("OnlineCamp::clearAll");
}

void summon(int, int) {
    NOT_BUILT("OnlineCamp::summon");
}

}

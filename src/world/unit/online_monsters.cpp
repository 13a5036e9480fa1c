#include "world/unit/online_monsters.h"

#include "base/not_built.h"

namespace OnlineCamp {

void syncMonster(const proto::campMonsterHp*, Monster*) {
    NOT_BUILT("OnlineCamp::syncMonster");
}

}

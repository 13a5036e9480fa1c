#include "world/unit/monster.h"

#include "base/not_built.h"

void Monster::clear() {
    NOT_BUILT("Monster::clear");
}

/*
 * Defines a weak checkRecover that reports itself and returns a default result; a strong
 * definition wins at link time.
 */
#include "base/not_built.h"
#include "model/dungeon/info_dungeon.h"

[[gnu::weak]] InfoDungeon::Interrupted InfoDungeon::checkRecover() {
    NOT_BUILT("InfoDungeon::checkRecover");
    return {};
}

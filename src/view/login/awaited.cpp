#include "base/not_built.h"
#include "model/dungeon/info_dungeon.h"
#include "model/manual/info_manual.h"

[[gnu::weak]] InfoDungeon::Interrupted InfoDungeon::checkRecover() {
    NOT_BUILT("InfoDungeon::checkRecover");
    return {};
}

[[gnu::weak]] void InfoManual::checkRecover() {
    NOT_BUILT("InfoManual::checkRecover");
}

/*
 * Sorts maps into groups by asking the run and guild models afresh each call.
 */
#include "view/hud/map_kind.h"

#include "model/dungeon/dungeon_where.h"
#include "model/union/info_union.h"

bool MapKind::isHub() {
    return InfoDungeon::isCamp() || InfoDungeon::inDungeonSafe() || InfoUnion::inMap();
}

bool MapKind::isPeaceful() {
    return isHub() || InfoDungeon::isHome();
}

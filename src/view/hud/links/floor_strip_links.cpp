/*
 * Forwards the floor strip's requests, with the rows or ids they concern, to the screens.
 */
#include "view/hud/links/floor_strip_links.h"

#include "view/dungeon/frame_abyss_mutate.h"
#include "view/dungeon/frame_battle_setup.h"
#include "view/dungeon/frame_shrine_detail.h"
#include "view/union/frame_union_buff.h"

namespace FloorStripLinks {

void openBattleSetup() {
    FRAME_battle_setup::open();
}

// All three rows have one type, so the compiler does not notice if a caller swaps them.
void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain) {
    FRAME_abyss_mutate::open(dungeon, mutation, terrain);
}

void openShrine(const proto::shrineInfo& shrine) {
    FRAME_shrine_detail::open(shrine);
}

void openUnionBuff(int buffID) {
    FRAME_union_buff_detail::open(buffID);
}

}

#include "view/hud/links/floor_strip_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
#include "view/dungeon/frame_abyss_mutate.h"
#include "view/dungeon/frame_battle_setup.h"
#include "view/dungeon/frame_shrine_detail.h"

namespace FloorStripLinks {

void openBattleSetup() {
    FRAME_battle_setup::open();
}

void openMutation(const Row& dungeon, const Row& mutation, const Row& terrain) {
    FRAME_abyss_mutate::open(dungeon, mutation, terrain);
}

void openShrine(const proto::shrineInfo& shrine) {
    FRAME_shrine_detail::open(shrine);
}

void openUnionBuff(int) {
    NOT_BUILT("FRAME_union_buff_detail::open");
    sayNotOpen();
}

}

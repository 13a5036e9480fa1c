#include "view/hud/links/battle_hud_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace BattleHudLinks {

void openAttrDebug() {
    NOT_BUILT("FRAME_attr_debug::open, with the map clock paused under \"attr_debug\"");
    sayNotOpen();
}

}

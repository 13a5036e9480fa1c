#include "view/hud/links/map_screen_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace MapScreenLinks {

void openWild() {
    NOT_BUILT("FRAME_wild::open");
    sayNotOpen();
}

void openUnionPve(const Action&) {
    NOT_BUILT("FRAME_union_pve::open");
    sayNotOpen();
}

void openUnionWar() {
    NOT_BUILT("FRAME_union_war_zone::open, for zone 0");
    sayNotOpen();
}

void closeMapScreens() {
    NOT_BUILT("FRAME_wild::close, FRAME_union_pve::close");
}

}

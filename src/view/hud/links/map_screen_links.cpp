/*
 * Opens and closes the map-wide screens for their callers.
 */
#include "view/hud/links/map_screen_links.h"

#include "view/union/pve_map.h"
#include "view/union/war_zone.h"
#include "view/wild/frame_wild.h"

namespace MapScreenLinks {

void openWild() {
    FRAME_wild::open();
}

void openUnionPve(const Action& onFailure) {
    // The failure's text is dropped here, as callers only learn that it failed.
    FRAME_union_pve::open({}, [onFailure](const std::string&) { onFailure(); });
}

void openUnionWar() {
    FRAME_union_war_zone::open(0);
}

void closeMapScreens() {
    FRAME_wild::close();
    FRAME_union_pve::close();
}

}

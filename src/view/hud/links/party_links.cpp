/*
 * Creates and closes what stands beside the party, handing it out as plain nodes so that callers
 * need not know the classes.
 */
#include "view/hud/links/party_links.h"

#include "model/festival/info_festival.h"
#include "view/festival/frame_festival_item.h"
#include "view/ring/nav_base.h"
#include "view/ring/nav_util.h"

namespace PartyLinks {

Ref<engine::Node> createNpcNav(const Ref<Unit>& unit) {
    return NavUtil::createNpcNav(unit);
}

void closeNpcNav(const Ref<engine::Node>& ring, bool isQuick) {
    // The ring must be one that `createNpcNav` made, as it is cast back to its class.
    ring.as<NAV_base>()->close(isQuick);
}

Ref<engine::Node> openFestivalItems() {
    if (InfoFestival::getCampItems().empty()) return {};
    return FRAME_festival_item::open();
}

void closeFestivalItems(const Ref<engine::Node>& panel) {
    panel.as<FRAME_festival_item>()->close();
}

}

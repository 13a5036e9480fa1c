#include "view/hud/links/party_links.h"

#include "base/not_built.h"
#include "view/ring/nav_base.h"
#include "view/ring/nav_util.h"

namespace PartyLinks {

Ref<engine::Node> createNpcNav(const Ref<Unit>& unit) {
    return NavUtil::createNpcNav(unit);
}

void closeNpcNav(const Ref<engine::Node>& ring, bool isQuick) {
    ring.as<NAV_base>()->close(isQuick);
}

Ref<engine::Node> openFestivalItems() {
    NOT_BUILT("FRAME_festival_item::open, if InfoFestival::getCampItems has any");
    return {};
}

}

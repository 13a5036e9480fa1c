// The rings of the home's gate and devices, and of the farm.
#include "model/building/info_building.h"
#include "model/farm/farm_kitchen.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "model/home/info_home_station.h"
#include "model/user/info_user.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_notice_input.h"
#include "view/farm/frame_farm_shop.h"
#include "view/home/frame_craft_shop.h"
#include "view/home/frame_delay_item.h"
#include "view/home/frame_home_dj.h"
#include "view/home/frame_home_manager.h"
#include "view/ring/ring_parts.h"
#include "view/shop/frame_big_shop.h"
#include "world/unit/npc.h"

namespace Rings {
namespace {

/// The button shows how far the most advanced timed craft is, and opens their list.
void offerTimedCrafts(const Ring& ring, int index) {
    // The bar has to exist before the topic's handler below sets its progress.
    ring->face(index).createBarByTag("progress", COLOR::HIGH, true);
    followRedot(ring, index, {InfoDelayItem::kTopic}, [] { return InfoDelayItem::countReady(InfoHome::DELAY_TYPES); });
    ring->follow({InfoDelayItem::kTopic}, [ring, index] {
        const double best = InfoDelayItem::getBestProgress(InfoHome::DELAY_TYPES);
        // The bar takes a share from 0 to 1, so a progress of 1.3 is shown as full and one below 0
        // as empty.
        ring->face(index).setBarProgressByTag("progress", std::clamp(best, 0.0, 1.0));
    });
    ring->setAction(index, [] { FRAME_delay_item::open(InfoHome::DELAY_TYPES); });
}

// The code typed in is decoded to a player's id first. One that does not decode ends in an alert,
// and the player's own leads home by the same way as the ring's first button.
void askWhomToVisit() {
    const auto visit = [](const std::string& code) {
        const auto host = InfoUser::decodeID(code);
        if (!host) return Alert::open(getSrcText("玩家不存在"));
        // The server takes no visit of one's own home.
        if (*host == InfoUser::getID()) return InfoHome::enterOwn();
        InfoHome::visit(*host);
    };
    POP_notice_input::open(getSrcText("输入玩家代码"), {.hintStr = getSrcText("大小写不敏感"), .confirmFunc = visit});
}

/// The own postbox, shown open since new visitors came, has been looked into.
void closePostbox() {
    // There may be no postbox building, or no device standing for it on the map; in both cases
    // nothing is done.
    const std::optional<int> id = InfoBuilding::getDeviceByBuilding(InfoBuilding::TAG::HOME_POSTBOX);
    if (const Ref<Npc> postbox = id ? Npc::getDevice(*id) : nullptr) postbox->setAction("idle");
}

// The common layout of the alchemy and craft stations: crafts on button 1, the building's level-up
// on 2, timed crafts on 3. The level-up needs no action of its own, since a tap on the index set
// here opens it.
Ring openStation(Owner npc, const std::string& uiName, const Action& openCrafts) {
    const Ring ring = openRing(npc, uiName, {openCrafts});
    ring->setBuildingLvupIndex(2);
    offerTimedCrafts(ring, 3);
    return ring;
}

}

Ring NAV_home(Owner npc) {
    // The two actions go to buttons 1 and 2 in this order; the later buttons are set by index.
    const Ring ring = openRing(npc, "nav_home", {InfoHome::enterOwn, askWhomToVisit});
    ring->setAction(3, [npc] { FRAME_big_shop::open(InfoHome::shop(), npc); });
    offerTimedCrafts(ring, 4);
    return ring;
}

Ring NAV_home_alchemy(Owner npc) {
    return openStation(npc, "nav_home_alchemy", [npc] { FRAME_craft_shop::open(InfoHomeAlchemy::provider(), npc); });
}

Ring NAV_home_craft(Owner npc) {
    return openStation(npc, "nav_home_craft", [npc] { FRAME_craft_shop::open(InfoHomeCraft::provider(), npc); });
}

// Not built with openStation, because this ring has no level-up button: its timed crafts stand on
// button 2 instead of 3.
Ring NAV_home_workshop(Owner npc) {
    const Ring ring =
        openRing(npc, "nav_home_workshop", {[npc] { FRAME_craft_shop::open(InfoHomeWorkshop::provider(), npc); }});
    offerTimedCrafts(ring, 2);
    return ring;
}

// In another player's home the shop is opened with openOther, and no level-up is offered, so the
// timed crafts move up to button 2.
Ring NAV_visit_alchemy(Owner npc) {
    const Ring ring =
        openRing(npc, "nav_visit_alchemy", {[npc] { FRAME_craft_shop::openOther(InfoHomeAlchemy::provider(), npc); }});
    offerTimedCrafts(ring, 2);
    return ring;
}

Ring NAV_visit_craft(Owner npc) {
    const Ring ring =
        openRing(npc, "nav_visit_craft", {[npc] { FRAME_craft_shop::openOther(InfoHomeCraft::provider(), npc); }});
    offerTimedCrafts(ring, 2);
    return ring;
}

// A visitor gets no crafting here, which leaves the timed crafts as button 1.
Ring NAV_visit_workshop(Owner npc) {
    const Ring ring = openRing(npc, "nav_visit_workshop");
    offerTimedCrafts(ring, 1);
    return ring;
}

Ring NAV_home_dj(Owner npc) {
    const Action own = [npc] { FRAME_home_dj::open(npc); };
    const Action visited = [npc] { FRAME_home_dj_other::open(npc); };
    // Whose home it is gets decided once, as the ring is built, and the chosen action stays with
    // the button.
    return openRing(npc, "nav_home_dj", {InfoHome::isSelf() ? own : visited});
}

Ring NAV_home_postbox(Owner npc) {
    return openRing(npc, "nav_home_postbox", {[] {
                        // The visitors are those of the home the player stands in, and the list
                        // opens only when they have arrived. The postbox is then closed only at
                        // the player's own home; a visitor leaves the host's as it is.
                        InfoHome::getVisitors(InfoHome::getHosterID(), [](const auto& visitors) {
                            FRAME_home_visitor::open(visitors);
                            if (InfoHome::isSelf()) closePostbox();
                        });
                    }});
}

Ring NAV_farm(Owner npc) {
    const Ring ring = openRing(npc, "nav_farm");
    ring->setAction(1, [npc] { FRAME_farm_shop::open(InfoFarm::kitchen(), npc); });
    // As in openStation, the index alone makes a tap open the level-up, so button 2 gets no
    // action.
    ring->setBuildingLvupIndex(2);
    ring->setButtonVisible(3, false);
    return ring;
}

}

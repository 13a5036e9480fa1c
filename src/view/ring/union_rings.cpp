// The rings of the guild's buildings on its base.

#include "model/building/building_tag.h"
#include "model/union/info_union.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/pop_msg.h"
#include "view/ranking/frame_ranking.h"
#include "view/ring/ring_parts.h"
#include "view/shop/frame_any_shop.h"
#include "view/union/frame_union_buff.h"
#include "view/union/frame_union_buff_open.h"
#include "view/union/frame_union_donate.h"
#include "view/union/frame_union_info.h"
#include "view/union/frame_union_mono_stage.h"

namespace Rings {
namespace {

namespace TAG = InfoBuilding::TAG;
constexpr double kAboutTextSize = 20;

/// The button raises the guild's building while the player's role may, and is hidden otherwise; it looks again at
/// every change of the guild, so a right gained while the ring is open brings it in.
void offerGuildLevelUp(const Ring& ring, int index, const Action& alsoOnChange = {}) {
    // The flag is shared on the heap because the handler captures by value and cannot change its
    // own copies. The first call that finds the right binds the building's level-up to this index;
    // later ones only refresh it, even if the right was lost and regained in between.
    const auto isSet = std::make_shared<bool>(false);
    ring->follow({InfoUnion::kTopic}, [ring, index, isSet, alsoOnChange] {
        const bool may = InfoUnion::checkPower("lvup_building");
        ring->setButtonVisible(index, may);
        if (may && !*isSet) {
            *isSet = true;
            ring->setBuildingLvupIndex(index, true);
        } else if (may) {
            ring->refreshBuildingLvup();
        }
        // Runs whether or not the role may raise the building, so a ring can adjust its other
        // buttons at each change of the guild.
        alsoOnChange();
    });
}

void openBuffSwitch(Owner npc) {
    // A count of zero or less ends in an alert, and the switch frame is not opened.
    if (InfoUnion::getBuffList().studied <= 0) return Alert::open(getSrcText("请先使用研究功能"));
    FRAME_union_buff_open::open(npc);
}

void showAbout() {
    const LabelStyle style{.size = kAboutTextSize, .align = Style::left};
    POP_msg::open(Localization::getLoneText("NAV_union_center"), style, true);
}

}

Ring NAV_union_buff(Owner npc) {
    const Ring ring =
        openRing(npc, "nav_union_buff", {[npc] { FRAME_union_buff::open(npc); }, [npc] { openBuffSwitch(npc); }});
    // The two actions passed above come first, so the level-up takes index 3; the centre's ring
    // passes one and uses 2.
    offerGuildLevelUp(ring, 3);
    return ring;
}

Ring NAV_union_center(Owner npc) {
    // The guild's ID is read when the button is pressed, not when the ring opens.
    const Ring ring = openRing(npc, "nav_union_center",
                               {[] { FRAME_union_info::open(InfoUnion::getUnionID(), true, FRAME_union_info::MY); }});
    offerGuildLevelUp(ring, 2);
    ring->setAction(3, showAbout);
    return ring;
}

Ring NAV_union_donate(Owner npc) {
    return openRing(npc, "nav_union_donate", {[npc] { FRAME_union_donate::open(npc); }});
}

Ring NAV_union_mono(Owner npc) {
    const Ring ring =
        openRing(npc, "nav_union_mono",
                 {[npc] { FRAME_union_mono_stage::open(npc); }, [npc] { FRAME_union_mono_stage::open(npc, true); }});
    // At level 0 both stage buttons are hidden, and from level 1 they are shown. The test sits in
    // the change handler, so it is made again when the guild changes while the ring is open.
    offerGuildLevelUp(ring, 3, [ring] {
        const bool hasStages = InfoUnion::getBuildingLevel(TAG::UNION_MONO) > 0;
        ring->setButtonVisible(1, hasStages);
        ring->setButtonVisible(2, hasStages);
    });
    ring->setAction(4, [npc] { FRAME_ranking::open(npc); });
    return ring;
}

Ring NAV_union_shop(Owner npc) {
    const Ring ring = openRing(npc, "nav_union_shop", {[npc] { FRAME_any_shop::open(InfoUnion::memberShop(), npc); }});
    ring->setButtonVisible(2, false);
    return ring;
}

}

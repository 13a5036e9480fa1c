// The war hall's ring: the season's state panel, the enrolment, the bracket, the history and the army.

#include "engine/action.h"
#include "model/union/info_union.h"
#include "model/union/info_union_war.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/style.h"
#include "view/ring/ring_parts.h"
#include "view/union/war_army_ready.h"
#include "view/union/war_history.h"
#include "view/union/war_info.h"
#include "view/union/war_zone.h"

#include <algorithm>
#include <cmath>

namespace Rings {
namespace {

namespace STEP = InfoUnion::UNION_WAR_STEP;
constexpr int kArmy = 1, kHistory = 2, kZone = 3, kEnroll = 4;
constexpr double kFadeSeconds = 0.2;
// Opacity runs to 255, as in the panel's fade below, so 100 leaves the shade about 39% opaque.
constexpr double kMaskOpacity = 100;
constexpr engine::Color kWhite{255, 255, 255};
constexpr engine::Color kGrey{140, 140, 140};

void labelEnroll(const Ring& ring, const proto::unionWarSeason& season) {
    const bool enrolled = season.enroll == 1;
    UILayout& face = ring->face(kEnroll);
    // An enrolled guild gets the "enrolled" label from the enrolment step through the fighting of
    // the rounds, both included. Outside that span it falls through to the plain label, which is
    // white during enrolment and grey at any other step.
    if (enrolled && season.step >= STEP::ENROLL && season.step <= STEP::ROUND_FIGHTING) {
        face.component("bg")->setColor(kWhite);
        ring->setButtonName(kEnroll, getSrcText("已报名"), {.color = Style::enableColor, .outline = 1});
        return;
    }
    face.component("bg")->setColor(season.step == STEP::ENROLL ? kWhite : kGrey);
    ring->setButtonName(kEnroll, getSrcText("报名"));
}

/// The ring's shade lies under the state panel, as its backing: over the panel's frame and nothing beyond it.
void shadeUnder(const Ring& ring, const FRAME_union_war_info& panel) {
    const Ref<UIComponent> mask = ring->component("mask");
    const Ref<engine::Node> parent = mask->getParent();
    if (!parent) return;
    const engine::Rect frame = panel.component("bg")->getScreenBox();
    // Two opposite corners are converted, because the parent may be scaled or flipped. The
    // absolute differences and the minima then hold in either direction: corners (300, 80) and
    // (100, 20) give a size of 200 by 60 at (100, 20).
    const engine::Vec2 low = parent->toLocal(frame.origin());
    const engine::Vec2 high = parent->toLocal({frame.right(), frame.top()});
    mask->setSize(std::abs(high.x - low.x), std::abs(high.y - low.y));
    mask->setPos(std::min(low.x, high.x), std::min(low.y, high.y));
}

/// Asks for the season, and with it shows the state panel, in place of the last one, and the buttons it allows.
void refresh(const Ring& ring) {
    InfoUnion::warCheckSeason([ring](const proto::unionWarSeason& season) {
        // The reply can come after the ring has closed or left the scene, and nothing may be added
        // to it then.
        if (ring->isClosed() || !ring->getParent()) return;
        if (const auto old = ring->getMember("war_info")) old->removeFromParent();
        const auto panel = make<FRAME_union_war_info>();
        panel->setOpacity(0);
        ring->addChild(panel);
        ring->expose("war_info", panel);
        ring->keepOff(panel->component("bg"));
        // The panel must already be a child of the ring here, since its screen box depends on
        // where its ancestors stand.
        shadeUnder(ring, *panel);
        panel->runAction(engine::action::fadeTo(kFadeSeconds, 255));
        const bool enrolled = season.enroll == 1;
        // Without the right the button keeps the hidden state it was given when the ring opened.
        if (InfoUnion::checkPower("war_enroll")) {
            ring->setButtonVisible(kEnroll, true);
            labelEnroll(ring, season);
        }
        ring->setButtonVisible(kZone,
                               enrolled && season.step >= STEP::ROUND_SETTING && season.step <= STEP::WAR_WATING_END);
    });
}

void enroll(const Ring& ring) {
    const auto season = InfoUnion::warGetSeason();
    // A season not yet known counts as outside the enrolment time, and this test also guards the
    // read of the enrolment below.
    if (!season || season->step != STEP::ENROLL) return Alert::open(getSrcText("不在报名时间内"));
    if (season->enroll == 1) return Alert::open(getSrcText("已经报名过"));
    InfoUnion::warEnroll([ring] {
        Alert::open(getSrcText("报名成功"));
        // The button is hidden until the new season arrives; refresh then shows it again with the
        // label for an enrolled guild.
        ring->setButtonVisible(kEnroll, false);
        refresh(ring);
    });
}

}

Ring NAV_union_war(Owner npc) {
    const Ring ring = openRing(npc, "nav_union_war");
    ring->setAction(kArmy, [ring] { FRAME_gwar_ready::open(ring); });
    ring->setAction(kHistory, [] { FRAME_union_war_history::open(); });
    ring->setAction(kZone, [] { FRAME_union_war_zone::open(); });
    ring->setAction(kEnroll, [ring] { enroll(ring); });
    ring->setButtonVisible(kEnroll, false);
    ring->setButtonVisible(kZone, false);
    const Ref<UIComponent> mask = ring->component("mask");
    mask->setOpacity(0);
    mask->runAction(engine::action::fadeTo(kFadeSeconds, kMaskOpacity, engine::Ease::OutSine));
    ring->onClose = [ring] {
        const Ref<UIComponent> shade = ring->component("mask");
        // The opening fade may still be running, and would otherwise compete with this one for the
        // shade's opacity.
        shade->stopAllActions();
        shade->runAction(engine::action::fadeTo(kFadeSeconds, 0, engine::Ease::OutSine));
        if (const auto panel = ring->getMember("war_info")) panel->runAction(engine::action::fadeTo(kFadeSeconds, 0));
    };
    // This comes last because the reply shows buttons that the lines above hide; hiding them
    // afterwards would undo it.
    refresh(ring);
    return ring;
}

}

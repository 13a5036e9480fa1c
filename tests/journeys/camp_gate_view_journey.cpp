// What the camp's camera shows of what the party walks up to: the gate of the abyss, whose arch rises far above the
// party, at each shape of window.

#include "driver/hud_cover.h"
#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "world/map/map_framing.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

namespace {

/// The gate of the abyss in the camp, and its keeper beside it.
constexpr int kTheGate = 10004, kGatekeeper = 10051;

class CampJourneyGateView : public ShapedJourney<RunFixture> {};

/// The party that walks up to the gate of the abyss sees the whole gate, its arch too, inside the view with nothing of
/// the HUD over it, from the camp's start and from the keeper's side: the view that stayed on the party cut the arch at
/// its top, under the resource counters.
TEST_P(CampJourneyGateView, ThePartyThatWalksUpToTheGateSeesItWhole) {
    standInCamp();
    const engine::Size view = engine::Director::viewSize();
    for (const int from : {0, kGatekeeper}) {
        if (from != 0) {
            tapOutside();
            settle();
            walkUpTo(from);
        }
        walkUpTo(kTheGate);
        frames(60);
        ASSERT_TRUE(waitUntil([] { return !MapFraming::isGliding(); }));
        const Ref<Npc> gate = Npc::getInstance(kTheGate);
        ASSERT_TRUE(gate && gate->bmp);
        const engine::Rect box = gate->bmp->getScreenBox();
        const HudCover cover = HudCover::ofTheScreen();
        shot(fmt::format("camp_gate_view_{}_{}", from, suffix()));
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.right() <= view.width && box.top() <= view.height)
            << "the gate drawn at " << box.x << "," << box.y << " " << box.width << "x" << box.height
            << " past the view's edge, walked up to from " << from;
        const std::optional<engine::Vec2> under = cover.drawnIn(box);
        EXPECT_FALSE(under) << "the gate drawn at " << box.x << "," << box.y << " " << box.width << "x" << box.height
                            << " under the HUD at " << under->x << "," << under->y << ", walked up to from " << from;
    }
}

constexpr Shape kShapes[] = {{960, 640}, {1136, 640}, {1422, 640}, {720, 720, true}};
INSTANTIATE_TEST_SUITE_P(, CampJourneyGateView, testing::ValuesIn(kShapes), nameOf);

}

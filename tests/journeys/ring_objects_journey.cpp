#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "runtime/global.h"
#include "ui/ui_component.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/map/map_event_manager.h"
#include "world/unit/npc.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int kRunePedestal = 10017;

class RingObjectsJourney : public ShapedJourney<RunFixture> {};

INSTANTIATE_TEST_SUITE_P(, RingObjectsJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1280, 720}, Shape{720, 720, true}),
                         nameOf);

/// Whether the diamond that fills `face` reaches into `box`.
bool diamondMeets(const engine::Rect& face, const engine::Rect& box) {
    const engine::Vec2 centre = face.center();
    const double nearestX = std::clamp(centre.x, box.x, box.right());
    const double nearestY = std::clamp(centre.y, box.y, box.top());
    return std::abs(nearestX - centre.x) / (face.width / 2) + std::abs(nearestY - centre.y) / (face.height / 2) < 1;
}

}

/// The ring of a map object that the party walks up to, a rune's pedestal with its "Take" or an ore vein with its
/// "Mine", leaves the map's objects in sight, its own and those beside it: no button's diamond lies over their
/// pictures. The ring once stood over the next vein, its point on the vein's picture.
TEST_P(RingObjectsJourney, TheRingOfAMapObjectLeavesTheObjectInSight) {
    setLanguage("en");
    furnishLayers(kRunePedestal);
    hireVeterans(30);
    standInAbyss();
    global.ignore = true;
    std::vector<MapEventRef> objects = MapEventManager::getEventByTagArray("gather");
    objects.push_back(MapEventManager::getEventByTagOne("chance"));
    std::set<std::string> covered;
    int seen = 0;
    for (const MapEventRef& event : objects) {
        const Ref<Npc> object = walkUpTo(event);
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        if (!object || !ring || ring->npc != object) continue;
        ++seen;
        for (const Ref<Npc>& other : Npc::all()) {
            if (!other->getParent() || !other->isShown() || !other->eventData) continue;
            const std::optional<engine::Rect> figure = other->figureOnScreen(0);
            if (!figure) continue;
            for (int index = 1; index <= ring->countButtons(); ++index) {
                const auto button = ring->component(fmt::format("button_{}", index));
                if (!button->isShown() || !diamondMeets(button->getScreenBox(), *figure)) continue;
                if (covered.empty()) shot("ring_object_covered_" + suffix());
                covered.insert(fmt::format(
                    "{} of {},{}: button {} over {} at {},{} drawn at {:.0f},{:.0f} {:.0f}x{:.0f}", ring->ui_title,
                    event->x, event->y, index, other->data.text("name"), other->eventData->x, other->eventData->y,
                    figure->x, figure->y, figure->width, figure->height));
            }
        }
    }
    shot("ring_object_" + suffix());
    EXPECT_GE(seen, 3);
    EXPECT_THAT(covered, testing::IsEmpty());
}

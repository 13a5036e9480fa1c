// The farm's rings and its planting show at each shape of window.
#include "driver/ring_geometry.h"
#include "driver/shaped_journey.h"
#include "driver/wild_fixture.h"
#include "engine/director.h"
#include "model/farm/info_farm.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "world/map/camp_utils.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

class FarmJourneyShapes : public ShapedJourney<WildFixture> {};

INSTANTIATE_TEST_SUITE_P(, FarmJourneyShapes,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

// The planting show looks at the plots that the seeds fly to: each of them stands in the view, none cut at its edge.
TEST_P(FarmJourneyShapes, ThePlantingShowLooksAtThePlots) {
    setLanguage("en");
    prepareFarm();
    standInCamp();
    walkUpTo(kFarmPlot);
    tap("frame_dungeon.nav_farm_seed.button_1");
    ASSERT_TRUE(waitUntil([this] { return topPopUp() == "pop_farm_seed"; })) << "the show ends in its pop-up";
    const auto map = Map::current.lock();
    const engine::Size view = engine::Director::viewSize();
    // A plot's picture reaches about half a tile around its middle, at the show's zoom.
    constexpr double kPlotReach = 60;
    const auto plots = InfoFarm::getFarmTiles();
    ASSERT_EQ(plots.size(), 6U);
    for (const auto& plot : plots) {
        const engine::Vec2 at = map->mapToScreen(map->tileToMap(plot->x, plot->y));
        EXPECT_TRUE(at.x >= kPlotReach && at.x <= view.width - kPlotReach && at.y >= kPlotReach &&
                    at.y <= view.height - kPlotReach)
            << "the plot at " << plot->x << "," << plot->y << " stands at " << testing::PrintToString(at)
            << ", at the edge of the view or outside it";
    }
    shot("farm_planting_show_" + suffix());
}

// Walking up to the field by taps, as a player does, the party passes the farm, whose ring opens beside it: the ring
// leaves the field and the rest of the way to it in sight. It opened over the way, with the Max diamond on the field.
TEST_P(FarmJourneyShapes, TheFarmsRingLeavesTheWayToItsFieldClear) {
    constexpr int kFarm = 10035;
    setLanguage("en");
    prepareFarm();
    standInCamp();
    const std::optional<CampUtils::Spot> spot = CampUtils::getNpcGo(kFarmPlot);
    ASSERT_TRUE(spot);
    const Ref<Map> map = Map::current.lock();
    const Path way = MapUtils::getPathClose(spot->point.x, spot->point.y);
    ASSERT_FALSE(way.empty());
    int checked = 0;
    for (std::size_t step = 0; step < way.size(); ++step) {
        Player::current->go(map->tileToMap(way[step]).x, map->tileToMap(way[step]).y);
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
        const auto ring = FRAME_dungeon::instance->npcUI.lock().as<NAV_base>();
        const auto owner = ring ? ring->npc.as<Npc>() : nullptr;
        if (!owner || owner->data.id() != kFarm) continue;
        ++checked;
        const Ref<Npc> field = Npc::getByEvent(spot->eventIndex);
        ASSERT_TRUE(field) << "no field";
        shot(fmt::format("farm_ring_on_the_way_{}_{}", step, suffix()));
        const std::vector<engine::Rect> buttons = ring->buttonBoxes();
        const std::optional<engine::Rect> plot = field->figureOnScreen(0);
        ASSERT_TRUE(plot) << "the field is out of sight";
        const double fromPlot = testing_geometry::diamondsApart(buttons, {*plot});
        EXPECT_GT(fromPlot, 0) << "the farm's ring at " << way[step]->x << "," << way[step]->y
                               << " lies over the field at " << plot->x << "," << plot->y << " " << plot->width << "x"
                               << plot->height;
        for (std::size_t ahead = step + 1; ahead < way.size(); ++ahead) {
            const engine::Vec2 middle = map->mapToScreen(map->tileToMap(way[ahead]));
            const bool isCovered =
                std::ranges::any_of(buttons, [middle](const engine::Rect& box) { return box.contains(middle); });
            EXPECT_FALSE(isCovered) << "the farm's ring at " << way[step]->x << "," << way[step]->y
                                    << " lies over the way's tile " << way[ahead]->x << "," << way[ahead]->y;
        }
    }
    EXPECT_GT(checked, 0) << "the farm's ring never opened on the way to the field";
}

}

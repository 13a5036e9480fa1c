// The farm's rings and its planting show at each shape of window.
#include "driver/shaped_journey.h"
#include "driver/wild_fixture.h"
#include "engine/director.h"
#include "model/farm/info_farm.h"
#include "world/map/map.h"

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

}

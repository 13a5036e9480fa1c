// Name plates and the words of characters on the camp's map while the stand-in's players walk it, at every shape of
// window: readable, frame after frame.

#include "driver/game_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "model/online/online_camp.h"
#include "proto/guide.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "view/hud/map_hud.h"
#include "world/map/map.h"
#include "world/unit/online_player.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

namespace {

bool overlap(const engine::Rect& one, const engine::Rect& other) {
    const engine::Rect common = one.intersection(other);
    return common.width > 0.5 && common.height > 0.5;
}

std::string boxText(const engine::Rect& box) {
    return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", box.x, box.y, box.width, box.height);
}

class PlatesJourney : public ShapedJourney<GameFixture> {
protected:
    void SetUp() override {
        ShapedJourney<GameFixture>::SetUp();
        serverOptions.robots = true;
        serverOptions.liveEvents = true;
    }

    void campWithRobots() {
        account().state<proto::guideInfo>().guide_id = CsvParser::getMaxID("guide").value_or(0);
        standin::reachLayer(account(), 1, 1);
        standInCamp();
        ASSERT_TRUE(waitUntil([] { return OnlineCamp::shownPlayers().size() >= 3; }, 90)) << "the robots come";
    }

    /// What is wrong with the plates of the other players in this frame: one in sight that lies under a strip of the
    /// HUD.
    std::vector<std::string> plateFaults() const {
        std::vector<std::string> faults;
        const engine::Size view = engine::Director::viewSize();
        const auto strips = MapHud::shownArea().strips;
        for (const auto& [userId, leader] : OnlineCamp::shownPlayers()) {
            if (!leader->titleLabel || !leader->isVisible() || !leader->titleLabel->isShown()) continue;
            const engine::Rect plate = leader->titleLabel->getScreenBox();
            if (plate.right() <= 0 || plate.x >= view.width || plate.top() <= 0 || plate.y >= view.height) continue;
            for (const engine::Rect& strip : strips) {
                if (overlap(plate, strip))
                    faults.push_back(fmt::format("plate at {} under the strip at {}", boxText(plate), boxText(strip)));
            }
        }
        return faults;
    }
};

INSTANTIATE_TEST_SUITE_P(, PlatesJourney,
                         testing::Values(Shape{960, 640}, Shape{1136, 640}, Shape{1422, 640}, Shape{720, 720, true}),
                         nameOf);

}

/// The plates of the players who walk the camp stay clear of the HUD's strips, the activities' banner among them, in
/// every frame of their walk, and not only in the frames where they are stacked.
TEST_P(PlatesJourney, APlateStaysClearOfTheStripsInEveryFrameOfAWalk) {
    campWithRobots();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the activities' banner";
    const Ref<OnlinePlayer> walker = OnlineCamp::shownPlayers().begin()->second;
    const engine::Rect banner = boxOf("frame_dungeon.mainTaskUI.bt_actv");
    // The walker goes to and fro under the banner, its head at the banner's foot.
    const engine::Vec2 head = walker->toScreen({0, walker->getTotalHeight()}) - walker->toScreen({});
    int faulty = 0;
    std::string first;
    for (int trip = 0; trip < 6; ++trip) {
        const double x = trip % 2 == 0 ? banner.x - 200 : banner.right() + 40;
        const engine::Vec2 feet = engine::Vec2{x, banner.y + 10 - 12 * trip} - head;
        const MapPoint at = Map::current->screenToMap(feet, true);
        walker->go(at.x, at.y);
        for (int frame = 0; frame < 240; ++frame) {
            frames(1);
            const auto faults = plateFaults();
            if (!faults.empty()) {
                if (first.empty()) {
                    first = fmt::format("trip {} frame {}: {}", trip, frame, faults.front());
                    shot("plates_walk_fault_" + suffix());
                }
                ++faulty;
            }
        }
    }
    shot("plates_walk_" + suffix());
    EXPECT_EQ(faulty, 0) << "faulty frames, the first at " << first;
}

// The way down of the first layer while the tutorial still sends the party home, as a newcomer meets it.

#include "driver/run_fixture.h"
#include "driver/shaped_journey.h"
#include "engine/director.h"
#include "engine/drawn_box.h"
#include "model/guide/info_guide.h"
#include "proto/guide.h"
#include "runtime/global.h"
#include "runtime/localization.h"
#include "standin/guide.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/player.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The last lesson before the gate's, which asks for the first layer and shuts its way down.
constexpr int kWildLesson = 11010;
/// Long past the toast, which is gone in about a second.
constexpr double kPastTheToast = 3;

class RunWayJourneyShutWayDown : public ShapedJourney<RunFixture> {
protected:
    void SetUp() override {
        ShapedJourney<RunFixture>::SetUp();
        setLanguage("en");
        hireParty(5);
        standin::startTutorial(account());
        account().state<proto::guideInfo>().guide_id = kWildLesson;
        standInAbyss();
        // The packs let the party by: this is about the pad alone.
        global.ignore = true;
        settle();
    }

    static Ref<Tile> padTile() {
        const MapEventRef down = MapEventManager::getEventByTagOne("go_next");
        return down ? Map::current->getTile(down->x, down->y) : nullptr;
    }

    /// The leader's words over the map, as shown and inside the view; absent while it says nothing.
    static std::optional<std::string> leadersWordsInView() {
        const Player& leader = *Player::current.lock();
        if (!leader.sayBallon || !leader.sayBallon->node->isShown()) return std::nullopt;
        const engine::Rect box = engine::drawnBox(*leader.sayBallon->node);
        const engine::Size view = engine::Director::viewSize();
        if (box.x < 0 || box.y < 0 || box.right() > view.width || box.top() > view.height) return std::nullopt;
        return leader.sayBallon->text;
    }
};

INSTANTIATE_TEST_SUITE_P(, RunWayJourneyShutWayDown,
                         testing::Values(Shape{960, 640}, Shape{1280, 720}, Shape{720, 720, true}), nameOf);

}

/// A newcomer who stands on the first layer's way down before the first trip home is told, for as long as the party
/// stands there, that the camp comes first: the toast alone was gone in a second, the pad glowed on, and a second tap
/// on it did nothing at all. Once the party steps off, the words go.
TEST_P(RunWayJourneyShutWayDown, APartyOnTheShutWayDownIsToldToGoHomeForAsLongAsItStandsThere) {
    ASSERT_TRUE(InfoGuide::isAbyssNextLocked());
    const Ref<Tile> pad = padTile();
    ASSERT_TRUE(pad);
    const std::string words = getSrcText("请先返回营地继续引导");
    takeToasts();
    walkOnto(pad);
    ASSERT_EQ(Player::current->tile, pad);
    settle();
    EXPECT_EQ(takeToasts(), std::vector<std::string>{words}) << "the pad's toast";
    wait(kPastTheToast);
    EXPECT_EQ(leadersWordsInView(), words) << "nothing said on the pad once the toast had gone";
    shot("way_down_shut_" + suffix());

    // A tap on the pad where the party stands changes nothing: the words stay.
    tap(Map::current->mapToScreen(Map::current->tileToMap(pad)));
    wait(kPastTheToast);
    EXPECT_EQ(leadersWordsInView(), words);

    // Off the pad, the words go.
    Ref<Tile> beside;
    for (const auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
        const Ref<Tile> tile = Map::current->getTile(pad->x + dx, pad->y + dy);
        if (tile && tile->getWalkable(0, {}, true)) beside = tile;
    }
    ASSERT_TRUE(beside);
    walkOnto(beside);
    wait(1);
    EXPECT_EQ(leadersWordsInView(), std::nullopt);
}

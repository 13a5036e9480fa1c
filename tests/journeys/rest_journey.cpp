#include "driver/run_fixture.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_area.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "standin/dungeon.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/tile.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <gtest/gtest.h>

namespace {

bool isInView(engine::Vec2 point) {
    const engine::Size view = engine::Director::viewSize();
    return point.x > 0 && point.y > 0 && point.x < view.width && point.y < view.height;
}

constexpr int kForgeLayer = 4, kRestLayer = 5, kFirstArea = 1, kSecondArea = 2;

/// The end of the first area and the quiet layer beyond it, as a newcomer comes to them.
class FirstHourJourneyRest : public RunFixture {
protected:
    /// On the forge's layer, its boss fallen.
    void winTheForge() {
        hireVeterans(30);
        standin::reachLayer(account(), kForgeLayer, kForgeLayer);
        standInAbyss(kForgeLayer);
        settle();
        clearLayer();
        ASSERT_TRUE(InfoDungeon::isLayerSafe());
    }

    /// Walks the party to that tile and waits until it stands.
    void standAt(int x, int y) {
        if (Player::current->tile->x == x && Player::current->tile->y == y) return;
        const MapPoint at = Map::current->tileToMap(x, y);
        ASSERT_TRUE(Player::current->go(at.x, at.y));
        ASSERT_TRUE(waitUntil([] { return !Player::current->moving; }));
        settle();
    }
};

/// A party that wins the area's boss and goes home by the way that the safe layer offers, leaving the loot, has won
/// as one that takes the stairs: the area's first score, the key to the next area, and the layer beyond reached, so
/// that what the camp says lies ahead is the second area.
TEST_F(FirstHourJourneyRest, ABossWonAndLeftByTheSafeWayHomeCountsAsTheStairsDo) {
    winTheForge();
    const std::int64_t key = CsvParser::getCsvData("abyss_area", kSecondArea).integer("open_item");
    const std::int64_t keys = InfoItem::getNum(key);
    tap("frame_dungeon.exitUI.bt_exit_tp");
    settle();
    tap(topPopUp() + ".bt_exit");
    ASSERT_TRUE(waitUntil([&] { return topPopUp() == "frame_dungeon_result"; })) << "on top: " << topPopUp();
    awaitMap([&] { tap("frame_dungeon_result.bt_confirm"); });
    ASSERT_TRUE(InfoDungeon::isCamp());
    EXPECT_GT(InfoAbyssArea::getFirstScore(kFirstArea), 0);
    EXPECT_EQ(InfoItem::getNum(key), keys + 1);
    EXPECT_EQ(InfoDungeon::getAbyssMaxLayer(), kRestLayer);
    EXPECT_EQ(InfoDungeon::getAbyssPreview().id(), 12) << "the second area lies ahead";
}

/// On the Wayfarers' Rest the portcullis stays shut until a blessing is chosen at the shrines. A tap on it, which no
/// way leads to, has it say what raises it, as a tap on the pedlar beyond it has him say it; and a party that comes up
/// to it hears it too.
TEST_F(FirstHourJourneyRest, TheShutPortcullisAndThePedlarBeyondItSayWhatRaisesIt) {
    winTheForge();
    descend();
    ASSERT_EQ(InfoDungeon::getAbyssLayer(), kRestLayer);
    const MapEventRef gate = MapEventManager::getEventByTagOne("door");
    const Ref<Npc> portcullis = Npc::getByEvent(gate->index);
    ASSERT_TRUE(portcullis);
    Ref<Npc> pedlar;
    for (const MapEventRef& npc : MapEventManager::getEventByTagArray("npc")) {
        if (npc->x > gate->x && npc->y > gate->y) pedlar = Npc::getByEvent(npc->index);
    }
    ASSERT_TRUE(pedlar);
    for (const auto& [what, speaker] : {std::pair{"the portcullis", portcullis}, {"the pedlar", pedlar}}) {
        SCOPED_TRACE(what);
        standAt(9, 7);
        ASSERT_TRUE(waitUntil([&] { return !speaker->isSaying(); }));
        const engine::Vec2 at = Map::current->mapToScreen(speaker->position());
        ASSERT_TRUE(isInView(at)) << what << " out of sight at " << at.x << "," << at.y;
        tap(at);
        EXPECT_TRUE(waitUntil([&] { return speaker->isSaying(); })) << what << " said nothing";
        shot(fmt::format("rest_tap_on_{}", speaker == portcullis ? "portcullis" : "pedlar"));
    }
    ASSERT_TRUE(waitUntil([&] { return !portcullis->isSaying(); }));
    standAt(gate->x - 1, gate->y + 1);
    EXPECT_TRUE(waitUntil([&] { return portcullis->isSaying(); }))
        << "the portcullis said nothing to the party beside it";
    shot("rest_beside_the_portcullis");
}

}

// What the party does between battles: it walks, meets people, and uses what it finds.
#include "driver/party_fixture.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "model/item/info_item.h"
#include "runtime/geom_plane.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/pop_manager.h"
#include "ui/transition.h"
#include "view/guide/hint_manager.h"
#include "world/unit/npc.h"

#include <cmath>

namespace {

constexpr int kGold = 100100;
constexpr int kStone = 100600;
constexpr int kBard = 10005;
constexpr int kFurnace = 10031;
constexpr int kFurnaceSite = 10041;
constexpr int kShrineOfMight = 9101;
constexpr int kShrineOfWarding = 9102;
constexpr int kWoodenChest = 1001;
/// The layer without monsters, where a blessing opens a door and uncovers a chest.
constexpr const char* kWayside = "501";

class PartyJourney : public PartyFixture {
protected:
    void enterCamp(int column, int row) {
        loadMap("camp");
        TeamManager::createUnitsOnMap({.x = column, .y = row});
        player()->checkNearNpc();
        settle();
    }

    void enterWayside() {
        int replies = 0;
        InfoDungeon::enter(InfoDungeon::TYPE::ABYSS, {.layer = 1}, [&] { ++replies; });
        ASSERT_TRUE(waitUntil([&] { return replies == 1; }));
        // The only way there is past a boss.
        standin::openRun(account()).run.edit().dungeon_id = kWayside;
        InfoDungeon::recover([&] { ++replies; });
        ASSERT_TRUE(waitUntil([&] { return replies == 2; }));
        loadMap(InfoDungeon::getMapName(1));
        TeamManager::createUnitsOnMap();
        uncover();
    }

    static bool isNear(const Ref<Npc>& npc) { return std::ranges::count(player()->nearNpcStack, npc) == 1; }

    void walkUpTo(const Ref<Npc>& npc) {
        player()->go(npc->x, npc->y);
        ASSERT_TRUE(waitUntil([] { return !player()->moving; }));
        ASSERT_TRUE(isNear(npc));
    }

private:
    /// No scene change lifts the curtain here.
    void uncover() {
        Transition::enterOpen();
        settle();
    }
};

/// From the east across the plaza, since the bonfire in its middle stands in the way from the west.
TEST_F(PartyJourney, ThreeHeroesWalkInFileRoundACornerAndTheBardTurnsToThem) {
    enterCamp(34, 28);
    const auto bard = Npc::getInstance(kBard);
    ASSERT_TRUE(walkTo(30, 28));
    EXPECT_EQ(partyTiles(), "30_28 31_28 32_28");
    EXPECT_FALSE(isNear(bard));

    player()->goDirection(6);
    ASSERT_TRUE(waitUntil([] { return player()->tile->y == 27; }));
    player()->stopDirection(true);
    frames(2);
    shot("battle_walk_corner");
    // They keep to the leader's footsteps, and do not cut the corner; the bard turns to the leader where he stops.
    const auto facesTheLeader = [&] {
        return std::abs(bard->angle - GeomPlane::angle(bard->position(), player()->position())) < 1e-6;
    };
    EXPECT_TRUE(waitUntil([&] { return partyTiles() == "30_27 30_28 31_28" && facesTheLeader(); }, 1));
    EXPECT_EQ(partyTiles(), "30_27 30_28 31_28");

    EXPECT_TRUE(isNear(bard));
    EXPECT_TRUE(bard->isSaying());
    EXPECT_NEAR(bard->angle, GeomPlane::angle(bard->position(), player()->position()), 1e-6);
    shot("battle_walk_character");
}

TEST_F(PartyJourney, ABuildingTakesThePlaceOfItsSite) {
    standin::grant(account(), {{kStone, 100}});
    reload();
    enterCamp(17, 38);
    const auto site = Npc::getInstance(kFurnaceSite);
    const auto furnace = Npc::getInstance(kFurnace);
    EXPECT_TRUE(isNear(site));
    EXPECT_TRUE(furnace->isHidden());

    InfoBuilding::levelup(InfoBuilding::TAG::FURNACE);
    ASSERT_TRUE(waitUntil([&] { return player()->isGoDirectionLocked(); })) << "the building does not hold the party";
    wait(0.4); // the picture is of the building as it rises, in its own time
    shot("battle_walk_building");
    // The keeper says a word of the new building, and the party goes once it is read.
    ASSERT_TRUE(waitUntil([] { return HintManager::opening(); }));
    settle();
    tapOutside();
    EXPECT_TRUE(waitUntil([&] { return !player()->isGoDirectionLocked(); })) << "the party is not let go";
    settle();
    EXPECT_TRUE(site->isHidden());
    EXPECT_EQ(furnace->opacity, 255);
    EXPECT_TRUE(isNear(furnace));
    EXPECT_FALSE(isNear(site));
    EXPECT_FALSE(player()->isGoDirectionLocked());
}

TEST_F(PartyJourney, AShrineOpensTheDoorAndUncoversAChest) {
    enterWayside();
    const auto shrine = Npc::getShrine(kShrineOfMight);
    walkUpTo(shrine);
    const auto door = Npc::getDoor(1);
    EXPECT_FALSE(door->tile->getWalkable());
    shot("battle_shrine");

    refuseNext<proto::dungeon_get_shrine>("dungeon_event_done");
    shrine->openShrine(shrine->eventsetIndex);
    settle();
    EXPECT_TRUE(shrine->isInteractive());
    PopManager::closeAll();

    shrine->openShrine(shrine->eventsetIndex);
    const auto isOpened = [](const Ref<Npc>& npc) { return npc->action == "opened"; };
    ASSERT_TRUE(waitUntil([&] { return isOpened(door) && isOpened(shrine); })) << "the door stays shut";
    settle();
    for (const auto& hero : TeamManager::getTeam()) {
        EXPECT_EQ(hero->getBuffs(BUFF_TYPE::SHRINE).at(0)->id, kShrineOfMight);
    }
    EXPECT_EQ(shrine->action, "opened");
    EXPECT_EQ(Npc::getShrine(kShrineOfWarding)->action, "opened");
    EXPECT_EQ(door->action, "opened");

    const auto chest = Npc::getGather(kWoodenChest);
    walkUpTo(chest);
    const auto gold = InfoItem::getNum(kGold);
    chest->openGather();
    chest->openGather();
    ASSERT_TRUE(waitUntil([&] { return chest->action == "opened"; })) << "the chest stays shut";
    settle();
    EXPECT_EQ(requests<proto::dungeon_get_gather>().size(), 1);
    EXPECT_EQ(chest->action, "opened");
    EXPECT_FALSE(isNear(chest));
    shot("battle_chest");

    // Loot is asked for once however often the party passes it, and again after a refusal.
    refuseNext<proto::dungeon_get_drop_item>("dungeon_no_such_loot");
    const auto loot = ClipOnMap::getUnitList({"dropItem"}).at(0);
    player()->draw(loot->x, loot->y, true);
    player()->checkDropItem();
    player()->checkDropItem();
    settle();
    EXPECT_EQ(requests<proto::dungeon_get_drop_item>().size(), 1);
    EXPECT_EQ(InfoItem::getNum(kGold), gold);
    PopManager::closeAll();
    player()->autopickDropItem();
    ASSERT_TRUE(waitUntil([] { return ClipOnMap::getUnitList({"dropItem"}).empty(); }));
    EXPECT_GT(InfoItem::getNum(kGold), gold);

    ASSERT_TRUE(walkTo(10, 6));
    ASSERT_TRUE(walkTo(14, 6));
    EXPECT_EQ(partyTiles(), "14_6 13_6 12_6");
    shot("battle_door");
}

}

/*
 * Sets up a party of three heroes on an open grid and checks where TeamManager puts them, who
 * leads, and what becomes of the dead. Each test loads a map whose events describe the entrance,
 * or none, and then creates the units by entry or by recovery. TeamManager is reached through
 * static calls, so the helpers read the party back from it instead of keeping units of their own.
 * Tile tags read column_row, and a party's tiles are listed from the leader back.
 */
#include "driver/grid_map.h"
#include "driver/party_fixture.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_state.h"
#include "proto/dungeon.h"

namespace {

struct Spot {
    std::string tag;
    TilePos at;
    std::string info;
};

class TeamManagerTest : public PartyFixture {
protected:
    /// Open ground with these events, each of which is linked to the next.
    void loadGround(const std::vector<Spot>& events) {
        // Nine rows of nine free tiles, so columns and rows run from 0 to 8.
        MapFile file = gridMapFile(std::vector(9, std::string(9, '.')));
        for (const auto& [tag, at, info] : events) {
            // The first event has nothing before it to link from. Three events A, B, C give the
            // links A to B and B to C.
            if (!file.eventData.empty()) {
                file.eventLinkData.push_back({{TilePos{file.eventData.back().x, file.eventData.back().y}, at}});
            }
            file.eventData.push_back({{at.x, at.y, 1, 1}, at.x, at.y, tag, info});
        }
        // A test may load ground more than once, and the earlier map has to leave the scene before
        // the next is shown.
        if (map) map->removeFromParent();
        map = showMap(*scene(), file);
    }

    void standInFile() {
        loadGround({});
        const MapPoint at = map->tileToMap(5, 4);
        TeamManager::createUnitsOnRecover({.x = at.x, .y = at.y, .angle = 0});
    }

    static std::vector<HeroId> partyHeroes() {
        std::vector<HeroId> ids;
        for (const auto& unit : TeamManager::getTeam()) ids.push_back(unit->info->id);
        return ids;
    }

    // Regrouping reports its end through a callback, so the helper runs frames until that has
    // come; the party is read only afterwards.
    void regroup() {
        bool isOver = false;
        TeamManager::regroup([&] { isOver = true; });
        ASSERT_TRUE(waitUntil([&] { return isOver; }));
    }

    // Counts bodies too: after two deaths in a party of three it is still 3.
    static int heroesOnMap() { return static_cast<int>(ClipOnMap::getUnitList({"hero"}).size()); }
};

TEST_F(TeamManagerTest, ThePartyFallsInOneAfterAnotherAndIsSteeredOnlyWhenAllHaveLanded) {
    loadGround({{"enter", {1, 4}, "mode=1"}, {"enter_dest", {5, 4}}});
    TeamManager::createUnitsOnMap();
    EXPECT_EQ(partyTiles(), "5_4 4_4 3_4");
    // After 75 frames the second hero is down and the third still in the air. Ten more frames
    // bring the third down, and only then is the lock on the leader lifted.
    frames(75);
    EXPECT_EQ(TeamManager::getUnit(2)->z, 0);
    EXPECT_GT(TeamManager::getUnit(3)->z, 0);
    EXPECT_TRUE(player()->isGoDirectionLocked());
    frames(10);
    EXPECT_FALSE(player()->isGoDirectionLocked());
}

TEST_F(TeamManagerTest, AWalkInGivesTheSteeringBackEvenIfItCannotStart) {
    // Column 5 gives a real walk from 1_4. Column 1 makes the destination the entrance itself, so
    // there is no way to go, and the steering must still be unlocked.
    for (const int column : {5, 1}) {
        loadGround({{"enter", {1, 4}}, {"enter_dest", {column, 4}}});
        TeamManager::createUnitsOnMap();
        ASSERT_TRUE(waitUntil([] { return !player()->isGoDirectionLocked(); }));
        EXPECT_EQ(player()->tile->x, column);
    }
}

TEST_F(TeamManagerTest, FollowersTakeTheSeatsOfTheEntrance) {
    loadGround({{"enter", {1, 4}}, {"enter_sit", {2, 4}, "sit=1"}, {"enter_sit", {2, 5}}});
    TeamManager::createUnitsOnMap();
    EXPECT_EQ(partyTiles(), "1_4 2_4 2_5");
    EXPECT_EQ(TeamManager::getUnit(2)->action, "sit");
    EXPECT_EQ(TeamManager::getUnit(3)->action, "idle");
    EXPECT_EQ(player()->getTrainPoints().size(), 16);
}

TEST_F(TeamManagerTest, APlaceOffTheMapIsReplacedByTheEntrance) {
    loadGround({{"enter", {5, 4}}});
    TeamManager::createUnitsOnRecover({.x = -500, .y = 0});
    EXPECT_EQ(partyTiles(), "5_4 4_4 3_4");
    EXPECT_TRUE(TeamManager::ready);
}

TEST_F(TeamManagerTest, TheFirstLivingHeroTakesTheLeadWhereItStood) {
    standInFile();
    const auto leader = player();
    // getUnit counts from 1 while heroes counts from 0, so units 1 and 2 are heroes[0] and
    // heroes[1].
    TeamManager::getUnit(1)->die();
    TeamManager::getUnit(2)->die();
    regroup();
    EXPECT_EQ(player(), leader);
    EXPECT_FALSE(leader->isDead());
    EXPECT_EQ(partyHeroes(), std::vector{heroes[2]});
    EXPECT_EQ(partyTiles(), "3_4");
    EXPECT_EQ(TeamManager::getDieHero()->info->id, heroes[0]);
    EXPECT_EQ(TeamManager::getDieHero()->tile->tag, "5_4");
    // Positions stay those of the team: the third hero leads but is still found under 3, and the
    // dead first hero is not found under 1.
    EXPECT_EQ(TeamManager::getHeroByPos(3), leader);
    EXPECT_FALSE(TeamManager::getHeroByPos(1));
}

TEST_F(TeamManagerTest, TheFallenOfEveryBattleLieUntilThePartyIsRefilled) {
    standInFile();
    for (int battle = 0; battle < 2; ++battle) {
        // The second in line differs each time: heroes[1] in the first battle, then heroes[2], who
        // has moved up.
        TeamManager::getUnit(2)->die();
        regroup();
    }
    EXPECT_EQ(partyHeroes(), std::vector{heroes[0]});
    EXPECT_EQ(heroesOnMap(), 3);

    TeamManager::refillAll();
    EXPECT_EQ(partyHeroes(), heroes);
    // Still three, so the bodies went when their heroes came back; otherwise there would be five.
    EXPECT_EQ(heroesOnMap(), 3);
    EXPECT_FALSE(TeamManager::getDieHero());
}

TEST_F(TeamManagerTest, ThePartyFollowsTheTeam) {
    standInFile();
    // Position 0 takes the first hero out of the team, and the other two move up.
    standin::heroOf(account(), heroes[0]).pos = 0;
    reload();
    TeamManager::refreshTeam();
    EXPECT_EQ(partyHeroes(), (std::vector{heroes[1], heroes[2]}));
    EXPECT_EQ(heroesOnMap(), 2);
}

TEST_F(TeamManagerTest, ABodyLiesAsItFellOnEntryAndFacesItsSavedDirectionAfterAReload) {
    standInFile();
    constexpr double kFell = 0.3;
    TeamManager::getUnit(3)->setAngle(kFell);
    // The corpse is noted while the unit still stands at the angle 0.3, before the message brings
    // its health to 0.
    DungeonState::setCorpse(heroes[2]);
    proto::dungeon_sync_hero_hp fallen;
    fallen.hero_hp[3] = 0;
    account().push(fallen);
    ASSERT_TRUE(waitUntil([&] { return InfoDungeon::getHeroHP(heroes[2]) == 0.0; }));
    const auto body = [&]() -> Ref<Hero> {
        for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
            // Heroes no longer on a map are passed over, so a unit of the ground just replaced is
            // not taken for the body.
            if (const auto hero = clip.as<Hero>(); hero && hero->map && hero->info->id == heroes[2]) return hero;
        }
        return {};
    };

    loadGround({});
    TeamManager::createUnitsOnMap();
    ASSERT_TRUE(body());
    EXPECT_TRUE(body()->isDead());
    EXPECT_DOUBLE_EQ(body()->angle, kFell);
    EXPECT_EQ(TeamManager::getTeamNum(), 2);

    loadGround({});
    TeamManager::createUnitsOnRecover({.x = map->tileToMap(5, 4).x, .y = map->tileToMap(5, 4).y});
    ASSERT_TRUE(body());
    EXPECT_NE(body()->angle, kFell) << "turned to its saved direction";
}

}

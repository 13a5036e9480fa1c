/*
 * Checks monsters from their making to their death: sight, seeded affixes, timed buffs, summons,
 * weak points and AI scripts. breed() makes one off the map, post() stands it on the map and notes
 * the battles it asks for, and brawl() takes it into a real battle. The sight tests read the notes
 * in centers, while the battle tests switch sight off through the static Monster::noCheckBattle
 * and start the fight themselves.
 */
#include "world/unit/monster.h"

#include "driver/grid_map.h"
#include "driver/party_fixture.h"
#include "runtime/csv_parser.h"
#include "runtime/log.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_testing.h"
#include "world/unit/summoned.h"
#include "world/unit/weakpoint.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

constexpr int kBoar = 101003;
constexpr int kApe = 101101;

class MonsterTest : public PartyFixture {
protected:
    /// The party stands at the lower left, and a wall parts the room but for a gap on the right.
    void SetUp() override {
        PartyFixture::SetUp();
        // Replaces the map of the base fixture. Row 2 is wall in columns 0 to 6 and open in 7 and
        // 8, so the party at column 2, row 3 has the wall right above it.
        map = showMap(*scene(), gridMapFile({".........", ".........", "WWWWWWW..", ".........", "........."}));
        TeamManager::createUnitsOnRecover({.x = map->tileToMap(2, 3).x, .y = map->tileToMap(2, 3).y});
        frames(2);
    }

    // The seed and its generator go in before setInfo(), which draws the affix and attributes; the
    // same row, level and seed therefore give the same monster again.
    static Ref<Monster> breed(int rowID, int level = 1, int seed = 7, int group = 1) {
        const auto monster = make<Monster>(group);
        monster->seed = seed;
        monster->random = make<Random>(seed);
        monster->setInfo({.base_id = rowID, .level = level});
        return monster;
    }

    /// One that stands still, and only notes the battles that it would start.
    Ref<Monster> post(int column, int row, int rowID = kBoar) {
        const auto monster = breed(rowID);
        monster->speed = 0;
        monster->patrolData->step = 0;
        monster->setEventPack(make<monsterSetPack>(monsterSetPack{.eventData = make<MapEvent>()}));
        // Listens before display(), so that a notice sent as the monster appears is caught too.
        monster->addEventListener(Monster::kBattleStart.name.text(), [this](const TargetEvent& notice) {
            centers.push_back(notice.payload.as<BattleStartNotice>().center->tag);
        });
        monster->display(map, map->tileToMap(column, row), false);
        return monster;
    }

    /// A boar with those cells, in a battle with a party that does not strike back.
    Ref<Monster> brawl(const NamedCells& cells) {
        // The monster stands two tiles from the party and would otherwise ask for a battle by
        // itself, beside the one that prepareBattle() starts below.
        Monster::noCheckBattle = true;
        const auto monster = post(4, 3);
        monster->setData(monster->data.with(cells));
        map->prepareBattle(monster->tile, monster->eventPack->eventData, monster, {});
        for (const auto& hero : TeamManager::getTeam()) hero->isTestBattle = true;
        EXPECT_TRUE(waitUntil([] { return WarMachine::on(); }));
        return monster;
    }

    // The tags of the centre tiles, written column_row, in the order in which the notices came.
    std::vector<std::string> centers;
};

TEST_F(MonsterTest, ItStartsABattleOnSightAndNotThroughAWall) {
    // Two rows above the hero with the wall between them: near enough to take him as its target,
    // yet no battle may follow.
    const auto monster = post(2, 1);
    EXPECT_TRUE(monster->patrolData->target) << "the hero is within its square";
    EXPECT_TRUE(centers.empty());

    const MapPoint inTheOpen = map->tileToMap(6, 3);
    monster->draw(inTheOpen.x, inTheOpen.y, true);
    EXPECT_TRUE(centers.empty()) << "four tiles are too far";
    // From column 2 to column 3 the distance to the monster at column 6 falls from four tiles to
    // three, which is near enough. The centre, 5_3, lies between the two.
    ASSERT_TRUE(walkTo(3, 3));
    ASSERT_FALSE(centers.empty());
    EXPECT_EQ(centers.front(), "5_3");

    // Each gate is shut by itself and opened again before the next one, so that no gate can hide
    // another that fails to hold.
    const std::vector<std::function<void(bool)>> gates{
        [](bool shut) { Monster::noCheckBattle = shut; },
        [&](bool shut) { monster->negative = shut; },
        [](bool shut) { WarMachine::testing::set({.locked = shut}); },
        [&](bool shut) { monster->setSideMode(shut ? TowerDefence::kMode : MapBattle::kMode); },
    };
    for (const auto& gate : gates) {
        centers.clear();
        gate(true);
        monster->checkBattle(player(), true);
        gate(false);
        EXPECT_TRUE(centers.empty());
    }
}

TEST_F(MonsterTest, ItsSeedDecidesItsAffixAndItsLevelItsSkills) {
    std::set<std::string> names;
    // Twenty seeds, from 1 to 57020. Each is bred twice to show that the result repeats, and
    // together they must give at least three different names.
    for (int seed = 1; seed < 60000; seed += 3001) {
        const auto ape = breed(kApe, 3, seed);
        EXPECT_EQ(ape->attrs, breed(kApe, 3, seed)->attrs);
        EXPECT_EQ(ape->getBattleName(), "[" + ape->affixArr.at(0).text("name") + "]苔背巨猿");
        EXPECT_EQ(*ape->battleData.hp, ape->getHpMax());
        names.insert(ape->getBattleName());
    }
    EXPECT_GT(names.size(), 2);

    const auto window = breed(kApe)->getSkillPack(21104)->args.hp.value();
    EXPECT_EQ(std::pair(window.min, window.max), std::pair(-100.0, 50.0));
    // The same row at levels 1 and 2: the skill is there from the second level on.
    EXPECT_FALSE(breed(101002, 1)->getSkillPack(21101));
    EXPECT_TRUE(breed(101002, 2)->getSkillPack(21101));
}

TEST_F(MonsterTest, TheDeadLeaveTheirGroupAtOnceAndTheSceneLater) {
    const auto first = post(0, 0);
    const auto second = post(8, 0);
    // The second argument counts matches from one, so 2 asks for the second boar on the map.
    EXPECT_EQ(Monster::getMonsterByBaseID("101003", 2), second);
    first->die();
    EXPECT_EQ(Monster::getGroup(1), std::vector{second});
    // The body is still in the scene after 300 frames and gone by 340, while the group forgot it
    // at the moment of death.
    frames(300);
    EXPECT_TRUE(first->getParent());
    frames(40);
    EXPECT_FALSE(first->getParent());
}

TEST_F(MonsterTest, ATimingBuffComesRoundAndASummonRunsOutOfLife) {
    constexpr int kAttackUp = 1031;
    const auto monster = brawl({{"timing_buff_id1", kAttackUp}, {"timing_buff_time1", 30}, {"loop_time1", 120}});
    // Lent to the life of a summon, and therefore set before the two are made: the spirit has 100
    // + 30 and is dead by frame 140, the spark 0 + 30 and is dead by the check after frame 125.
    monster->attrs.set("summon_time", 30);
    const auto summon = [&](int life) {
        const auto spirit = make<Summoned>();
        spirit->setSummoner(monster);
        spirit->setInfo({.base_type = "summoned", .base_id = 13002, .level = 1, .summonerType = "monster"});
        spirit->setData(spirit->data.with("life", life));
        spirit->display(map, monster->x, monster->y);
        spirit->startLife();
        WarMachine::addSummoned(spirit, *monster, true);
        return spirit;
    };
    const auto spirit = summon(100);
    const auto spark = summon(0); // lives only as long as its summoner lends it, and not for ever

    const auto runTo = [&](int frame) { return waitUntil([&] { return WarMachine::getFrame() >= frame; }); };
    // One whole round: the buff is on at frame 10, gone at 60 and still gone at 110, then back at
    // 125, since loop_time1 brings it round after 120.
    for (const auto& [frame, isBuffed] : {std::pair{10, true}, {60, false}, {110, false}, {125, true}}) {
        ASSERT_TRUE(runTo(frame));
        EXPECT_EQ(monster->hasBuff(kAttackUp), isBuffed) << frame;
        monster->attrs.set("summon_time", 30); // a buff rebuilds the attributes
    }
    EXPECT_TRUE(spark->isDead());
    ASSERT_TRUE(runTo(140));
    EXPECT_TRUE(spirit->isDead());
}

TEST_F(MonsterTest, AWeakPointCountsHitsLessHealing) {
    const auto monster = post(0, 0);
    int breaks = 0;
    // The weak point breaks at 50. Hits of 30 less 10 healed leave 20, and 30 more make exactly
    // 50, so reaching the limit is enough.
    monster->openWeakPoint(90, 50, [&] { ++breaks; });
    for (const double value : {30, -10}) monster->addWeakpointValue(value);
    EXPECT_EQ(monster->mind().weakpointInfo()->value, 20);
    EXPECT_EQ(breaks, 0);
    monster->addWeakpointValue(30);
    EXPECT_EQ(breaks, 1);
    monster->closeWeakPoint(true);
    // Closing is animated, so the monster's extra UI is empty after a moment and not at once.
    wait(0.6);
    EXPECT_TRUE(monster->additionalUI.empty());
}

TEST_F(MonsterTest, AWeakPointOpenedWhileTheLastOneShrinksStaysAndTheLastOneShrinksAway) {
    const auto monster = post(0, 0);
    monster->openWeakPoint(90, 50, [] {});
    // Holds the first one by a reference of its own, because the monster's mind points to the
    // second from the next call on.
    const Ref<Weakpoint> first = monster->mind().weakpoint();
    monster->openWeakPoint(90, 50, [] {});
    EXPECT_TRUE(first->getParent() && first->getParent()->getParent()) << "the first one shrinks on the map";
    wait(0.6);
    ASSERT_TRUE(monster->mind().weakpoint());
    EXPECT_TRUE(monster->mind().weakpoint()->getParent() && monster->mind().weakpoint()->getParent()->getParent());
    // It is gone if it has left its holder or if the holder has left the map, so both links are
    // asked for.
    EXPECT_FALSE(first->getParent() && first->getParent()->getParent());
}

// One way for a script to fail, with the words that the log must then contain. The name also
// becomes the last part of the test's name.
struct BadScript {
    const char* name;
    const char* text; ///< null for a missing file
    const char* logged;
};

class MonsterScriptTest : public MonsterTest, public testing::WithParamInterface<BadScript> {};

TEST_P(MonsterScriptTest, ABadScriptIsLoggedAndTheMonsterFightsOn) {
    std::string logged;
    // The output writes into a local string by reference, so it has to be taken off again at the
    // end, before that string is gone.
    Log::setOutput([&](const std::string& line) { logged += line; });
    if (GetParam().text) provideFile("res/script/ai/bad.lu", GetParam().text);
    const auto monster = brawl({{"ai", "bad"}});
    const auto isHurt = [](const Ref<Hero>& hero) { return hero->battleData.hp < hero->getHpMax(); };
    EXPECT_TRUE(waitUntil([&] { return std::ranges::any_of(TeamManager::getTeam(), isHurt); }));
    EXPECT_THAT(logged, HasSubstr(GetParam().logged));
    // A script that failed is dropped, so it cannot fail again on the next frame; the hurt hero
    // above shows that the monster fights without it.
    EXPECT_TRUE(monster->ai().isNil());
    Log::setOutput({});
}

// "Throws" freezes the monster's thinking before it fails, so the fight can go on only if that
// freeze is lifted. "Loops" would never return by itself, so the script has to be cut off, and
// that is logged as a failure like the other.
INSTANTIATE_TEST_SUITE_P(
    , MonsterScriptTest,
    testing::Values(BadScript{"Missing", nullptr, "not found monster ai:bad"},
                    BadScript{"Throws", "{onUpdate = function(unit) unit:aiThinkFreeze(true) unit:fly() end}",
                              "ai bad failed"},
                    BadScript{"Loops", "{onBattleStart = function() while true do end end}", "ai bad failed"}),
    [](const auto& test) { return test.param.name; });

TEST_F(MonsterTest, EveryMonsterOfThePackStandsForItsPicture) {
    Monster::noCheckBattle = true;
    map->removeFromParent();
    map = showMap(*scene(), gridMapFile(std::vector<std::string>(13, std::string(13, '.'))));
    int count = 0;
    for (const Row& row : CsvParser::getCsvList("monster")) {
        // Lays the monsters out in diagonal rows of five around tile 6,6. The first has across -2
        // and down -2 and stands at 2,6; the eighth has 0 and 0 and stands at 6,6. The remainder
        // is taken before count++ moves on.
        const int across = count % 5 - 2;
        const int down = count++ / 5 * 2 - 2;
        const auto monster = post(6 + down + across, 6 + down - across, row.id());
        EXPECT_FALSE(monster->autoSkills.empty()) << row.id();
        EXPECT_GT(monster->getHpMax(), 0) << row.id();
    }
    lookAt(*map, 6, 6);
    frames(5);
    shot("monsters");
}

}

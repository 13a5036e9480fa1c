// The defence battle on the woodland stage: waves, the count of monsters left, life lost at the target.
#include "driver/clip_fixture.h"
#include "model/attr/combat_attr.h"
#include "runtime/csv_parser.h"
#include "runtime/notify.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_td.h"
#include "world/map/map_event_manager.h"
#include "world/unit/monster.h"

namespace {

constexpr int kWoodStage = 1;
constexpr int kToadRow = 5;
constexpr int kBoneGuardBlock = 1;

// Sets up the stage anew for each test but does not start it, so that a test can first change the
// waves or the life. Stop and count notices are collected from the scene into the two fields at
// the end.
class TdBattle : public ClipFixture {
protected:
    void SetUp() override {
        // The base goes first, as the map and the listeners need its scene. The stage is prepared
        // on the loaded map.
        ClipFixture::SetUp();
        CombatAttr::init();
        loadMap("td_wood");
        Map::walkOnVislble = false;
        WarMachine::prepareTD(kWoodStage);
        notify::safeRegister(scene().get(), WarMachine::kTdMonsterLeft, [this] { ++leftTold; });
        notify::safeRegister(scene().get(), WarMachine::kTdStop, [this](bool isWin) { stops.push_back(isWin); });
    }

    void TearDown() override {
        // The battle's state is static and would reach the next test; it is cleared while the
        // fixture still stands.
        WarMachine::clear();
        WarMachine::clearOnScene();
        ClipFixture::TearDown();
    }

    // A reference, so that tests can edit the prepared stage in place. It may be used only after
    // prepareTD, since the pointer is not checked.
    static WarMachine::TdData& data() { return *WarMachine::getTdData(); }

    /// Runs the map clock until the battle has reached that frame.
    void untilFrame(int frame) {
        // The guard ends the loop if the battle's frames stop advancing: for frame 40 it allows
        // 460 map frames. A failed assertion leaves only this helper, not the test that called it.
        // A frame already passed fails too, as the clock cannot go back.
        for (int guard = 0; WarMachine::on() && WarMachine::frame() < frame && guard < 10 * frame + 60; ++guard) {
            frames();
        }
        ASSERT_EQ(WarMachine::frame(), frame);
    }

    static WarMachine::Units waveMonsters() {
        WarMachine::Units found;
        for (const Ref<CombatUnit>& unit : WarMachine::getUnitsByCamp(WarMachine::kEnemyCamp)) {
            // Fixed monsters share the camp but carry no wave data. The cast expects every unit in
            // this camp to be a Monster. The list is a new one, so callers can kill its members
            // while they walk through it.
            if (unit.as<Monster>()->waveData) found.push_back(unit);
        }
        return found;
    }

    /// Made as the stage screen makes them, before the battle, and added to their camp when it starts.
    Ref<Monster> fixedUnit(const char* sheet, int rowID, const char* eventTag, bool isBlock) {
        const Row row = CsvParser::getCsvData(sheet, rowID);
        const auto monster = make<Monster>();
        monster->setInfo({.base_id = row.integer("monster_id"), .level = 3});
        monster->setTDFixed(row);
        monster->isTDBlock = isBlock;
        const MapPoint at =
            map->tileToMap(MapEventManager::getEventCenterTile(MapEventManager::getEventByTagOne(eventTag)));
        monster->display(map, at.x, at.y);
        return monster;
    }

    int leftTold = 0;
    std::vector<bool> stops;
};

TEST_F(TdBattle, TheStageCountsTheMonstersOfAllItsWaves) {
    const Row stage = CsvParser::getCsvData("td_stage", kWoodStage);
    EXPECT_EQ(data().life, stage.number("life"));
    ASSERT_EQ(data().waveArr.size(), 3U);
    EXPECT_EQ(data().waveArr[1].id, 102);
    // The sum is 6 + 5 + 6 = 17, and it is known before the battle starts.
    EXPECT_EQ(data().monsterLeft, (4 + 2) + (3 + 2) + (3 + 2 + 1));
}

TEST_F(TdBattle, WavesStartInColumnOrderOnceTheirTimeHasComeEvenAtZeroOrOutOfOrder) {
    data().waveArr[0].time = 0;
    data().waveArr[1].time = 40;
    data().waveArr[2].time = 20;
    WarMachine::startTD(11);
    untilFrame(1);
    // The index counts from 1 and names the next wave to start: 2 after the first, 4 once all
    // three are under way.
    EXPECT_EQ(data().waveIndex, 2) << "a wave at time 0 starts in the first frame";
    EXPECT_EQ(waveMonsters().size(), 1U) << "and sends its first monster at once";
    untilFrame(39);
    EXPECT_EQ(data().waveIndex, 2) << "the third waits for the second, whose time lies later";
    // The third wave was due at 20 but starts only here, in the same frame as the second.
    untilFrame(40);
    EXPECT_EQ(data().waveIndex, 4);
    EXPECT_EQ(data().waveStack.size(), 3U);

    // The first wave's interval is 50: its second monster comes 51 frames after the first.
    untilFrame(51);
    const auto firstWave = [] {
        return std::ranges::count_if(
            waveMonsters(), [](const auto& unit) { return unit.template as<Monster>()->waveData->index == 1; });
    };
    EXPECT_EQ(firstWave(), 1);
    // Sent in frame 1, the first monster is followed in frame 1 + 51 = 52.
    untilFrame(52);
    EXPECT_EQ(firstWave(), 2);
}

TEST_F(TdBattle, OnlyTheDeathOfAWaveMonsterLowersTheMonstersLeft) {
    const auto toad = fixedUnit("td_monster", kToadRow, "td-monster", false);
    const auto guard = fixedUnit("td_block", kBoneGuardBlock, "td-block", true);
    data().waveArr[0].time = 1;
    WarMachine::startTD(11);
    // Both fixed units join after the start and die within the battle, so only their lack of wave
    // data keeps them out of the count.
    WarMachine::addUnit(toad, WarMachine::kEnemyCamp);
    WarMachine::addUnit(guard, WarMachine::kOwnCamp);
    untilFrame(1);
    const int before = data().monsterLeft;

    toad->die();
    guard->die();
    EXPECT_EQ(data().monsterLeft, before);
    EXPECT_EQ(leftTold, 0);

    waveMonsters().at(0)->die();
    EXPECT_EQ(data().monsterLeft, before - 1);
    EXPECT_EQ(leftTold, 1);
}

TEST_F(TdBattle, AMonsterOnATargetTileDiesAndCostsLifeAndTheLastLifeLosesTheStage) {
    data().waveArr[0].time = 1;
    data().life = 1;
    WarMachine::startTD(11);
    untilFrame(1);
    const int before = data().monsterLeft;
    const auto monster = waveMonsters().at(0).as<Monster>();
    const MapPoint target = map->tileToMap(monster->tdInfo->targetTile);
    monster->x = target.x;
    monster->y = target.y;
    // Writing x and y alone does not move the unit to another tile; this call works the tile out
    // again and so triggers the arrival. Everything checked below follows from it without another
    // frame.
    monster->retile();

    EXPECT_TRUE(monster->isDead());
    EXPECT_EQ(data().monsterLeft, before - 1);
    EXPECT_EQ(data().life, 1 - monster->tdmCSV.number("life_dmg"));
    // One stop, told as a defeat. The later call with true must not turn it into a win.
    EXPECT_EQ(stops, std::vector{false});
    EXPECT_FALSE(WarMachine::on());
    EXPECT_EQ(WarMachine::frame(), 0);
    WarMachine::stopTD(true);
    EXPECT_EQ(stops.size(), 1U) << "a second stop does nothing";
}

TEST_F(TdBattle, TheStageIsWonOnlyOnceEveryWaveHasComeAndCampTwoIsEmpty) {
    const auto toad = fixedUnit("td_monster", kToadRow, "td-monster", false);
    // A single wave of six monsters, sent in frames 1, 52, 103, 154, 205 and 256. Each is killed
    // in the frame it appears, before it can reach a target.
    data().waveArr = {{.id = 101, .enter = 1, .time = 1}};
    WarMachine::startTD(11);
    WarMachine::addUnit(toad, WarMachine::kEnemyCamp);
    for (int sent = 0; sent < 6; ++sent) {
        untilFrame(1 + sent * 51);
        for (const Ref<CombatUnit>& unit : waveMonsters()) unit->die();
    }
    frames(2);
    EXPECT_TRUE(stops.empty()) << "the fixed toad still stands";
    toad->die();
    frames(2);
    EXPECT_EQ(stops, std::vector{true});
}

}

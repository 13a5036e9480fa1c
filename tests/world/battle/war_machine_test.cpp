/*
 * Drives the battle clock and checks whose turn it is, how a battle ends, which state each kind of
 * reset keeps, and where loot goes. Most tests call the clock's update directly through a helper,
 * which leaves the map's own frames out; those with flying items or real fighting run whole frames
 * instead. WarMachine is static, so its flags and counters last until one of its clear calls drops
 * them.
 */
#include "driver/sparring_fixture.h"
#include "model/drop/reward_info.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "world/battle/war_machine.h"
#include "world/battle/war_testing.h"
#include "world/clip/drop_item.h"
#include "world/map/map_switch.h"

namespace {

class WarMachineTest : public SparringFixture {
protected:
    /// One that notes its name in `thinkers` at each of its turns, and does nothing with them.
    Ref<Sparrer> thinker(char name, Ref<Sparrer> unit) {
        unit->trapOnly = true;
        // Turns are told apart from plain updates by the flag; without the check a name would be
        // noted at each update.
        unit->onUpdate = [this, name](bool think) {
            if (think) thinkers += name;
        };
        return unit;
    }

    static void step(int count) { WarMachine::update({.passed = static_cast<double>(count), .sharp = count}); }

    void start() {
        // The results are appended, not assigned, so a battle that ended twice would show as two
        // words and fail the comparison.
        WarMachine::start({.onBattleWin = [this] { outcome += "won"; }, .onBattleLose = [this] { outcome += "lost"; }});
    }

    std::string thinkers;
    std::string outcome;
};

TEST_F(WarMachineTest, EachUnitTakesOneDrawAndJoinsOnce) {
    const auto first = ally(1, 1);
    WarMachine::addUnit(first, WarMachine::kOwnCamp);
    const auto pet = Sparrer::join(WarMachine::kOwnCamp, 2, 2, {.type = UnitType::kPet});
    // A generator with the battle's seed repeats its draws in order. Had the second addUnit taken
    // a draw as well, the pet's number would no longer match.
    Random expected(WarMachine::seed());
    EXPECT_EQ(first->warSeed, expected.getInt(1, 65535));
    EXPECT_EQ(pet->warSeed, expected.getInt(1, 65535));
    EXPECT_EQ(WarMachine::getUnits().size(), 2U);
    // The pet is among the units but not in its camp's list, hence 2 and 1.
    EXPECT_EQ(WarMachine::getUnitsByCamp(WarMachine::kOwnCamp).size(), 1U);
}

TEST_F(WarMachineTest, TheTurnToThinkPassesOverTheDeadAndPausesForTheFrozen) {
    const auto a = thinker('a', ally(1, 1));
    thinker('b', ally(2, 1));
    const auto c = thinker('c', enemy(8, 8));
    const auto d = thinker('d', enemy(9, 8));
    start();
    step(1);
    a->die();
    step(6);
    // One unit thinks per frame: a in the first, then b, c, d twice in the next six. The dead unit
    // keeps its place in the numbering, so the last one still has index 3.
    EXPECT_EQ(thinkers, "abcdbcd");
    EXPECT_EQ(d->battleData.allIndex, 3);

    WarMachine::addToFreezeArray(c);
    step(24);
    thinkers.clear();
    step(4);
    EXPECT_EQ(thinkers, "cbcd");
}

TEST_F(WarMachineTest, WhenBothSidesFallTogetherTheBattleIsLost) {
    const auto hero = ally(1, 1);
    const auto foe = enemy(8, 8);
    start();
    step(3);
    // Setting hp directly skips die(), so the battle has to notice both defeats by itself in its
    // next update.
    hero->battleData.hp = foe->battleData.hp = 0;
    step(5);
    EXPECT_EQ(outcome, "lost");
    // Three frames and the one that found the defeat make 4. The rest of the step adds nothing,
    // and the running count is already back at 0.
    EXPECT_EQ(WarMachine::preFrame(), 4);
    EXPECT_EQ(WarMachine::frame(), 0);
    EXPECT_FALSE(WarMachine::on());
}

TEST_F(WarMachineTest, ReadyLeavesTheFlagsARetryFreezesTheFramesAndClearForgetsThem) {
    ally(1, 1);
    enemy(8, 8);
    start();
    step(2);
    WarMachine::testing::set({.locked = true});
    // Only the units go here; the flags and the frame count stay as they were.
    WarMachine::ready(9);
    EXPECT_TRUE(WarMachine::on() && WarMachine::mapLocked() && WarMachine::event_on() && WarMachine::locked());
    EXPECT_EQ(WarMachine::frame(), 2);
    EXPECT_TRUE(WarMachine::getUnits().empty());

    WarMachine::clearOnRetry();
    EXPECT_TRUE(WarMachine::isRetry());
    EXPECT_FALSE(WarMachine::mapLocked() || WarMachine::event_on());
    step(3);
    EXPECT_EQ(WarMachine::frame(), 2);

    WarMachine::clear();
    EXPECT_FALSE(WarMachine::on() || WarMachine::locked() || WarMachine::isRetry());
    EXPECT_EQ(WarMachine::frame(), 0);
    EXPECT_FALSE(WarMachine::createParams());
    EXPECT_TRUE(WarMachine::getAreaTileMap()) << "the area stays until the scene goes";
    WarMachine::clearOnScene();
    EXPECT_FALSE(WarMachine::getAreaTileMap());
}

TEST_F(WarMachineTest, ASurvivalIsWonAtItsFrameWhoeverIsLeft) {
    ally(1, 1);
    enemy(8, 8);
    start();
    // The enemy is alive to the end, so the win can come only from the frame count: 19 of 20
    // leaves 1.
    WarMachine::testing::set({.winType = WarMachine::WinType::kSurvive, .winParam = 20});
    step(19);
    EXPECT_EQ(WarMachine::getTimeLeft(), 1);
    EXPECT_EQ(outcome, "");
    step(1);
    EXPECT_EQ(outcome, "won");
}

TEST_F(WarMachineTest, AStoryMaySpareOneDefeat) {
    int storyGoesOn = 0;
    notify::safeRegister(map.get(), WarMachine::kBattleOverDrama, [&] { ++storyGoesOn; });
    WarMachine::setNextNoLose(true);
    // The first defeat uses up the exemption and tells the story to go on; the second locks the
    // battle as usual.
    WarMachine::showBattleLose();
    EXPECT_FALSE(WarMachine::locked());
    WarMachine::showBattleLose();
    EXPECT_TRUE(WarMachine::locked());
    EXPECT_EQ(storyGoesOn, 1);
}

TEST_F(WarMachineTest, LootLandsOnEverFartherTiles) {
    TileList landed;
    while (const Ref<Tile> next = WarMachine::getDropTile(tile(5, 5))) landed.push_back(next);
    EXPECT_EQ(tagsOf({landed.begin(), landed.begin() + 3}), "5_5 5_4 5_6");
    EXPECT_EQ(TileSet(landed).size(), landed.size());
    EXPECT_FALSE(TileSet(landed).contains(tile(9, 8)));
}

TEST_F(WarMachineTest, AFlyOutThatItsSceneCutsShortDoesNotHoldUpTheNext) {
    constexpr int kGold = 100100;
    const auto flyThree = [this] {
        std::vector<Ref<DropItem>> items;
        for (int i = 0; i < 3; ++i) {
            const auto item = items.emplace_back(make<DropItem>());
            item->setDrop({DropType::ITEM, ItemCount{kGold, 1}});
            item->display(map, 500, 500);
            WarMachine::addDropItem(item);
        }
        // Items come back last in, first out, and a further request yields null.
        for (; !items.empty(); items.pop_back())
            EXPECT_EQ(WarMachine::removeDropItem(DropType::ITEM, kGold), items.back());
        EXPECT_FALSE(WarMachine::removeDropItem(DropType::ITEM, kGold));
    };
    flyThree();
    frames(2);
    // Cuts the flight off midway. Anything still counted from it would keep the second flight from
    // completing; the three new items together must give one completion.
    Looper::clear();
    openField();

    int completions = 0;
    notify::safeRegister(map.get(), WarMachine::kDropComplete, [&] { ++completions; });
    flyThree();
    wait(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(WarMachineTest, AnUndrawnBattleShowsNoHitsAndEndsAsADrawnOne) {
    struct Course {
        std::vector<double> lost;
        int picturesOfHits = 0; ///< effects on the fighters and words over them, summed over the frames
    };
    const auto fight = [this] {
        openField();
        const AttrSet tough{{"hp", 1e5}, {"atk", 30}, {"critical", 50}};
        // Braced initialisers are evaluated from left to right, so the fighters join in the same
        // order in both fights. The checks on losses below index into this order.
        const std::vector fighters{
            ally(4, 5, {.attrs = tough, .skills = {10001, 11001}}), ally(2, 5, {.attrs = tough, .skills = {10002}}),
            enemy(6, 5, {.attrs = tough, .skills = {10001}}), enemy(8, 6, {.attrs = tough, .skills = {10002}})};
        start();
        Course course;
        for (int frame = 0; frame < 600; ++frame) {
            frames(1);
            course.picturesOfHits += map->hudHighLayer->getChildCount();
            for (const auto& unit : fighters) course.picturesOfHits += static_cast<int>(unit->effects.size());
        }
        for (const auto& unit : fighters) course.lost.push_back(lostBy(unit));
        return course;
    };
    const Course drawn = fight();
    // Has to come after the drawn fight and holds for the rest of the test. The losses are
    // compared exactly, so drawing must not influence the course of the fight.
    const MapSwitch undrawn(Map::isDrawn, false);
    const Course undrawnCourse = fight();
    EXPECT_GT(drawn.picturesOfHits, 0);
    EXPECT_EQ(undrawnCourse.picturesOfHits, 0);
    // The archers' arrows and the swordsmen's blows land on the swordsmen.
    EXPECT_GT(drawn.lost[0], 0);
    EXPECT_GT(drawn.lost[2], 0);
    EXPECT_EQ(undrawnCourse.lost, drawn.lost);
}

}

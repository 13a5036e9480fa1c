/*
 * Checks how a skill row turns into tiles, targets, hits, power and cooldowns. The tests place
 * fighters on a grid, build a row from defaults plus a few changed cells, and then either put a
 * question to SkillManager or cast and read the damage. Whatever spreads, chains or knocks needs a
 * started WarMachine and some frames to run. The battle area is static state, so a change to it
 * reaches each later question.
 */
#include "base/zlib.h"
#include "driver/sparring_fixture.h"
#include "runtime/notify.h"
#include "world/battle/modao.h"
#include "world/battle/skill_manager.h"

namespace {

using namespace SkillManager;

class SkillTest : public SparringFixture {
protected:
    /// A sure hit for 30 on one enemy, at any range.
    static Row skill(const NamedCells& changes) {
        return Row::of({{"id", 1},
                        {"type", 2},
                        {"range", -1},
                        {"select_type", 1},
                        {"affect_type", 1},
                        {"must_hit", 1},
                        {"atk_multi", 1}})
            .with(changes);
    }

    MapPoint at(int column, int row) const { return map->tileToMap(column, row); }

    static void release(const Ref<Sparrer>& caster, const NamedCells& changes, const SkillTarget& target) {
        caster->castDo(skill(changes), {.target = target});
    }
};

TEST_F(SkillTest, ShapesCoverTheirTiles) {
    const auto caster = ally(5, 5);
    // Shape 2 counts steps along rows and columns together: size 2 gives 1 + 4 + 8 = 13 tiles, and
    // in the corner at 0,0 the map's edge leaves 3 + 2 + 1 = 6. Shape 3 is a full square, while
    // shape 7 at size 2 lacks the four corners: 25 - 4 = 21.
    const struct {
        int shape;
        Cell size;
        TilePos aim;
        std::size_t count;
    } cases[] = {{0, 1, {5, 5}, 0},       {1, 0, {5, 5}, 1},     {2, 1.5, {5, 5}, 5},   {2, 2, {5, 5}, 13},
                 {2, 2, {0, 0}, 6},       {3, 1, {5, 5}, 9},     {7, 1, {5, 5}, 9},     {7, 2, {5, 5}, 21},
                 {4, "3,92", {5, 8}, 10}, {5, "3,1", {7, 5}, 4}, {5, "2,3", {5, 1}, 9}, {6, 0, {5, 5}, kSide * kSide}};
    for (const auto& c : cases) {
        const Row row = skill({{"affect_type", c.shape}, {"affect_range", c.size}});
        EXPECT_EQ(getAffectTiles(*caster, row, tile(c.aim.x, c.aim.y)).tiles.size(), c.count)
            << c.shape << " " << c.size.text();
    }

    const Row diamond = skill({{"affect_type", 2}, {"affect_range", 1}});
    // A caster of size 2 widens the diamond: its own 4 tiles and the 8 along their sides make 12.
    const TileList wide = getAffectTiles(*ally(1, 1, {.size = 2}), diamond, tile(5, 5)).tiles;
    EXPECT_EQ(wide.size(), 12U);
    EXPECT_TRUE(std::ranges::is_sorted(wide, {}, [](const Ref<Tile>& each) { return each->sortTag; }));
    EXPECT_EQ(tagsOf(getAffectTiles(*caster, skill({{"affect_type", 3}, {"affect_range", 1}}), tile(0, 0)).tiles),
              "0_0 0_1 1_0 1_1");
    WarMachine::clean();
    EXPECT_TRUE(getAffectTiles(*caster, diamond, tile(5, 5)).tiles.empty());
}

TEST_F(SkillTest, EachRuleChoosesItsUnit) {
    const auto caster = ally(5, 5);
    const auto first = enemy(5, 7);
    // Both this one and the first enemy stand two tiles from the caster, so a rule that goes by
    // distance has a tie to settle.
    const auto asNear = enemy(7, 5, {.attrs = {{"hp", 100}}});
    const auto far = enemy(9, 9);
    far->battleData.hp = 200;
    const auto chosen = [&](int rule, int range = -1, const UnitIds& except = {}) {
        return findAutoSkillTarget(*caster, skill({{"select_auto", rule}, {"range", range}}), {}, except).target.unit();
    };
    const std::pair<int, Ref<Sparrer>> cases[] = {{0, first}, {1, first},   {2, far},    {4, far}, {5, first},
                                                  {6, first}, {14, asNear}, {15, first}, {7, far}, {13, nullptr}};
    for (const auto& [rule, unit] : cases) EXPECT_EQ(chosen(rule), unit) << rule;
    // The enemy at 9,9 lies outside range 3, so rule 2 settles for another. A battle target that
    // is passed in is not replaced that way: out of range, it leaves the result not ready.
    EXPECT_EQ(chosen(2, 3), first);
    EXPECT_EQ(chosen(1, -1, {first->id}), asNear);
    EXPECT_FALSE(findAutoSkillTarget(*caster, skill({{"range", 3}}), far).ready);

    // The flag puts a unit behind the others without ruling it out: once all three carry it, the
    // first is chosen again.
    first->summonNoTarget = asNear->summonNoTarget = true;
    EXPECT_EQ(chosen(1), far);
    far->summonNoTarget = true;
    EXPECT_EQ(chosen(1), first);
}

TEST_F(SkillTest, AreasAimWhereTheyDoMost) {
    const auto caster = ally(5, 5);
    const auto hurt = ally(4, 5);
    const auto lone = enemy(5, 4);
    enemy(7, 7);
    enemy(9, 7);
    // The cells are taken by value because the rule is appended to them; two of the sets below are
    // passed twice.
    const auto aim = [&](NamedCells cells, const Ref<CombatUnit>& battleTarget = {}) {
        cells.emplace_back("select_auto", 10);
        return findAutoSkillTarget(*caster, skill(cells), battleTarget);
    };
    // Nobody stands on 8,7, but a diamond of one step there strikes both 7,7 and 9,7, while one
    // centred on either enemy would strike only that one.
    EXPECT_EQ(aim({{"select_type", 2}, {"affect_type", 2}, {"affect_range", 1}}).target.position(), at(8, 7));
    enemy(9, 6);
    EXPECT_EQ(aim({{"select_type", 3}, {"affect_type", 4}, {"affect_range", "5,60"}}).target.position(), at(7, 6));

    const NamedCells heal{{"friend", 1}, {"is_heal", 1}};
    EXPECT_FALSE(aim(heal).ready);
    hurt->battleData.hp = 999;
    EXPECT_EQ(aim(heal).target.unit(), hurt);

    const NamedCells around{{"select_type", 0}, {"affect_type", 3}, {"affect_range", 1}};
    // The lone enemy is inside the square around the caster, yet the skill is ready only when that
    // enemy is passed as battle target.
    EXPECT_FALSE(aim(around).ready);
    EXPECT_TRUE(aim(around, lone).ready);
}

TEST_F(SkillTest, ASpreadingAreaStrikesEachEnemyOnceAndTheNearerFirst) {
    const auto caster = ally(5, 5);
    const auto companion = ally(5, 6);
    const auto near = enemy(6, 5);
    const auto far = enemy(9, 5, {.size = 2});
    WarMachine::start();
    release(caster, {{"select_type", 0}, {"affect_type", 2}, {"affect_range", 5}, {"affect_speed", 24}}, caster);
    // The neighbour is struck within the cast itself, the enemy four tiles off only as the area
    // spreads. That one covers several tiles, so a loss of exactly 30 shows that it is not struck
    // once for each tile.
    EXPECT_EQ(lostBy(near), 30);
    EXPECT_EQ(lostBy(far), 0);
    frames(40);
    EXPECT_EQ(lostBy(near), 30);
    EXPECT_EQ(lostBy(far), 30);
    EXPECT_EQ(lostBy(companion), 0);
}

TEST_F(SkillTest, ALineToTheFirstHitStopsThere) {
    const auto caster = ally(2, 5);
    const auto near = enemy(4, 5);
    const auto far = enemy(6, 5);
    for (const auto& unit : {caster, near, far}) unit->trapOnly = true;
    WarMachine::start();
    release(caster, {{"select_type", 3}, {"affect_type", 8}, {"affect_range", "6,1"}, {"affect_speed", 24}}, far);
    frames(40);
    EXPECT_EQ(lostBy(near), 30);
    EXPECT_EQ(lostBy(far), 0);
}

TEST_F(SkillTest, KnocksStopAtTheEdgeAndPullToADistance) {
    const auto caster = ally(5, 5);
    const auto pushed = enemy(8, 5);
    const auto pulled = enemy(5, 9);
    TileList area = WarMachine::getAreaTileMap()->tiles();
    // A tile is 96 units wide, so a knock of 200 would carry the unit from column 8 to column 10.
    // With that tile taken out of the area it has to stop in column 9.
    std::erase(area, tile(10, 5));
    WarMachine::setAreaTileMap(area);
    for (const auto& unit : {caster, pushed, pulled}) unit->trapOnly = true;
    WarMachine::start();
    release(caster, {{"knock", 200}}, pushed);
    // The 96 is the distance left at the end, one tile, and not the distance travelled: the unit
    // goes from 5,9 to 5,6.
    release(caster, {{"knock_to", "96,20"}}, pulled);
    frames(30);
    EXPECT_EQ(pushed->tile, tile(9, 5));
    EXPECT_EQ(pulled->tile, tile(5, 6));
}

TEST_F(SkillTest, AChainGoesOnFromTheStruckUnitToOthers) {
    const auto caster = ally(1, 5);
    const auto struck = enemy(6, 5);
    const auto second = enemy(7, 5);
    const auto third = enemy(8, 6);
    // One tile from the caster but five from the struck unit: it would be hit if the chain
    // searched around the caster.
    const auto besideCaster = enemy(1, 6);
    for (const auto& unit : {caster, struck, second, third, besideCaster}) unit->trapOnly = true;
    WarMachine::start();
    std::vector<Ref<CombatUnit>> hit;
    notify::safeRegister(map.get(), kSkillHit, [&](const SkillHit& each) { hit.push_back(each.unit); });
    release(caster, {{"trigger_skill", 10104}, {"multiple", "3,5"}}, struck);
    frames(60);
    EXPECT_EQ(hit, (std::vector<Ref<CombatUnit>>{struck, second, third}));
    EXPECT_EQ(lostBy(third), 30);
}

TEST_F(SkillTest, PowerCountsFramesOrEvents) {
    const auto caster = ally(5, 5);
    SkillPack timed(skill({{"power_type", 1}, {"power_value", 600}}));
    resetPower(*caster, timed, 100);
    EXPECT_FALSE(checkPower(timed, 699));
    EXPECT_TRUE(checkPower(timed, 700));

    SkillPack counted(skill({{"power_type", 2}, {"power_value", 3}, {"power_init", 2}}));
    // Passing true starts the count at power_init, so 2 + 1 attack reaches the 3 required. Hits
    // taken do not count for this power type.
    resetPower(*caster, counted, 0, true);
    addPowerTimes(counted, PowerType::kHitsTaken);
    EXPECT_FALSE(checkPower(counted, 0));
    addPowerTimes(counted, PowerType::kAttacks);
    EXPECT_TRUE(checkPower(counted, 0));
    resetPower(*caster, counted, 0);
    EXPECT_FALSE(checkPower(counted, 0));
}

TEST_F(SkillTest, BuffsMultiplyTheRepeatsOfACopyOfTheRow) {
    const std::string buffs = "id,trigger_timing,trigger_value_1,buff_stack_max\n1,6,2,1\n2,6,2,1\n";
    provideFile("res/data/buff.csv", Zlib::compress(buffs, Zlib::Framing::Wrapped));
    const auto caster = ally(5, 5);
    for (const int doubling : {1, 2}) caster->addBuff(doubling, {.force = true});
    const SkillPack attack(skill({{"type", 1}, {"multiple", "1~2,10"}}));
    // Each of the two buffs doubles the repeats: 1~2 becomes 2~4, then 4~8. The pack's own row has
    // to stay as it was, or the next call would multiply the result again.
    EXPECT_EQ(getSkillData(*caster, attack).text("multiple"), "4~8,10");
    EXPECT_EQ(attack.data.text("multiple"), "1~2,10");
}

TEST_F(SkillTest, TheSupportCasterPaysManaExceptForRunes) {
    ally(1, 1);
    const auto target = enemy(5, 5);
    const auto modao = make<Modao>();
    modao->initBattle(3);
    WarMachine::start();
    const auto firestorm = modao->addSkill(31000);
    firestorm->caster = modao->getBattleData(1, 1);
    std::vector<double> cooldowns;
    for (const std::string& event : {std::string(Caster::kSkillCD.name.text()), eventFor(Caster::kSkillCD, 31000).name,
                                     std::string(Modao::kSharedCD.name.text())}) {
        modao->addEventListener(
            event, [&](const TargetEvent& notice) { cooldowns.push_back(notice.payload.as<SkillCD>().cdMax); });
    }

    EXPECT_FALSE(modao->castSkill(firestorm, at(5, 6)));
    EXPECT_EQ(lostBy(target), 0);
    EXPECT_TRUE(modao->castSkill(firestorm, at(5, 6), true));
    EXPECT_GT(lostBy(target), 0);
    // Two calls leave three notices, so the refused cast starts no cooldown. The shared one, 60,
    // is told last.
    EXPECT_EQ(cooldowns, (std::vector<double>{360, 360, 60}));
}

}

/*
 * Builds battles from short texts of cells. A text such as "id=1 range=3" becomes a row, used
 * directly for a unit or a single attack, or written with others into a packed sheet that the game
 * reads in place of its own. SetUp prepares attributes, ground and battle, after which a test
 * recruits or joins units. fight() then moves the battle a frame at a time, and fightUntil() and
 * framesOfHealthChange() are loops around it.
 */
#include "driver/combat_fixture.h"

#include "base/zlib.h"
#include "runtime/csv_parser.h"
#include "runtime/string_util.h"
#include "world/battle/damage_rule.h"
#include "world/battle/war_testing.h"

#include <fmt/ranges.h>

namespace {

// The space at the end matters: callers append further cells directly to this text.
const std::string kPlainAttack =
    "type=1 range=0 select_type=1 affect_type=1 can_dmg=1 must_hit=1 dmg_type=1 atk_multi=1 ";

// Cells are parted at spaces, so a value cannot contain one. Only the first equals sign divides
// name from value, and a piece without one is dropped, such as the empty piece after a trailing
// space.
Row rowOf(const std::string& cells) {
    NamedCells parsed;
    for (const std::string& cell : StringUtil::split(cells, " ")) {
        const auto equals = cell.find('=');
        if (equals != std::string::npos)
            parsed.emplace_back(cell.substr(0, equals), Cell::parse(cell.substr(equals + 1)));
    }
    return Row::of(parsed);
}

}

void Fighter::refreshBattleData() {
    AttrSet base = CombatAttr::defaultData(Row::of({{"hp", 1000}, {"atk", 100}, {"critical", 0}}));
    // The fighter's own attributes are set after the defaults and so win over them: with an own hp
    // of 50 it has 50 hp, and still 100 atk.
    for (const auto& [attr, value] : own_.entries()) base.set(attr, value);
    setBattleData(base);
}

void CombatFixture::SetUp() {
    ClipFixture::SetUp();
    CombatAttr::init();
    CombatAttr::setAttrLevel(1);
    // startBattle() walks the tiles of the map, so the ground must be loaded first.
    loadOpenGround(9);
    startBattle();
}

void CombatFixture::TearDown() {
    // The war machine's state is static and would outlive the fixture, so it is cleared while the
    // map still exists.
    WarMachine::clear();
    ClipFixture::TearDown();
}

void CombatFixture::provideRows(const std::string& sheet, const std::string& defaults,
                                const std::vector<std::string>& rows) {
    // Collects each column name once over all rows. Buffs "id=1 a=2" and "id=2 b=3" share the
    // columns id, a, b and the three defaults, and each row gets a cell for every one of them.
    std::vector<std::string> columns{"id"};
    std::vector<Row> parsed;
    for (const std::string& row : rows) {
        for (const std::string& column : parsed.emplace_back(rowOf(defaults + row)).columns()) {
            if (std::ranges::count(columns, column) == 0) columns.push_back(column);
        }
    }
    std::string text = fmt::format("{}\n", fmt::join(columns, ","));
    for (const Row& row : parsed) {
        std::vector<std::string> cells;
        for (const std::string& column : columns) {
            // A comma parts the cells of the file, so one inside a value is escaped: "1,2" is
            // written as "1&comma;2".
            cells.push_back(fmt::format("{}", fmt::join(StringUtil::split(row.text(column), ","), "&comma;")));
        }
        text += fmt::format("{}\n", fmt::join(cells, ","));
    }
    provideFile("res/data/" + sheet + ".csv", Zlib::compress(text, Zlib::Framing::Wrapped));
    // Without this a sheet that was already read would stay in use in place of the new one.
    CsvParser::clearCache();
}

void CombatFixture::provideSkills(const std::vector<std::string>& rows) {
    provideRows("skill", kPlainAttack, rows);
}

void CombatFixture::provideBuffs(const std::vector<std::string>& rows) {
    provideRows("buff", "can_dmg=1 must_hit=1 dmg_type=4 ", rows);
}

void CombatFixture::startBattle() {
    TileList area;
    map->forEachTile([&](Tile& inArea) { area.push_back(refOf(&inArea)); });
    map->battle().markOnForTest(true);
    WarMachine::ready(7);
    WarMachine::setAreaTileMap(area);
    WarMachine::testing::set({.on = true});
}

Ref<Fighter> CombatFixture::recruit(int column, int row, const Recruit& how) {
    const auto unit = make<Fighter>(how.type, how.attrs);
    unit->alwaysActive = true;
    unit->setData(rowOf("model=rat speed=8 " + how.cells));
    unit->refreshBattleData();
    // Comes after refreshBattleData(), so that the unit is filled up by its own attributes and not
    // by earlier ones.
    unit->refill();
    for (const int skill : how.skills) unit->addSkill(skill);
    const MapPoint point = map->tileToMap(column, row);
    unit->display(map, point.x, point.y);
    return unit;
}

Ref<Fighter> CombatFixture::join(int camp, int column, int row, const Recruit& how) {
    const auto unit = recruit(column, row, how);
    WarMachine::addUnit(unit, camp);
    return unit;
}

void CombatFixture::fight(int frameCount) {
    for (int i = 0; i < frameCount; ++i) {
        WarMachine::testing::set({.frame = WarMachine::frame() + 1});
        // The loop runs over a copy of the list, so a unit that leaves or joins during an update
        // does not disturb it.
        for (const auto& unit : WarMachine::Units(WarMachine::getUnits())) unit->battleUpdate(true);
        frames();
    }
}

int CombatFixture::fightUntil(const std::function<bool()>& happened) {
    // The condition is tested before a frame is played, so 0 means that it held already.
    for (int count = 0; count <= 600; ++count, fight()) {
        if (happened()) return count;
    }
    return -1;
}

std::vector<int> CombatFixture::framesOfHealthChange(const Fighter& unit, int frameCount) {
    std::vector<int> changes;
    for (int i = 0; i < frameCount; ++i) {
        const double before = unit.hp();
        fight();
        // Compares health before and after a whole frame, so a loss and an equal gain within one
        // frame go unnoticed.
        if (unit.hp() != before) changes.push_back(WarMachine::getFrame());
    }
    return changes;
}

Ref<const AttackPack> CombatFixture::attackOf(const Ref<Fighter>& attacker, const std::string& skillCells) {
    // The row is built on the spot, so this needs no skill sheet and leaves a provided one alone.
    const Row skill = rowOf("id=1 " + kPlainAttack + skillCells);
    return DamageRule::generateAttackPack(attacker, attacker->attrs, skill, make<SkillPack>(skill));
}

CombatUnit::Damage CombatFixture::hit(const Ref<Fighter>& attacker, const Ref<Fighter>& victim,
                                      const std::string& skillCells) {
    return victim->beDamage(attackOf(attacker, skillCells));
}

/*
 * Makes fighters from numbers given outright and readies a battle for them on the current map,
 * which must be loaded first. A fighter keeps its traits; setUp turns them into unit data, battle
 * data and skills, and refreshBattleData lays them over the defaults anew whenever it is called.
 * Joining places the fighter on its tile and enters it in WarMachine under a camp.
 */
#pragma once

#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/tile.h"
#include "world/unit/combat_unit.h"

/// A fighter whose numbers and skills are given outright, for battles without an account.
class Sparrer : public CombatUnit {
public:
    struct Traits {
        std::string_view type = UnitType::kMonster;
        std::string model = "rat";
        AttrSet attrs = {{"hp", 1000}, {"atk", 30}};
        std::vector<int> skills = {};
        int size = 1;
    };

    explicit Sparrer(Traits traits) : CombatUnit(traits.type), traits_(std::move(traits)) {}

    /// Stands on that tile of the current map, and joins the camp.
    static Ref<Sparrer> join(int camp, int column, int row, Traits traits) {
        const auto unit = make<Sparrer>(std::move(traits));
        const MapPoint point = Map::current->tileToMap(column, row);
        unit->display(Map::current.lock(), point.x, point.y);
        // noEntity is decided in setUp, so that has to have run by now.
        WarMachine::addUnit(unit, camp, "sparrer", unit->noEntity);
        return unit;
    }

    void refreshBattleData() override {
        // The traits are laid over the defaults, so a test that names critical among its
        // attributes replaces this 0.
        AttrSet base = CombatAttr::defaultData(Row::of({{"critical", 0}}), true);
        for (const auto& [attr, value] : traits_.attrs.entries()) base.set(attr, value);
        setBattleData(std::move(base));
    }

    void battleUpdate(bool think) override {
        // The hook goes before the unit's own update, so what a test changes in it already holds
        // for this step.
        onUpdate(think);
        CombatUnit::battleUpdate(think);
    }

    Callback<void(bool think)> onUpdate;

protected:
    void setUp() override {
        CombatUnit::setUp();
        // Only a pet goes without an entity, and what has none does not block its tile.
        noEntity = type == UnitType::kPet;
        isBlock = !noEntity;
        setData(Row::of({{"model", traits_.model}, {"speed", 6}, {"size", traits_.size}, {"class", 1}}));
        refreshBattleData();
        // The maximum is read from the battle data, so the refresh above must come first for the
        // fighter to start at full health.
        battleData.hp = getHpMax();
        for (const int skill : traits_.skills) addSkill(skill);
    }

private:
    Traits traits_;
};

/// Readies a battle on all open ground of the current map.
inline void readyOpenBattle(int seed) {
    TileList area;
    Map::current->forEachTile([&](Tile& tile) {
        // Only tiles whose walk value is 0 belong to the battle's area.
        if (tile.getWalk() == 0) area.push_back(tile.map->getTile(tile.x, tile.y));
    });
    Map::current->battle().markOnForTest(true);
    WarMachine::ready(seed);
    WarMachine::setAreaTileMap(area);
}

/*
 * Gives each test an open field with a battle readied on it, and clears WarMachine again at the
 * end. Fighters join through ally and enemy once the field is open, and a test may open it again
 * with another seed.
 */
#pragma once

#include "driver/clip_fixture.h"
#include "driver/sparrer.h"
#include "model/attr/combat_attr.h"

/// A battle, readied but not started, on open ground that is all in view.
class SparringFixture : public ClipFixture {
protected:
    static constexpr int kSide = 11;

    void SetUp() override {
        ClipFixture::SetUp();
        CombatAttr::init();
        openField();
    }

    void TearDown() override {
        // The battle is cleared before the base fixture takes down what it stands on.
        closeField();
        ClipFixture::TearDown();
    }

    void openField(int seed = 7) {
        closeField();
        loadOpenGround(kSide);
        readyOpenBattle(seed);
    }

    void closeField() {
        WarMachine::clear();
        WarMachine::clearOnScene();
    }

    static Ref<Sparrer> ally(int column, int row, Sparrer::Traits traits = {}) {
        // Replaces any type in the traits, whereas an enemy keeps its own, a monster by default.
        traits.type = UnitType::kHeroCopy;
        return Sparrer::join(WarMachine::kOwnCamp, column, row, std::move(traits));
    }

    static Ref<Sparrer> enemy(int column, int row, Sparrer::Traits traits = {}) {
        return Sparrer::join(WarMachine::kEnemyCamp, column, row, std::move(traits));
    }

    static double lostBy(const Ref<Sparrer>& unit) { return unit->getHpMax() - unit->battleData.hp; }
};

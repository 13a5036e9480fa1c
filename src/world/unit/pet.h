#pragma once

#include "model/pet/pet_ref.h"
#include "world/unit/combat_unit.h"

namespace proto {
struct pet_add_exp;
}

/// A pet beside its camp's heroes, or on a screen. Nobody aims at it, and it counts for neither a win nor a loss.
class Pet : public CombatUnit {
public:
    /// `inArena` takes its attributes from the model of stored teams.
    explicit Pet(const BattleMode& mode = MapBattle::kMode);

    void setInfo(const PetRef& petInfo);
    void onAddExp(const proto::pet_add_exp& gain);

    void setData(const Row& row) override;
    std::string getBattleName() const override;
    int infoLevel() const override;
    std::int64_t infoID() const override;
    void refreshBattleData() override;
    void setBattleData(AttrSet base) override;
    void die(bool isBattleOver = false) override;
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;

    /// It fights for a stored team, with the attributes of that team's pet.
    bool isArena() const { return sideMode().petsFromCopies; }
    PetRef info;
    bool isPet = false; ///< it was made for a battle

protected:
    void setUp() override;

private:
    void addListedSkills();
};

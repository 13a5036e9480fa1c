#pragma once

#include "model/attr/combat_attr.h"

/// A frozen snapshot of a whole team. Its heroes carry their gear, and its pets the ids of theirs.
struct TeamCopy {
    std::vector<HeroRef> hero;
    CombatAttr::Pets pet;
    /// The owner's codex bonus.
    AttrSet manual;
    /// The level of the owner's pet building.
    int petBlv = 1;
};

/// `CombatAttr` for a stored team: nothing of the viewer's own things or of the dust season counts.
namespace CopyAttr {

std::int64_t getScore(const TeamCopy& copy);
std::int64_t getHeroScore(const proto::heroInfo& hero, const TeamCopy& copy);
std::int64_t getPetScore(const proto::petInfo& pet);

/// The copies' own attribute level, which stays until it is set again.
void setAttrLevel(int level);
Row getAttrLevel();

/// Without a row of "attr_level", the conversions use the viewer's.
CombatAttr::HeroAttr getHeroAttr(const proto::heroInfo& hero, const TeamCopy& copy, const Row& levelRow = {});
using CombatAttr::getBodyAttr;
/// Returns the suit rows met.
std::vector<Row> addEquipAttr(const std::vector<proto::equipInfo>& equips, AttrSet& set);
CombatAttr::Cards addCardAttr(const std::vector<proto::cardInfo>& cards, AttrSet& set);
AttrSet getEquipAttr(const proto::equipInfo& piece);

AttrSet getPetTohero(const TeamCopy& copy);
AttrSet getPetAttr(const proto::petInfo& pet);
AttrSet getPetBodyAttr(const proto::petInfo& pet);
using CombatAttr::addPetEquipAttr;
using CombatAttr::addPetPercent;
using CombatAttr::getPetEquipAttr;

}

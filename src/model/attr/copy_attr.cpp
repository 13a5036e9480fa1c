/*
 * Works out attributes and scores for a `TeamCopy` by handing its records to the `CombatAttr`
 * assemblies. Heroes go in detached, with the pet share and codex taken from the copy and the dust
 * parts switched off.
 */
#include "model/attr/copy_attr.h"

#include "model/attr/attr_steps.h"
#include "model/building/info_building.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"

#include <cmath>

namespace CopyAttr {
namespace {

// Separate from the level that `CombatAttr::setAttrLevel` fixes; setting one leaves the other as
// it was.
int attrLevel = 1;

}

std::int64_t getScore(const TeamCopy& copy) {
    std::int64_t heroes = 0;
    for (const HeroRef& hero : copy.hero) heroes += getHeroScore(*hero, copy);
    std::int64_t pets = 0;
    for (const auto& pet : copy.pet) pets += getPetScore(*pet);
    // The ratio applies to the sum of the pets and is floored once: scores of 101 and 102 at 0.5
    // add 101, where flooring each would give 50 + 51 only by chance of rounding.
    const double petRatio = CsvParser::getConfig("pet_ability_ratio").number();
    return heroes + toInteger64(std::floor(pets * petRatio));
}

std::int64_t getHeroScore(const proto::heroInfo& hero, const TeamCopy& copy) {
    return CombatAttr::getUnitScore(getHeroAttr(hero, copy).attrs);
}

std::int64_t getPetScore(const proto::petInfo& pet) {
    return CombatAttr::getUnitScore(getPetAttr(pet));
}

void setAttrLevel(int level) {
    attrLevel = level;
}

Row getAttrLevel() {
    return CsvParser::getCsvData("attr_level", attrLevel);
}

CombatAttr::HeroAttr getHeroAttr(const proto::heroInfo& hero, const TeamCopy& copy, const Row& levelRow) {
    // A named local because the options hold its address, which must stay valid throughout the
    // call.
    const AttrSet share = getPetTohero(copy);
    return CombatAttr::getHeroAttr(CombatAttr::detached(hero),
                                   {.levelRow = levelRow, .petShare = &share, .codex = &copy.manual, .noDust = true});
}

std::vector<Row> addEquipAttr(const std::vector<proto::equipInfo>& equips, AttrSet& set) {
    // The temporary hero carries nothing but these pieces, and `true` leaves out the dust slots.
    return CombatAttr::addEquipAttr({.equips = equips}, set, true).suits;
}

CombatAttr::Cards addCardAttr(const std::vector<proto::cardInfo>& cards, AttrSet& set) {
    return CombatAttr::addCardAttr({.cards = cards}, set);
}

AttrSet getEquipAttr(const proto::equipInfo& piece) {
    return CombatAttr::getEquipAttr(piece, {.noDust = true}).attrs;
}

AttrSet getPetTohero(const TeamCopy& copy) {
    // Without pets there is no share, and the building is not looked up.
    if (copy.pet.empty()) return {};
    const Row building = InfoBuilding::getBuildingData(InfoBuilding::TAG::PET, copy.petBlv).current;
    // Passes this namespace's `getPetAttr`, so the share rests on bodies without the dust season's
    // bonus.
    return CombatAttr::petShare(copy.pet, building.number("value4"), getPetAttr);
}

AttrSet getPetAttr(const proto::petInfo& pet) {
    return CombatAttr::assemblePet(pet, getPetBodyAttr(pet));
}

AttrSet getPetBodyAttr(const proto::petInfo& pet) {
    return CombatAttr::plainPetBody(pet);
}

}

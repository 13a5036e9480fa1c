/*
 * Computes the attribute set of a pet and the part of it that a team of pets hands to the heroes.
 * A pet is built in a fixed order: the body from level and seeds, the extra of the dust season,
 * the main attributes drawn from the pet's seed, the equipment with its suits, and the flooring at
 * the end. The share runs that whole path for each pet and takes a percentage of the result.
 */
#include "model/attr/attr_steps.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/pet/info_pet.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/random.h"

namespace CombatAttr {
namespace {

using proto::petInfo;

/// The ids of the pieces, by position.
std::vector<int> wornBy(const petInfo& pet) {
    // An empty position leaves no gap, so an index in the result does not tell the position.
    std::vector<int> pieces;
    for (int pos = 1; pos <= GameConfig::max_pet_equip; ++pos) {
        if (const auto piece = InfoPet::getEquipOnPet(pet, pos)) pieces.push_back(*piece);
    }
    return pieces;
}

// A piece with suit 0 belongs to none: pieces of suits 3, 3 and 0 give {3: 2}.
std::map<int, int> countSuits(const petInfo& pet) {
    std::map<int, int> counts;
    for (const int piece : wornBy(pet)) {
        const int suit = CsvParser::getCsvData("pet_equip", piece).integer("suit_id");
        if (suit != 0) ++counts[suit];
    }
    return counts;
}

double shareBonusPercent() {
    if (InfoDungeon::isFixedTeam()) return CsvParser::getConfig("sp_stage_pet_percent").number();
    return InfoBuilding::getBuildingData(InfoBuilding::TAG::PET).current.number("value4");
}

}

AttrSet plainPetBody(const petInfo& pet) {
    const Row numbers = CsvParser::getCsvData("pet_base_num", pet.level);
    AttrSet set =
        grownBody(CsvParser::getCsvData("pet", pet.base_id), numbers, {pet.hp_seed, pet.atk_seed, pet.def_seed});
    set.add(attrColumns(numbers, "attr_", "attr_value_"));
    return set;
}

AttrSet assemblePet(const petInfo& pet, AttrSet body) {
    // Starting from the pet's stored seed makes each call draw the same main attributes. The draw
    // comes before the equipment, so it works on the body alone.
    Random random(pet.seed);
    drawMainAttrs(body, CsvParser::getCsvData("pet_quality", pet.quality), random);
    addPetEquipAttr(pet, body);
    floorValues(body);
    return body;
}

AttrSet petShare(const Pets& pets, double bonusPercent, AttrSet (*attrsOf)(const petInfo&)) {
    AttrSet share;
    for (const auto& pet : pets) {
        // The two percentages add up: a quality of 20 and a bonus of 5 turn an attribute of 200
        // into a share of 50.
        const double percent = CsvParser::getCsvData("pet_quality", pet->quality).number("attr_tohero") + bonusPercent;
        const AttrSet own = attrsOf(*pet);
        for (const std::string_view attr : attrs) share.add(attr, own[attr] * percent / 100);
    }
    // Floored once for the sum, not for each pet: two pets with 42 at 25 percent give 10.5 + 10.5
    // = 21, where flooring each would give 20.
    floorValues(share);
    return share;
}

AttrSet getPetBodyAttr(const petInfo& pet) {
    AttrSet set = plainPetBody(pet);
    if (!InfoDungeon::checkInDust()) return set;
    if (const Row season = CsvParser::findCsvData("dust_base_num", InfoDust::getLevel())) {
        set.add(attrColumns(season, "pet_attr_", "pet_attr_value_"));
    }
    return set;
}

AttrSet getPetAttr(const petInfo& pet) {
    return assemblePet(pet, getPetBodyAttr(pet));
}

void addPetEquipAttr(const petInfo& pet, AttrSet& set) {
    for (const int piece : wornBy(pet)) set.addWherePresent(getPetEquipAttr(piece).attrs);
    for (const auto& [suit, count] : countSuits(pet)) {
        // A suit worn with too few pieces for its lowest level yields an empty row and adds
        // nothing.
        if (const Row level = reachedSuitLevel(suit, count)) set.addWherePresent(attrColumns(level, "attr_", "value_"));
    }
}

PetEquipAttr getPetEquipAttr(int equipId) {
    PetEquipAttr result;
    const Row piece = CsvParser::getCsvData("pet_equip", equipId);
    for (const auto& [attr, value] : attrCells(piece, "attr_", "value_", Until::NoAttribute)) {
        // An attribute named twice by the piece is summed in `attrs` but keeps both entries in
        // `mainAttrs`.
        result.attrs.add(attr, value.number());
        result.mainAttrs.push_back({attr, value.number()});
    }
    result.list = inDisplayOrder(result.attrs);
    return result;
}

int gePetSuitNum(const petInfo& pet, int suitId) {
    // The map is a temporary, so `[]` gives 0 for a suit that is not worn and leaves nothing
    // behind.
    return countSuits(pet)[suitId];
}

AttrSet getPetTohero() {
    return getPetTohero(InfoPet::getTeam());
}

AttrSet getPetTohero(const Pets& pets) {
    return pets.empty() ? AttrSet() : petShare(pets, shareBonusPercent(), getPetAttr);
}

void addPetPercent(const AttrSet& share, AttrSet& set) {
    set.addWherePresent(share);
}

}

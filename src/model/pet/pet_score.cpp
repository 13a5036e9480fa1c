/*
 * Scores pets and their equipment from combat attributes. Between `buffScoreStart` and
 * `buffScoreOver` a pet's score is remembered by its id, so a change to the pet meanwhile does not
 * show. Equipment scores are kept until the program ends.
 */
#include "model/pet/info_pet.h"

#include "model/attr/combat_attr.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"

#include <cmath>
#include <map>

namespace InfoPet {
namespace {

/// The scores worked out since `buffScoreStart`; absent outside the window.
std::optional<std::map<PetId, std::int64_t>> scoreWindow;

template <class Key, class Compute>
std::int64_t remembered(std::map<Key, std::int64_t>& scores, Key key, Compute compute) {
    const auto known = scores.find(key);
    return known != scores.end() ? known->second : scores.emplace(key, compute()).first->second;
}

}

std::int64_t getScore(const petInfo& pet) {
    const auto compute = [&] { return CombatAttr::getUnitScore(CombatAttr::getPetAttr(pet)); };
    return scoreWindow ? remembered(*scoreWindow, *pet.id, compute) : compute();
}

std::int64_t getScoreAll() {
    std::int64_t sum = 0;
    for (int pos = 1; pos <= GameConfig::pet_team_num; ++pos) {
        // An empty position adds nothing.
        if (const PetRef pet = getPetByPos(pos)) sum += getScore(*pet);
    }
    return sum;
}

void buffScoreStart() {
    // A second start drops the scores so far; windows do not nest.
    scoreWindow.emplace();
}

void buffScoreOver() {
    scoreWindow.reset();
}

std::int64_t getEquipScore(int equipID) {
    static std::map<int, std::int64_t> scores;
    return remembered(scores, equipID, [&] {
        double sum = 0;
        for (const auto& [attr, value] : CombatAttr::getPetEquipAttr(equipID).attrs.entries()) {
            sum += value * CsvParser::getCsvData("attr", attr.name()).number("ability_value1");
        }
        // Only the sum is cut: 1.6 and 1.6 give 3, not 2.
        return toInteger64(std::floor(sum));
    });
}

}

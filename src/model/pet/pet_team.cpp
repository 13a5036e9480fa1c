/*
 * Decides which pets make up the team, asks the server to move them between positions, and gathers
 * the passive buffs of those not active. A position is the `pos` stored on a pet, while an index
 * counts from 1 through the current team, so the two can differ. Moves go out as requests and
 * leave the records here untouched. Buffs are read from each pet's talent row, after the team has
 * been cut down to one pet per species.
 */
#include "model/pet/info_pet.h"
#include "runtime/ports/battle_state.h"

#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/pet/pet_ref.h"
#include "model/quick_slots/info_quick_slots.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <map>

namespace InfoPet {
namespace {

using InfoBuilding::TAG::PET;

std::vector<PetRef> petsInSlots() {
    return getAll([](const petInfo& pet) { return pet.pos != 0; });
}

/// What an index counts through: a stage's own pets even where none may fight.
std::vector<PetRef> indexedTeam() {
    return InfoDungeon::isFixedTeam() ? StageUtils::getFixedPet() : getTeam();
}

struct Talent {
    PetRef pet;
    int species = 0;
    Row row;
};

// Gives nothing for an unknown stage, for a passive level of 0, or for one beyond the talents
// listed. Stages that share a `base_id` count as one species.
std::optional<Talent> talentOf(const PetRef& pet) {
    const Row stage = CsvParser::findCsvData("pet", pet->base_id);
    if (!stage || pet->passive_level <= 0) return std::nullopt;
    const std::vector<Row> talents = getPassiveList(stage);
    if (pet->passive_level > std::ssize(talents)) return std::nullopt;
    // Levels count from 1: level 3 takes element 2. This relies on the sheet listing talents by
    // rising level.
    return Talent{pet, stage.integer("base_id"), talents[pet->passive_level - 1]};
}

/// The highest of each species, in the order of the team.
std::vector<Talent> benchTalents(const std::vector<PetRef>& team, int activeIndex) {
    std::vector<Talent> kept;
    for (int index = 1; index <= std::ssize(team); ++index) {
        const std::optional<Talent> talent = talentOf(team[index - 1]);
        // Only the active pet itself is left out; another of its species on the bench still
        // counts.
        if (index == activeIndex || !talent) continue;
        const auto rival = std::ranges::find(kept, talent->species, &Talent::species);
        if (rival == kept.end()) {
            kept.push_back(*talent);
        } else if (talent->pet->passive_level > rival->pet->passive_level) {
            *rival = *talent;
        }
    }
    return kept;
}

}

std::vector<PetRef> getTeam() {
    if (InfoDungeon::inDungeon() && InfoDungeon::getStage().type == InfoDungeon::STAGE_TYPE::UNION_SOLO) return {};
    return InfoDungeon::isFixedTeam() ? StageUtils::getFixedPet() : petsInSlots();
}

PetRef getPetByPos(int pos) {
    const auto holders = getAll([&](const petInfo& pet) { return pet.pos == pos; });
    // When several pets share a position, the first one listed is returned.
    return holders.empty() ? nullptr : holders.front();
}

PetRef getPetByIndex(int index) {
    const std::vector<PetRef> team = indexedTeam();
    return index >= 1 && index <= std::ssize(team) ? team[index - 1] : nullptr;
}

int getPosMax() {
    return InfoBuilding::getBuildingData(PET).current.integer("value3");
}

// Looks for the first level whose `value3` equals `pos` exactly. If none matches, the answer is
// one above the last level listed, which the sheet does not have: levels 1 to 3 with values 1, 1,
// 2 give 3 for position 2 and 4 for position 5.
int getLevelForPos(int pos) {
    int level = 0;
    for (const Row& row : CsvParser::getCsvList("building", {.filters = {{"tag", PET}}})) {
        level = row.integer("level");
        if (row.integer("value3") == pos) return level;
    }
    return level + 1;
}

void setposQueue(std::vector<proto::petMove> queue, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_setpos{.queue = std::move(queue)}, onSuccess, onFailure);
}

void setpos(PetId id, int pos, OnSuccess onSuccess, OnError onFailure) {
    setposQueue({{.id = id, .pos = pos}}, onSuccess, onFailure);
}

// Leaves one pet in each position, the one with the highest score. With scores 50, 80 and 60 in
// one position, 80 replaces 50 as keeper and 50 is queued, then 60 is queued too.
void autoOff() {
    std::map<int, PetRef> keepers;
    std::vector<proto::petMove> queue;
    for (PetRef pet : petsInSlots()) {
        const auto [keeper, isFirst] = keepers.emplace(pet->pos, pet);
        if (isFirst) continue;
        // After the swap `pet` is the weaker of the two, so the next line queues the right one. On
        // equal scores the earlier pet stays.
        if (getScore(*pet) > getScore(*keeper->second)) std::swap(pet, keeper->second);
        queue.push_back({.id = pet->id, .pos = 0});
    }
    if (!queue.empty()) setposQueue(std::move(queue));
}

int getPetIndex() {
    return InfoQuickSlots::getPetIndex();
}

void setPet(int index, OnSuccess onSuccess, OnError onFailure) {
    // When the index is already active or a battle is on, nothing is sent and neither callback
    // runs.
    if (index != getPetIndex() && !ports::isBattleOn()) InfoQuickSlots::setPet(index, onSuccess, onFailure);
}

std::vector<PassiveBuff> getPassiveBuff() {
    return getPassiveBuff(indexedTeam(), getPetIndex());
}

// An index outside the team, such as 0, leaves no pet out as active.
std::vector<PassiveBuff> getPassiveBuff(const std::vector<PetRef>& petCopy, int petCopyIndex) {
    std::vector<PassiveBuff> buffs;
    for (const Talent& talent : benchTalents(petCopy, petCopyIndex)) {
        // One talent row can carry several buffs; each group of its columns becomes a row with
        // `id`, `target` and `time`.
        const auto groups =
            SheetUtil::getColumnList(talent.row, {"buff_", "buff_target_", "buff_time_"}, {"id", "target", "time"});
        for (const Row& buff : groups) {
            buffs.push_back({{buff.id(), buff.integer("target"), buff.number("time")}, talent.pet});
        }
    }
    return buffs;
}

std::vector<Row> getPassiveList(const Row& stage) {
    return CsvParser::getCsvList("pet_passive", {.filters = {{"pet_id", stage["base_id"]}}});
}

}

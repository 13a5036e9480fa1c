/*
 * Keeps the player's pet records in one store that server messages fill and the other functions
 * read. A query replaces the contents, sync pushes merge or remove records, and what the store
 * returns for a push goes out as the change notice. Lookups, filters and sorts then work on
 * whatever the store holds. `init` has to register the listeners before a push can get here.
 */
#include "model/pet/info_pet.h"

#include "base/checked_math.h"
#include "model/building/info_building.h"
#include "model/pet/pet_ref.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"
#include "runtime/ports/screens.h"
#include "runtime/sheet_util.h"

#include <algorithm>
#include <tuple>

namespace InfoPet {
namespace {

RecordStore<petInfo> pets;

bool comesFirst(const petInfo& left, const petInfo& right) {
    // False sorts before true, so pets with a slot come ahead of those in slot 0: slots 2, 0, 1
    // end up as 1, 2, 0. The pets in slot 0 tie on both leading keys and fall through to level,
    // quality and id.
    const auto rank = [](const petInfo& pet) {
        return std::tuple(pet.pos == 0, *pet.pos, Descending(*pet.level), Descending(*pet.quality), *pet.id);
    };
    return rank(left) < rank(right);
}

}

void init() {
    Connection::listen<proto::pet_sync>(sync);
    Connection::listen<proto::pet_sync_remove>(syncRemove);
    Connection::listen<proto::pet_add_exp>(onAddExp);
    Connection::listen<proto::pet_born>(onBorn);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        pets.replace(reply.list);
        onSuccess();
    };
    Connection::request(proto::pet_query{}, load, onFailure);
}

void sync(const proto::pet_sync& push) {
    ManagerInfo::dataChange(InfoPet::kTopic, pets.merge(*push.list));
}

void syncRemove(const proto::pet_sync_remove& push) {
    ManagerInfo::dataChange(InfoPet::kTopic, pets.remove(push.list));
}

void onAddExp(const proto::pet_add_exp& push) {
    notify::dispatch(kAddExp, push);
}

void onBorn(const proto::pet_born& push) {
    // The screen needs the record, so a birth whose pet is not in the store yet opens nothing.
    if (const PetRef born = getPet(push.id)) ports::openNewPetPopUp(born);
}

PetRef getPet(PetId id) {
    return pets.find(id);
}

std::vector<PetRef> getAll(const Filter& filter, const Order& order) {
    std::vector<PetRef> selected = pets.select(filter);
    const Order before = order ? order : Order(comesFirst);
    // Stable, so pets that a caller's order treats as equal keep the order of the selection.
    std::ranges::stable_sort(selected, [&](const PetRef& left, const PetRef& right) { return before(*left, *right); });
    return selected;
}

std::optional<PetId> getBestQualityIDByFunc(const Filter& filter) {
    const std::vector<PetRef> candidates = pets.select(filter);
    // `max` must not be given an empty range. Among pets of equal quality it picks the first.
    if (candidates.empty()) return std::nullopt;
    return *std::ranges::max(candidates, {}, [](const PetRef& pet) { return *pet->quality; })->id;
}

Count count() {
    return {pets.size(), InfoBuilding::getBuildingData(InfoBuilding::TAG::PET).current.integer("value2")};
}

Row getStage(const petInfo& pet) {
    return CsvParser::getCsvData("pet", pet.base_id);
}

Name getNameDefault(const petInfo& pet) {
    // The default comes from the row of the current stage, so it follows `base_id` when the pet
    // evolves.
    return pet.name.empty() ? Name{getStage(pet).text("name"), true} : Name{pet.name, false};
}

std::string getName(const petInfo& pet) {
    return getNameDefault(pet).name;
}

std::vector<int> getFoodList(const petInfo& pet) {
    std::vector<int> foods;
    for (const Cell& food : SheetUtil::getColumnValueList(getStage(pet), "food_id")) foods.push_back(food.integer());
    return foods;
}

}

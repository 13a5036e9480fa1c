/*
 * Works out what growing a pet costs, which pets can be fused into it and what it wears, and sends
 * the requests that change it. Costs start from the pet's stage and quality rows: `evolutionItems`
 * adds up the counts for a range of stages, and both the evolution and the quality-up lists are
 * built on it. The fusion test compares growth through `getAttrRatio`. The requests do not edit
 * the local records; the new ones arrive through the pushes that feed the pet store.
 */
#include "model/pet/info_pet.h"
#include "model/pet/pet_counts.h"

#include "model/achieve/info_first_achieve.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/string_util.h"

#include <algorithm>
#include <map>

namespace InfoPet {
namespace {

using Totals = std::map<int, std::int64_t>;

// Nothing resets it, so a measurement is the difference between two readings.
std::int64_t synthLists = 0;

/// The items of the evolutions from stage `first` up to stage `last`, at the pet's quality.
Totals evolutionItems(const petInfo& pet, int first, int last) {
    const Row quality = CsvParser::getCsvData("pet_quality", pet.quality);
    Totals totals;
    // `last` itself is left out. From 0 to 2, a `star_num` of "5,20" adds 5 and 20, so 25 in all.
    // A stage beyond the list adds 0 but still enters the item in the totals.
    for (int stage = first; stage < last; ++stage) {
        totals[quality.integer("star_item")] += countAtStage(quality["star_num"], stage);
        // The patch item is that of the pet's present stage for every stage in the range; only the
        // count varies with `stage`. Adding instead of assigning keeps the sum right if both
        // columns name the same item.
        totals[getStage(pet).integer("patch_id")] += countAtStage(quality["patch_num"], stage);
    }
    return totals;
}

Totals spentOnEvolutions(const petInfo& pet) {
    // `job_level` is the number of evolutions already made, so a pet at 0 has spent nothing and
    // gets empty totals.
    return evolutionItems(pet, 0, getStage(pet).integer("job_level"));
}

}

std::optional<int> getEquipOnPet(const petInfo& pet, int equipPos) {
    const int worn = pet.equip.get(equipPos);
    // The record stores 0 for a bare slot; it becomes an absent value here, so that callers do not
    // look up an item 0.
    return worn != 0 ? std::optional(worn) : std::nullopt;
}

std::optional<int> getEquipOnPet(PetId id, int equipPos) {
    const PetRef pet = getPet(id);
    return pet ? getEquipOnPet(*pet, equipPos) : std::nullopt;
}

std::vector<int> getEquipListOnPet(const petInfo& pet) {
    std::vector<int> pieces;
    for (int pos = 1; pos <= GameConfig::max_pet_equip; ++pos) {
        // Bare slots are skipped, so an index in the result is not a slot: with pieces in slots 1
        // and 3, the second entry is from slot 3.
        if (const auto worn = getEquipOnPet(pet, pos)) pieces.push_back(*worn);
    }
    return pieces;
}

std::vector<int> getEquipListOnPet(PetId id) {
    const PetRef pet = getPet(id);
    return pet ? getEquipListOnPet(*pet) : std::vector<int>();
}

std::string getEquipClassDesc(int equipID) {
    return CsvParser::getCsvData("pet_equip_class", CsvParser::getCsvData("pet_equip", equipID)["class"]).text("name");
}

std::int64_t countAtStage(const Cell& counts, int jobLevel) {
    const std::vector<std::string> numbers = StringUtil::split(counts.text(), ",");
    // Stages index the list from 0: "5,20" gives 20 at stage 1, and 0 at stage 2 or at -1.
    return jobLevel >= 0 && jobLevel < std::ssize(numbers) ? Cell::parse(numbers[jobLevel]).integer64() : 0;
}

std::vector<ItemCount> getTransferMats(const petInfo& pet) {
    const int stage = getStage(pet).integer("job_level");
    std::vector<ItemCount> cost;
    // A range of one stage, the step from the present stage to the next.
    for (const auto& [itemID, num] : evolutionItems(pet, stage, stage + 1)) cost.push_back({itemID, num});
    return cost;
}

std::vector<ItemCount> getQualityUpMats(const petInfo& pet, const petInfo& newPet) {
    std::vector<ItemCount> cost{{CsvParser::getConfig("pet_quality_up_item").integer(), 1}};
    // Not const, because the lookup below enters a 0 for an item that the old quality did not use;
    // such an item is then charged in full.
    Totals spent = spentOnEvolutions(pet);
    for (const auto& [itemID, num] : spentOnEvolutions(newPet)) {
        // Only increases are charged. An item at 25 before and 40 at the new quality costs 15; one
        // that became cheaper is left out and gives nothing back.
        if (num > spent[itemID]) cost.push_back({itemID, num - spent[itemID]});
    }
    return cost;
}

bool isSynthMaterial(const petInfo& material, const petInfo& pet) {
    if (material.id == pet.id || material.locked == 1 || material.quality != pet.quality) return false;
    // Stages of one species have different ids, so the species are compared by their first stage.
    if (getBaseJob(material.base_id) != getBaseJob(pet.base_id)) return false;

    // Growth is relative to the stage and level, so a copy of the material is put at those of the
    // pet to make the ratios comparable. The stored record stays as it is.
    petInfo atSameStage = material;
    atSameStage.base_id = pet.base_id;
    atSameStage.level = pet.level;
    // One attribute that is strictly better is enough, even if the others are worse; equal growth
    // does not count.
    return std::ranges::any_of(InfoHero::kMainAttributes, [&](std::string_view attr) {
        return getAttrRatio(atSameStage, attr) > getAttrRatio(pet, attr);
    });
}

std::vector<PetRef> getSynthListFor(const petInfo& pet) {
    ++synthLists;
    // Without an order of its own the list takes the default one, so pets in the team are not left
    // out and come first.
    return getAll([&](const petInfo& material) { return isSynthMaterial(material, pet); });
}

std::int64_t synthListCount() {
    return synthLists;
}

void dismiss(PetId id, OnReply<proto::pet_dismiss> onSuccess, OnError onFailure) {
    Connection::request(proto::pet_dismiss{.id = id}, onSuccess, onFailure);
}

void sell(std::vector<PetId> ids, OnReply<proto::pet_sell> onSuccess, OnError onFailure) {
    // The list was taken by value, so it can be moved into the request without touching the
    // caller's.
    Connection::request(proto::pet_sell{.ids = std::move(ids)}, onSuccess, onFailure);
}

void setName(PetId id, const std::string& name, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_set_name{.id = id, .name = name}, onSuccess, onFailure);
}

void lock(PetId id, OnSuccess onSuccess, OnError onFailure) {
    // The request does not say which state is wanted, so sending it twice switches the lock back.
    Connection::request(proto::pet_lock{.pet_id = id}, onSuccess, onFailure);
}

void equipon(int equipID, PetId petID, OnSuccess onSuccess, OnError onFailure) {
    const auto worn = [=] {
        // Runs only after the server has accepted, and ahead of the caller's callback. The changed
        // record has been pushed before the reply, so the store already shows the new piece.
        InfoFirstAchieve::fxxkCheck380(petID);
        onSuccess();
    };
    Connection::request(proto::pet_equip_on{.pet_id = petID, .equip_id = equipID}, worn, onFailure);
}

void equipoff(int equipID, PetId petID, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_equip_off{.pet_id = petID, .equip_id = equipID}, onSuccess, onFailure);
}

void transfer(PetId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_transfer{.id = id}, onSuccess, onFailure);
}

void synth(PetId id, PetId synth_id, OnReply<proto::pet_synth> onSuccess, OnError onFailure) {
    // The two ids are not interchangeable: `synth_id` is the pet that `isSynthMaterial` calls
    // `material`.
    Connection::request(proto::pet_synth{.id = id, .synth_id = synth_id}, onSuccess, onFailure);
}

void exchange(PetId id_1, PetId id_2, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_exchange{.id_1 = id_1, .id_2 = id_2}, onSuccess, onFailure);
}

void qualityUp(PetId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_quality_up{.id = id}, onSuccess, onFailure);
}

void peakUp(PetId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_peak_up{.id = id}, onSuccess, onFailure);
}

void passiveUp(PetId id, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::pet_passive_up{.id = id}, onSuccess, onFailure);
}

}

/*
 * Answers the requests that move, part with, merge and improve an account's pets, and creates pets
 * for other code. The pets live in one list in the account's state; petOf hands out references
 * into it, so adding or removing a pet can invalidate a reference taken earlier. Requests that
 * change a single pet go through onPet, which looks it up, runs the change and sends the result.
 * Dismissing, selling and merging share release, which removes the pet and leaves the granting of
 * its refund to the caller. Levels come from addPetExp and, by another way, from raisePeak.
 */
#include "standin/pet.h"

#include "base/utf8.h"
#include "model/building/building_tag.h"
#include "model/manual/info_manual.h"
#include "model/pet/info_pet.h"
#include "proto/item.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/sheet_util.h"
#include "runtime/string_util.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/manual.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::petInfo;
using Items = std::vector<ItemCount>;

constexpr int kHighestSeed = 65535;
constexpr int kFoodUseType = 11;
enum { kStageCap = 1, kBuildingCap = 2 };

std::vector<petInfo>& petsOf(Account& account) {
    return account.state<proto::petState>().list.edit();
}

Row petBuilding(Account& account) {
    return buildingRow(account, InfoBuilding::TAG::PET);
}

Row qualityOf(const petInfo& pet) {
    return CsvParser::getCsvData("pet_quality", pet.quality);
}

// One row for each level: the exp needed to leave it, what a dismissal gives back for it and its
// part of the exchange price.
Row numbersAt(std::int64_t level) {
    return CsvParser::getCsvData("pet_base_num", level);
}

// Each stage has a row of its own, so base_id changes with the stage; job_level is the number that
// can be compared between species.
int petStageOf(const petInfo& pet) {
    return InfoPet::getStage(pet).integer("job_level");
}

void pushPet(Account& account, const petInfo& pet) {
    account.push(proto::pet_sync{.list = std::vector{pet}});
}

void append(Items& items, const Items& more) {
    items.insert(items.end(), more.begin(), more.end());
}

/// Takes the pet out, and returns what any parting gives back: evolution items and what it wore.
Items release(Account& account, PetId id) {
    // A copy, because the refund is worked out after the pet has been erased from the list.
    const petInfo pet = petOf(account, id);
    require(pet.pos == 0 && pet.locked == 0, "pet_in_use");
    std::erase_if(petsOf(account), [&](const petInfo& other) { return other.id == id; });
    account.push(proto::pet_sync_remove{.list = std::vector{id}});

    const Row quality = qualityOf(pet);
    Items refund{{quality.integer("star_item"), InfoPet::countAtStage(quality["star_recovery"], petStageOf(pet))},
                 {InfoPet::getStage(pet).integer("patch_id"),
                  InfoPet::countAtStage(quality["patch_recovery"], petStageOf(pet))}};
    std::erase_if(refund, [](const ItemCount& item) { return item.num == 0; });
    // Pieces still worn would vanish with the pet, so each goes back as one item.
    for (const int piece : InfoPet::getEquipListOnPet(pet)) refund.push_back({piece, 1});
    return refund;
}

void setPositions(Account& account, const proto::pet_setpos& request, proto::pet_setpos::Reply&) {
    // All moves are written before any slot is cleared. If A in slot 1 and B in slot 2 trade
    // places, both already stand right when the second loop runs and nobody is sent off; if only A
    // moves to slot 2, B is found there and goes to 0.
    for (const auto& move : request.queue) {
        require(move.pos >= 0 && move.pos <= petBuilding(account).integer("value3"), "building_slot_closed");
        petOf(account, move.id).pos = move.pos;
    }
    for (const auto& move : request.queue) {
        for (petInfo& other : petsOf(account)) {
            // Position 0 means not placed and is shared by any number of pets, so it never pushes
            // one out.
            if (move.pos == 0 || other.pos != move.pos || other.id == move.id) continue;
            other.pos = 0;
            pushPet(account, other);
        }
        pushPet(account, petOf(account, move.id));
    }
}

void dismiss(Account& account, const proto::pet_dismiss& request, proto::pet_dismiss::Reply& reply) {
    // Copied before release erases the pet, since its level and talents are still needed below.
    const petInfo pet = petOf(account, request.id);
    Items refund = release(account, pet.id);
    append(refund, itemCounts(numbersAt(pet.level), "fire_pet_item", "item_num"));
    for (const Row& talent : InfoPet::getPassiveList(InfoPet::getStage(pet))) {
        // Refunds the talents already learned: a passive_level of 2 gives back those of levels 1
        // and 2.
        if (talent.integer("level") <= pet.passive_level) append(refund, itemCounts(talent, "fire_item_", "fire_num_"));
    }
    std::erase_if(refund, [](const ItemCount& item) { return item.num == 0; });
    reply.rewards = grant(account, refund);
}

void sellPet(Account& account, const proto::pet_sell& request, proto::pet_sell::Reply& reply) {
    // Only what release returns is given here, without the level and talent refunds of dismiss.
    // The refunds are gathered first and granted together.
    Items refund;
    for (const PetId id : request.ids) append(refund, release(account, id));
    reply.rewards = grant(account, refund);
}

void synth(Account& account, const proto::pet_synth& request, proto::pet_synth::Reply& reply) {
    const petInfo material = petOf(account, request.synth_id);
    require(InfoPet::isSynthMaterial(material, petOf(account, request.id)));
    pay(account, itemCounts(qualityOf(material), "synthetic_item_", "synthetic_item_num_"));

    petInfo& pet = petOf(account, request.id);
    // The stages are swapped in the list itself, because release reads the material from there
    // again. With the material at stage 3 and the pet at stage 1, the pet rises to 3 and the
    // refund is counted at stage 1; changing only the copy would refund stage 3.
    if (petStageOf(material) > petStageOf(pet)) {
        // The lower stage is the one that is given back.
        petOf(account, material.id).base_id = std::exchange(pet.base_id, material.base_id);
    }
    // The level and each growth seed take the better of the two pets, so a merge never lowers
    // them.
    pet.level = std::max(*pet.level, *material.level);
    pet.hp_seed = std::max(*pet.hp_seed, *material.hp_seed);
    pet.atk_seed = std::max(*pet.atk_seed, *material.atk_seed);
    pet.def_seed = std::max(*pet.def_seed, *material.def_seed);
    // Sent before release, whose erase may shift the list and leave this reference naming another
    // pet.
    pushPet(account, pet);
    reply.rewards = grant(account, release(account, material.id));
}

void exchange(Account& account, const proto::pet_exchange& request, proto::pet_exchange::Reply&) {
    petInfo& first = petOf(account, request.id_1);
    petInfo& second = petOf(account, request.id_2);
    // Each pet keeps its species and takes the stage of the other. The row is empty when a species
    // lacks that stage, and the exchange is then refused.
    const Row firstStage = InfoPet::getJobLevelCSV(first.base_id, petStageOf(second));
    const Row secondStage = InfoPet::getJobLevelCSV(second.base_id, petStageOf(first));
    require(first.id != second.id && first.quality == second.quality && firstStage && secondStage);

    // The higher of the two levels sets the level part of the price, so the order in which the
    // pets are named does not matter.
    const int price = numbersAt(std::max(*first.level, *second.level)).integer("exchange_num") +
                      qualityOf(first).integer("exchange_num");
    pay(account, {{configured("pet_exchange_item"), price}});
    first.base_id = firstStage.id();
    second.base_id = secondStage.id();
    std::swap(first.level, second.level);
    std::swap(first.exp, second.exp);
    account.push(proto::pet_sync{.list = std::vector{first, second}});
}

/// The slot in which a piece is worn.
Field<std::int64_t>& slotFor(petInfo& pet, std::int64_t equipID) {
    // The class of the piece is the key, so a pet wears at most one piece of each class.
    return pet.equip[rowOf("pet_equip", equipID).integer("class")];
}

void putOn(Account& account, petInfo& pet, const proto::pet_equip_on& request) {
    auto& slot = slotFor(pet, request.equip_id);
    // The new piece leaves the stock before the old one returns to it, so the piece being put on
    // must be held as a spare.
    pay(account, {{static_cast<int>(request.equip_id), 1}});
    if (slot != 0) grant(account, {{static_cast<int>(slot), 1}});
    slot = request.equip_id;
}

void takeOff(Account& account, petInfo& pet, const proto::pet_equip_off& request) {
    auto& slot = slotFor(pet, request.equip_id);
    // The slot is found by class alone; this refuses a piece that is not the one worn there, and
    // an empty slot.
    require(slot == request.equip_id);
    grant(account, {{static_cast<int>(slot), 1}});
    slot = 0;
}

void renamePet(Account&, petInfo& pet, const proto::pet_set_name& request) {
    const int length = StringUtil::utf8len(*request.name);
    require(Utf8::isValid(*request.name) && length >= GameConfig::pet_name_len_min &&
            length <= GameConfig::pet_name_len_max);
    pet.name = request.name;
}

void switchLock(Account&, petInfo& pet, const proto::pet_lock&) {
    pet.locked = pet.locked == 1 ? 0 : 1;
}

void evolve(Account& account, petInfo& pet, const proto::pet_transfer&) {
    const Row stage = InfoPet::getStage(pet);
    // Stages count from 0, so star_max is their number: with star_max 3, stage 1 may still rise to
    // 2, but stage 2 may not rise.
    require(stage.isSet("next_id") && petStageOf(pet) + 1 < qualityOf(pet).integer("star_max"), "pet_at_limit");
    require(pet.level >= stage.integer("lv_max"), "pet_level_low");
    pay(account, InfoPet::getTransferMats(pet));
    pet.base_id = stage.integer("next_id");
}

void raiseQuality(Account& account, petInfo& pet, const proto::pet_quality_up&) {
    // Changed on a copy, because the price is worked out from both the old and the new quality;
    // the pet itself is written once all is settled.
    petInfo raised = pet;
    raised.quality += 1;
    require(static_cast<bool>(CsvParser::findCsvData("pet_quality", raised.quality)), "pet_at_limit");
    pay(account, InfoPet::getQualityUpMats(pet, raised));
    // A species may set a least growth for the higher quality: each such growth is drawn again within its range.
    const Row stage = InfoPet::getStage(pet);
    for (const auto& [attr, seed] :
         {std::pair{"hp", &petInfo::hp_seed}, {"atk", &petInfo::atk_seed}, {"def", &petInfo::def_seed}}) {
        const auto bounds = SheetUtil::getMinMax(stage[fmt::format("upgrade_{}_growth_range", attr)]);
        if (!bounds || (bounds->min == 0 && bounds->max == 0)) continue;
        const auto drawn = account.server().roll(static_cast<int>(bounds->min), static_cast<int>(bounds->max));
        // The draw counts only when it is higher: a seed of 40000 stays when 35000 is drawn and
        // becomes 45000 when that is drawn.
        raised.*seed = std::max<std::int64_t>(raised.*seed, drawn);
    }
    pet = raised;
    recordInCodex(account, InfoManual::TYPE::PET, InfoPet::getBaseJob(pet.base_id), pet.quality);
}

void raisePeak(Account& account, petInfo& pet, const proto::pet_peak_up&) {
    require(InfoPet::isPeakReady(pet), "pet_level_low");
    // The row of the level to be reached holds the price; no such row means that the last level
    // has been reached.
    const Row next = InfoPet::getPeakCSV(pet.level + 1).row;
    require(next && pet.level < petBuilding(account).integer("value1"), "pet_at_limit");
    pay(account, itemCounts(next, "growth_item_", "growth_num_"));
    pet.level += 1;
}

void raiseTalent(Account& account, petInfo& pet, const proto::pet_passive_up&) {
    const std::vector<Row> talents = InfoPet::getPassiveList(InfoPet::getStage(pet));
    require(pet.passive_level < std::ssize(talents), "pet_at_limit");
    // passive_level counts the talents learned, so it is also the index of the next: at 2,
    // talents[2] is the third.
    const Row& next = talents[pet.passive_level];
    // The talent's pet_level is a key into pet_peak_level, and the level to compare with stands in
    // the row found there.
    const Row peak = CsvParser::getCsvData("pet_peak_level", next["pet_level"]);
    require(pet.level >= peak.integer("pet_level"), "pet_level_low");
    pay(account, itemCounts(next, "cost_", "cost_num_"));
    pet.passive_level += 1;
}

void feed(Account& account, const Row& food, const proto::item_use& request) {
    require(std::ranges::count(InfoPet::getFoodList(petOf(account, request.target_id)), food.id()) > 0,
            "pet_wrong_food");
    // The whole stack is fed at once; exp beyond the cap is lost, and only a pet already at its
    // cap refuses the food.
    require(addPetExp(account, request.target_id, food.integer64("use_value1") * request.item_num), "pet_at_limit");
}

/// For a request that changes the one pet which its field `id` names.
template <class M>
void onPet(Server& server, Field<std::int64_t> M::* id, void (*change)(Account&, petInfo&, const M&)) {
    // The reference is held across the change, so a function passed here must not add or remove
    // pets.
    server.on<M>([=](Account& account, const M& request, auto&) {
        petInfo& pet = petOf(account, request.*id);
        change(account, pet, request);
        pushPet(account, pet);
    });
}

}

petInfo& petOf(Account& account, PetId id) {
    petInfo* found = find(account.state<proto::petState>().list, &petInfo::id, id);
    require(found != nullptr);
    return *found;
}

PetId addPet(Account& account, int baseID, int quality, bool announce) {
    require(std::ssize(petsOf(account)) < petBuilding(account).integer("value2"), "pet_full");
    Server& server = account.server();
    petInfo pet{.id = server.newId(), .base_id = baseID, .level = 1, .exp = 0, .quality = quality, .pos = 0};
    // Every seed is drawn on its own, so two pets of the same species and quality grow
    // differently.
    for (auto* seed : {&pet.seed, &pet.hp_seed, &pet.atk_seed, &pet.def_seed}) *seed = server.roll(0, kHighestSeed);
    pet.locked = pet.passive_level = pet.food_count[1] = 0;

    petsOf(account).push_back(pet);
    // Goes out ahead of pet_born, which names the pet by its id alone.
    pushPet(account, pet);
    recordInCodex(account, InfoManual::TYPE::PET, InfoPet::getBaseJob(baseID), quality);
    if (announce) account.push(proto::pet_born{.id = pet.id});
    return pet.id;
}

bool addPetExp(Account& account, PetId id, std::int64_t exp) {
    petInfo& pet = petOf(account, id);
    // Exp lifts a pet no further than pet_peak_level, even where the stage would allow more.
    const int stageCap = std::min(InfoPet::getStage(pet).integer("lv_max"), GameConfig::pet_peak_level);
    const int cap = std::min(stageCap, petBuilding(account).integer("value1"));
    if (pet.level >= cap) return false;

    proto::pet_add_exp gain{.id = id, .exp_add = exp, .pre_level = pet.level};
    pet.exp += exp;
    // Each level's need is taken off before the next is looked at. If levels 3 and 4 need 100 and
    // 120, a pet at level 3 with no exp that gains 250 ends at level 5 with 30 left.
    while (pet.level < cap && pet.exp >= numbersAt(pet.level).integer64("exp")) {
        pet.exp -= numbersAt(pet.level).integer64("exp");
        pet.level += 1;
    }
    if (pet.level == cap) {
        // At the cap nothing is carried over: with a cap of 4, the 150 left in that example would
        // be dropped.
        pet.exp = 0;
        // Tells the client which limit stopped the pet; when both are equal, the stage is named.
        gain.max_type = cap == stageCap ? kStageCap : kBuildingCap;
    }
    gain.level = pet.level;
    account.push(gain);
    pushPet(account, pet);
    return true;
}

void addPets(Server& server) {
    server.answerWithState<proto::pet_query, proto::petState>();
    server.on<proto::pet_setpos>(setPositions);
    server.on<proto::pet_dismiss>(dismiss);
    server.on<proto::pet_sell>(sellPet);
    server.on<proto::pet_synth>(synth);
    server.on<proto::pet_exchange>(exchange);
    onPet(server, &proto::pet_set_name::id, renamePet);
    onPet(server, &proto::pet_lock::pet_id, switchLock);
    onPet(server, &proto::pet_equip_on::pet_id, putOn);
    onPet(server, &proto::pet_equip_off::pet_id, takeOff);
    onPet(server, &proto::pet_transfer::id, evolve);
    onPet(server, &proto::pet_quality_up::id, raiseQuality);
    onPet(server, &proto::pet_peak_up::id, raisePeak);
    onPet(server, &proto::pet_passive_up::id, raiseTalent);
    onItemUse(kFoodUseType, feed);
}

}

// Team copies: the snapshots of heroes and pets with which arena fights are fought, and which the formations store.
#include "standin/arena_copy.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/building/info_building.h"
#include "model/equip/info_equip.h"
#include "model/manual/info_manual.h"
#include "proto/artifact.h"
#include "proto/card.h"
#include "proto/equip.h"
#include "proto/manual.h"
#include "proto/pet.h"
#include "proto/sigil.h"
#include "standin/building.h"
#include "standin/frame/server.h"
#include "standin/hero.h"

#include <algorithm>

namespace standin {
namespace {

// The highest `equip_pos` that a copy carries; positions start at 1.
constexpr int kEquipSlots = 9;

// Keys each piece the hero wears by its slot number as text, so a piece for position 3 goes under
// "3". The position comes from the piece's table row, and a piece outside 1 to 9 is left out.
Value equipsOf(Account& account, HeroId hero) {
    Value equips = Value::object();
    for (const proto::equipInfo& piece : *account.state<proto::equipState>().pieces) {
        if (piece.hero_id != hero) continue;
        const int slot = static_cast<int>(InfoEquip::getRow(piece).integer("equip_pos"));
        if (slot >= 1 && slot <= kEquipSlots) equips.set(std::to_string(slot), proto::toValue(piece));
    }
    return equips;
}

// Serves record types that have a `hero_id`, here cards and sigils. Gives an empty array when the
// hero wears none.
template <class Record>
Value wornBy(const std::vector<Record>& things, HeroId hero) {
    Value worn = Value::array();
    for (const Record& thing : things) {
        if (thing.hero_id == hero) worn.push(proto::toValue(thing));
    }
    return worn;
}

// Starts from the hero's whole record and adds what it wears, which the account stores apart and
// links by `hero_id`.
Value heroEntry(Account& account, const proto::heroInfo& hero, const HeroSpot& spot) {
    Value entry = proto::toValue(hero);
    entry.set("equips", equipsOf(account, *hero.id));
    entry.set("cards", wornBy(*account.state<proto::cardState>().list, *hero.id));
    entry.set("sigils", wornBy(*account.state<proto::sigilState>().list, *hero.id));
    for (const proto::artifactInfo& artifact : *account.state<proto::artifactState>().list) {
        if (artifact.hero_id == hero.id) entry.set("artifact", proto::toValue(artifact));
    }
    // A position counts only when both coordinates are set. `currentTeamCopy` sets neither, so its
    // heroes get no position here.
    if (spot.x && spot.y) {
        entry.set("x", *spot.x);
        entry.set("y", *spot.y);
    }
    return entry;
}

Value petEntry(const proto::petInfo& pet) {
    Value entry = proto::toValue(pet);
    Value equips = Value::array();
    // An unset slot is written as 0, so the gear after it keeps its place in the array.
    for (const auto& item : pet.equip) equips.push(item.valueOr(0));
    entry.set("equips", equips);
    return entry;
}

// Null when the account has no such pet. The pointer leads into the account's own list, so use it
// before that list changes.
const proto::petInfo* findPet(Account& account, PetId id) {
    const auto& pets = *account.state<proto::petState>().list;
    const auto found = std::ranges::find(pets, id, [](const proto::petInfo& pet) { return *pet.id; });
    return found == pets.end() ? nullptr : &*found;
}

/// The owner's codex bonus, which the copy carries so that its heroes stand as strong as the owner's own.
Value codexOf(Account& account) {
    Value bonus = Value::object();
    for (const AttrValue& each : InfoManual::attrOf(*account.state<proto::manualState>().entries).entries()) {
        bonus.set(std::string(each.attr.name()), each.value);
    }
    return bonus;
}

std::string namesOf(const Value& list) {
    Value names = Value::array();
    for (const Value& entry : list.items()) names.push(entry["name"].text());
    return Json::encode(names);
}

}

Value teamCopyOf(Account& account, const std::vector<HeroSpot>& heroes, const std::vector<PetId>& pets, int petIndex) {
    Value heroList = Value::array();
    for (const HeroSpot& spot : heroes) {
        const auto& roster = *account.state<proto::heroState>().heroes;
        const auto hero = std::ranges::find(roster, spot.id, [](const proto::heroInfo& each) { return *each.id; });
        if (hero != roster.end()) heroList.push(heroEntry(account, *hero, spot));
    }
    Value petList = Value::array();
    for (const PetId id : pets) {
        if (const proto::petInfo* pet = findPet(account, id)) petList.push(petEntry(*pet));
    }
    // `petIndex` is held to the pets really found: asking for 3 when two were found gives 2. With
    // none found the inner `max` keeps the upper bound at 1, since `clamp` needs a lower bound no
    // greater than the upper.
    return Value::object({{"hero", heroList},
                          {"pet", petList},
                          {"petIndex", std::clamp(petIndex, 1, std::max<int>(1, static_cast<int>(petList.size())))},
                          {"petBlv", std::max(1, buildingLevel(account, InfoBuilding::TAG::PET))},
                          {"manual", codexOf(account)}});
}

Value currentTeamCopy(Account& account) {
    std::vector<HeroSpot> heroes;
    for (const proto::heroInfo& hero : teamOf(account)) heroes.push_back({.id = *hero.id});
    std::vector<const proto::petInfo*> team;
    for (const proto::petInfo& pet : *account.state<proto::petState>().list) {
        if (pet.pos > 0) team.push_back(&pet);
    }
    // The account's list need not be in team order, so positions 3, 1, 2 are put in order here.
    // `teamCopyOf` is then called without an index, which makes the pet with the lowest position
    // the one that fights.
    std::ranges::stable_sort(team, {}, [](const proto::petInfo* pet) { return *pet->pos; });
    std::vector<PetId> pets;
    for (const proto::petInfo* pet : team) pets.push_back(*pet->id);
    return teamCopyOf(account, heroes, pets);
}

std::string heroNamesOf(const Value& copy) {
    return namesOf(copy["hero"]);
}

std::string petNamesOf(const Value& copy) {
    return namesOf(copy["pet"]);
}

std::string packCopy(const Value& copy) {
    return "u" + Json::encode(copy);
}

}

/*
 * Decodes a team record into an ArenaTeam that holds the parsed JSON, the name lists and the typed
 * copy side by side. decode parses the copy once and then converts each hero and pet inside its
 * own try, so that a bad one is logged and dropped while the rest go on. It expects plain JSON,
 * which is what unpacked makes of a packed copy. The pet index and the names are settled against
 * the heroes and pets that were kept.
 */
#include "model/arena/arena_team.h"

#include "base/json.h"
#include "base/lzw.h"
#include "base/wire/record.h"
#include "model/attr/copy_attr.h"
#include "proto/arena.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "runtime/log.h"

#include <algorithm>
#include <cmath>

namespace ArenaTeams {
namespace {

/// The copies index gear by slot: an object keyed by slot reads as the list of its values.
Value asList(const Value& value) {
    if (!value.isObject()) return value;
    Value::Array items;
    // The slot keys are dropped; the pieces follow each other in the order in which members()
    // gives them.
    for (const auto& [slot, piece] : value.members()) items.push_back(piece);
    return Value(std::move(items));
}

Value withListsOf(const Value& entry, std::initializer_list<std::string_view> keys) {
    if (!entry.isObject()) return entry;
    // Works on a copy of the members, so the entry inside ArenaTeam::raw stays as it came.
    Value::Members members = entry.members();
    for (auto& [name, value] : members) {
        if (std::ranges::find(keys, name) != keys.end()) value = asList(value);
    }
    return Value::object(std::move(members));
}

std::optional<proto::heroInfo> heroOf(const Value& entry) {
    try {
        return proto::fromValue<proto::heroInfo>(withListsOf(entry, {"equips", "show_equips", "cards", "sigils"}));
    } catch (const std::exception& error) {
        Log::warn("a stored hero is left out: {}", error.what());
        return std::nullopt;
    }
}

/// A pet's `equips` are the ids of its pieces by slot.
std::optional<proto::petInfo> petOf(const Value& entry) {
    try {
        proto::petInfo pet = proto::fromValue<proto::petInfo>(entry);
        const Value equips = asList(entry["equips"]);
        // Ends at the shorter of the stored list and the slots that the record has. A value that
        // is not a number leaves its slot unset without shifting the later ones.
        for (int slot = 1; slot <= static_cast<int>(equips.size()) && decltype(pet.equip)::contains(slot); ++slot) {
            if (equips[slot - 1].isNumber()) pet.equip[slot] = equips[slot - 1].integer();
        }
        return pet;
    } catch (const std::exception& error) {
        Log::warn("a stored pet is left out: {}", error.what());
        return std::nullopt;
    }
}

std::vector<std::string> namesOf(const Field<std::string>& text) {
    std::vector<std::string> names;
    if (!text.has()) return names;
    const std::optional<Value> list = Json::tryDecode(*text);
    if (!list || !list->isArray()) return names;
    // An entry that is not text keeps its place as an empty name; skipping it would shift the
    // names after it.
    for (const Value& name : list->items()) names.push_back(name.isText() ? name.text() : std::string());
    return names;
}

int petIndexOf(const Value& raw, std::size_t pets) {
    const Value& given = raw["petIndex"];
    // 0 means that no usable number was found; the clamp below lifts it to 1.
    double index = given.isNumber() ? given.number() : 0;
    if (given.isText()) {
        // Text is read as JSON, so "2" gives 2, while a word that is no number leaves the index as
        // it was.
        if (const auto parsed = Json::tryDecode(given.text()); parsed && parsed->isNumber()) index = parsed->number();
    }
    // At least 1 even without pets, because std::clamp needs an upper bound that is not below the
    // lower one.
    const int most = std::max<int>(1, static_cast<int>(pets));
    return std::clamp(static_cast<int>(index), 1, most);
}

AttrSet manualOf(const Value& manual) {
    AttrSet set;
    if (!manual.isObject()) return set;
    for (const auto& [name, value] : manual.members()) {
        if (value.isNumber()) set.add(AttrId(name), value.number());
    }
    return set;
}

}

std::optional<std::string> unpack(std::string_view packed) {
    return Lzw::decompress(packed);
}

proto::arenaTeam unpacked(const proto::arenaTeam& packed) {
    proto::arenaTeam team = packed;
    // A record that has no copy stays without one; an empty text appears only when a copy is there
    // and does not unpack.
    if (packed.copy.has()) team.copy = unpack(*packed.copy).value_or("");
    return team;
}

ArenaTeam decode(const proto::campTeam& team) {
    ArenaTeam decoded;
    auto copy = make<TeamCopy>();
    const std::optional<Value> raw = team.copy.has() ? Json::tryDecode(*team.copy) : std::nullopt;
    // Falls back to an empty object, so the lookups by name below need no check of their own.
    decoded.raw = raw && raw->isObject() ? *raw : Value::object({});
    decoded.heroNames = namesOf(team.hero_name);
    decoded.petNames = namesOf(team.pet_name);

    const Value& heroes = decoded.raw["hero"];
    for (std::size_t i = 0; heroes.isArray() && i < heroes.size(); ++i) {
        std::optional<proto::heroInfo> hero = heroOf(heroes[i]);
        if (!hero) continue;
        const std::size_t position = copy->hero.size();
        hero->name = position < decoded.heroNames.size() ? decoded.heroNames[position] : std::string();
        copy->hero.push_back(make<proto::heroInfo>(std::move(*hero)));
    }
    const Value& pets = decoded.raw["pet"];
    for (std::size_t i = 0; pets.isArray() && i < pets.size(); ++i) {
        std::optional<proto::petInfo> pet = petOf(pets[i]);
        if (!pet) continue;
        const std::size_t position = copy->pet.size();
        pet->name = position < decoded.petNames.size() ? decoded.petNames[position] : std::string();
        copy->pet.push_back(make<proto::petInfo>(std::move(*pet)));
    }
    // Read once the pets are done, since its upper limit is the number of pets kept.
    decoded.petIndex = petIndexOf(decoded.raw, copy->pet.size());
    copy->petBlv = static_cast<int>(decoded.raw["petBlv"].integer(1));
    copy->manual = manualOf(decoded.raw["manual"]);
    // Handed over last: the field gives read-only access, so the copy is filled through the local
    // handle first.
    decoded.copy = copy;
    return decoded;
}

// Levels 10, 11 and 11 add up to 32 and give 10. The early return for an empty team also keeps the
// division from having 0 below it.
int meanLevel(const TeamCopy& copy) {
    if (copy.hero.empty()) return 1;
    double sum = 0;
    for (const HeroRef& hero : copy.hero) sum += static_cast<double>(*hero->level);
    return static_cast<int>(std::floor(sum / static_cast<double>(copy.hero.size())));
}

}

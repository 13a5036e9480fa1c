/*
 * Turns the JSON text of a stored team into typed heroes, pets and attributes, dropping a piece
 * that cannot be read instead of failing the whole. decode parses the copy and the two name lists,
 * walks heroes and pets in slot order and hands each to heroOf or petOf. These strip the nested
 * parts, read the bare record and then attach the nested parts one at a time. The packed form is
 * decompressed first and takes the same path. The pet index is fitted to the pets that were kept,
 * which petsInOrder relies on.
 */
#include "model/arena/arena_copy.h"

#include "base/error.h"
#include "base/json.h"
#include "base/lzw.h"
#include "base/wire/record.h"
#include "proto/online.h"
#include "proto/records/artifact.h"
#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"
#include "proto/records/pet.h"
#include "proto/records/sigil.h"
#include "runtime/csv_parser.h"

#include <algorithm>
#include <charconv>

namespace ArenaCopies {
namespace {

/// A team has at most this many heroes.
constexpr std::size_t kMostHeroes = 3;
/// The nested records of a hero entry, which are read one by one so that an unknown one leaves the rest.
constexpr std::array kNestedKeys{"equips", "show_equips", "showEquips", "cards", "sigils", "artifact"};

/// An entry of a list by its slot, from 1.
using Slotted = std::pair<std::int64_t, const Value*>;

/// The entries of a list, or of an object keyed by slot ("1", "2" ...), in slot order.
std::vector<Slotted> slotsOf(const Value& list) {
    std::vector<Slotted> entries;
    if (list.isArray()) {
        // The size is read before the entry goes in, so the first entry gets slot 1 and the second
        // slot 2.
        for (const Value& entry : list.items()) entries.emplace_back(entries.size() + 1, &entry);
    } else if (list.isObject()) {
        for (const auto& [key, entry] : list.members()) {
            std::int64_t slot = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), slot);
            // The key has to be a number to its last character: "2" is kept, while "2a" is left
            // out.
            if (error == std::errc{} && end == key.data() + key.size()) entries.emplace_back(slot, &entry);
        }
        // Sorted as numbers, so "10" comes after "2". The sort is stable, so keys that read as the
        // same slot, such as "1" and "01", keep their order.
        std::ranges::stable_sort(entries, {}, &Slotted::first);
    }
    return entries;
}

// The same order as slotsOf, without the slots. The pointers lead into `list`, which has to
// outlive them.
std::vector<const Value*> entriesOf(const Value& list) {
    std::vector<const Value*> entries;
    for (const auto& [slot, entry] : slotsOf(list)) entries.push_back(entry);
    return entries;
}

/// A record of that sheet's kind, or nothing when it does not parse or names no row.
template <wire::Record T>
std::optional<T> recordOf(const Value& entry, std::string_view sheet) {
    if (!entry.isObject()) return std::nullopt;
    try {
        T record = proto::fromValue<T>(entry);
        if (!CsvParser::findCsvData(sheet, *record.base_id)) return std::nullopt;
        return record;
    } catch (const Error&) {
        return std::nullopt;
    }
}

/// `place` names the field that holds the slot, which a record without one is given.
template <wire::Record T>
std::vector<T> recordsOf(const Value& list, std::string_view sheet, Field<std::int64_t> T::* place = nullptr) {
    std::vector<T> records;
    for (const auto& [slot, entry] : slotsOf(list)) {
        auto record = recordOf<T>(*entry, sheet);
        if (!record) continue;
        // A position that the record carries wins over its place in the list: an entry at slot 3
        // without one gets 3, an entry that says 5 keeps 5.
        if (place && !((*record).*place).has()) (*record).*place = slot;
        records.push_back(std::move(*record));
    }
    return records;
}

std::string nameAt(const Value& names, std::size_t place) {
    // A missing name, or one that is not text, becomes an empty text, so the hero or pet itself is
    // still kept.
    if (!names.isArray() || place >= names.size()) return "";
    const Value& name = names[place];
    return name.isText() ? name.text() : "";
}

std::optional<proto::heroInfo> heroOf(const Value& entry, const std::string& name) {
    if (!entry.isObject()) return std::nullopt;
    // Stripped as a copy, because the nested parts are read from the original entry further down.
    Value bare = entry;
    for (const char* key : kNestedKeys) bare.erase(key);
    auto hero = recordOf<proto::heroInfo>(bare, "hero");
    if (!hero) return std::nullopt;
    hero->equips = recordsOf<proto::equipInfo>(entry["equips"], "equip", &proto::equipInfo::equip_pos);
    hero->show_equips = recordsOf<proto::equipInfo>(entry["show_equips"], "equip", &proto::equipInfo::equip_pos);
    hero->cards = recordsOf<proto::cardInfo>(entry["cards"], "card", &proto::cardInfo::pos);
    hero->sigils = recordsOf<proto::sigilInfo>(entry["sigils"], "sigil");
    if (auto artifact = recordOf<proto::artifactInfo>(entry["artifact"], "artifact")) hero->artifact = *artifact;
    hero->name = name;
    return hero;
}

std::optional<proto::petInfo> petOf(const Value& entry, const std::string& name) {
    if (!entry.isObject()) return std::nullopt;
    Value bare = entry;
    bare.erase("equips");
    auto pet = recordOf<proto::petInfo>(bare, "pet");
    if (!pet) return std::nullopt;
    // Starts one before the first slot, because the loop steps forward before it checks the slot.
    int slot = decltype(pet->equip)::kFirst - 1;
    for (const Value* id : entriesOf(entry["equips"])) {
        if (!pet->equip.contains(++slot)) break;
        // An id that is not a positive integer leaves its slot unset but still uses it up: the
        // list [0, 52] puts 52 in the second slot.
        if (id->isInteger() && id->integer() > 0) pet->equip[slot] = id->integer();
    }
    pet->name = name;
    return pet;
}

AttrSet manualOf(const Value& manual) {
    AttrSet attrs;
    if (!manual.isObject()) return attrs;
    for (const auto& [name, value] : manual.members()) {
        // Only the attributes that the game knows: another player's text adds no names of its own.
        if (value.isNumber() && CsvParser::findCsvData("attr", name)) attrs.add(name, value.number());
    }
    return attrs;
}

Value decodeOrEmpty(std::string_view text) {
    // Text that does not parse gives an empty Value, so callers need only the type check that they
    // make anyway.
    return Json::tryDecode(text).value_or(Value());
}

}

std::optional<proto::heroInfo> heroOfSummary(const Value& entry) {
    const Value& name = entry["name"];
    return heroOf(entry, name.isText() ? name.text() : "");
}

int petIndexOf(const Value& given, int petCount) {
    if (petCount == 0) return 0;
    std::int64_t index = 1;
    if (given.isNumber()) {
        index = given.integer(1);
    } else if (given.isText()) {
        const std::string text = given.text();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        // from_chars also accepts a number with something after it, so "2x" would leave 2 behind;
        // the index goes back to 1.
        if (error != std::errc{} || end != text.data() + text.size()) index = 1;
    }
    // With 3 pets, a given 5 becomes 3 and a given 0 becomes 1.
    return static_cast<int>(std::clamp<std::int64_t>(index, 1, petCount));
}

std::string unpack(std::string_view packed) {
    return Lzw::decompress(packed).value_or("");
}

ArenaCopy decode(std::string_view copy, std::string_view heroNames, std::string_view petNames) {
    const Value decoded = decodeOrEmpty(copy);
    if (!decoded.isObject()) return {};
    const Value heroNameList = decodeOrEmpty(heroNames);
    const Value petNameList = decodeOrEmpty(petNames);

    auto team = make<TeamCopy>();
    std::size_t place = 0;
    for (const Value* entry : entriesOf(decoded["hero"])) {
        // Counts the heroes that were read, so an entry that is dropped does not take one of the
        // places.
        if (team->hero.size() == kMostHeroes) break;
        // `place` moves on for each entry, read or not, so a dropped hero does not shift the names
        // of those after it. The pets below are matched to their names in the same way.
        if (auto hero = heroOf(*entry, nameAt(heroNameList, place++)))
            team->hero.push_back(make<proto::heroInfo>(*hero));
    }
    place = 0;
    for (const Value* entry : entriesOf(decoded["pet"])) {
        if (auto pet = petOf(*entry, nameAt(petNameList, place++))) team->pet.push_back(make<proto::petInfo>(*pet));
    }
    team->manual = manualOf(decoded["manual"]);
    // Without a number the level stays as TeamCopy sets it; a number below 1 is raised to 1.
    if (decoded["petBlv"].isNumber())
        team->petBlv = static_cast<int>(std::max<std::int64_t>(decoded["petBlv"].integer(1), 1));

    // Has to come after the pets are read: a stored 3 with only two readable pets becomes 2.
    const int petIndex = petIndexOf(decoded["petIndex"], static_cast<int>(team->pet.size()));
    return {.team = team, .petIndex = petIndex};
}

ArenaCopy decode(const proto::campTeam& team) {
    return decode(*team.copy, *team.hero_name, *team.pet_name);
}

ArenaCopy decodePacked(const proto::campTeam& team) {
    // The unpacked text is a temporary that lasts until decode has returned, so the view passed in
    // stays valid for the whole call.
    return decode(unpack(*team.copy), *team.hero_name, *team.pet_name);
}

}

// With three pets and petIndex 2, the order is 2, 1, 3. An index past the pets makes `at` throw;
// decode gives none, since it clamps the index to the pets it kept.
CombatAttr::Pets ArenaCopy::petsInOrder() const {
    CombatAttr::Pets pets;
    if (petIndex == 0) return pets;
    pets.push_back(team->pet.at(petIndex - 1));
    for (int place = 1; place <= static_cast<int>(team->pet.size()); ++place) {
        if (place != petIndex) pets.push_back(team->pet[place - 1]);
    }
    return pets;
}

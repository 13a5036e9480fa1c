/*
 * Holds the codex entries by type and base id, and compares them with the sheets and with what the
 * player owns. A query replaces all entries and a push merges into them, both through `file`.
 * `checkRecover` walks the keys of the sheets, looks for an owned thing behind each gap and
 * reports what it finds in one request. `count` walks the same keys.
 */
#include "model/manual/info_manual.h"

#include "model/equip/info_equip.h"
#include "model/hero/info_hero.h"
#include "model/load_then.h"
#include "model/pet/info_pet.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "runtime/csv_parser.h"
#include "runtime/manager_info.h"

#include <algorithm>

namespace InfoManual {
namespace {

using proto::manualInfo;

// In the order of TYPE, which starts at 1: SP takes the first place and ARTIFACT, 5, the last. A
// new type needs its sheet at the matching place.
constexpr std::string_view kSheets[] = {"manual_sp", "manual_weapon", "manual_pet", "manual_avatar", "manual_artifact"};

// One store per type, so equal base ids of two types do not clash.
std::map<int, RecordStore<manualInfo, &manualInfo::base_id>> entries;

void file(const std::vector<manualInfo>& list) {
    for (const manualInfo& entry : list) entries[entry.type].merge(entry);
}

/// The keys of all that a type can record.
std::vector<int> keysOf(int type) {
    std::vector<int> keys;
    const bool isPet = type == TYPE::PET;
    // Pets are keyed by species, from a list with one row for each; the other types by the id of
    // their row.
    for (const Row& row : isPet ? getListPet() : CsvParser::getCsvList(sheetOf(type))) {
        keys.push_back(row.integer(isPet ? "pet_id" : "id"));
    }
    return keys;
}

/// The id of an owned thing that would make a new entry, or a better one.
std::optional<std::int64_t> findUnrecorded(int type, int key) {
    const EntryRef entry = getData(type, key);
    if (type == TYPE::PET) {
        return InfoPet::getBestQualityIDByFunc([&](const proto::petInfo& pet) {
            // A recorded pet can still be bettered: with quality 3 in the entry, an owned pet of 4
            // is reported and another of 3 is not.
            return InfoPet::getBaseJob(pet.base_id) == key && (!entry || pet.quality > entry->quality);
        });
    }
    // For the other types any entry is enough.
    if (entry) return std::nullopt;
    if (type != TYPE::SP) return InfoEquip::getIDBybaseID(key);
    // The key of a special hero is no job id, so it is turned into its first job before the owned
    // heroes are searched.
    const std::optional<int> job = getHeroId(key);
    return job ? InfoHero::getIDBybaseID(*job, true) : std::nullopt;
}

}

void init() {
    Connection::listen<proto::manual_sync>(sync);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::manual_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::manual_query::Reply& reply) {
    // Cleared first, so that entries absent from the reply do not outlive it.
    entries.clear();
    file(reply.list);
}

void sync(const proto::manual_sync& push) {
    file(push.list);
    ManagerInfo::dataChange(InfoManual::kTopic);
}

void mark(int type, OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::manual_mark{.type = type}, onSuccess, onFailure);
}

void checkRecover() {
    std::vector<proto::manualRecover> missing;
    // Artifacts are not among these types; `findUnrecorded` would look their keys up among the
    // equipment.
    for (const int type : {TYPE::SP, TYPE::WEAPON, TYPE::PET, TYPE::AVATAR}) {
        for (const int key : keysOf(type)) {
            if (const auto id = findUnrecorded(type, key)) missing.push_back({.type = type, .id = *id});
        }
    }
    if (!missing.empty()) Connection::request(proto::manual_recover{.list = std::move(missing)});
}

std::string_view sheetOf(int type) {
    return checkedAt(kSheets, type - 1);
}

EntryRef getData(int type, int baseID) {
    // Asking for a type without entries creates an empty store and finds nothing in it.
    return entries[type].find(baseID);
}

std::vector<EntryRef> getEntries(int type) {
    return entries[type].select();
}

// clang-format off
EntryRef getDataSp(int id) { return getData(TYPE::SP, id); }
EntryRef getDataWeapon(int id) { return getData(TYPE::WEAPON, id); }
EntryRef getDataPet(int pet_id) { return getData(TYPE::PET, pet_id); }
EntryRef getDataAvatar(int id) { return getData(TYPE::AVATAR, id); }
EntryRef getDataArtifact(int id) { return getData(TYPE::ARTIFACT, id); }
// clang-format on

bool checkNew(int type) {
    return static_cast<bool>(entries[type].findIf([](const manualInfo& entry) { return entry.is_new == 1; }));
}

bool checkNewAll() {
    return std::ranges::any_of(std::array{TYPE::SP, TYPE::WEAPON, TYPE::PET, TYPE::AVATAR, TYPE::ARTIFACT}, checkNew);
}

Count count(int type) {
    Count counted;
    // Counted from the sheet's keys, so an entry whose key is not there adds nothing and collected
    // cannot exceed total.
    for (const int key : keysOf(type)) {
        ++counted.total;
        if (getData(type, key)) ++counted.collected;
    }
    return counted;
}

}

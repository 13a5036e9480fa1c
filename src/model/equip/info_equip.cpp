/*
 * Holds the player's equipment records and answers questions about them. Records arrive by the
 * paged query and by pushes; both go through mergeIndexed, which keeps two indexes, of worn and of
 * shown pieces by hero, in step with the store. Lookups by hero read those indexes and then fetch
 * the records, so a removal must clear the indexes before it touches the store. Pushes also tell
 * listeners which ids changed and which are new.
 */
#include "model/equip/info_equip.h"

#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/record_store.h"
#include "net/connection.h"
#include "rules/gear_loot.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/manager_info.h"
#include "runtime/notify.h"

#include <algorithm>
#include <set>

namespace InfoEquip {
namespace {

using Pieces = std::vector<EquipRef>;
/// The ids of each hero's pieces, so that a hero's attributes cost the same however full the store is.
using ByHero = std::map<HeroId, std::set<EquipId>>;

// These three change together: an id in `worn` or `shown` must have its record in the store,
// because piecesOf hands on what it finds without checking for null.
RecordStore<equipInfo> store;
ByHero worn;
ByHero shown;

int positionOf(const equipInfo& piece) {
    const Row equip = getRow(piece);
    return equip ? equip.integer("equip_pos") : 0;
}

// Needs the record as it was, since that names the sets to clear. It therefore has to run before a
// merge or a removal. An id that is not stored is ignored, and a set that becomes empty may stay,
// as it reads like no pieces.
void unindex(EquipId id) {
    const EquipRef piece = store.find(id);
    if (!piece) return;
    worn[piece->hero_id].erase(id);
    shown[piece->show_hero_id].erase(id);
}

void mergeIndexed(const equipInfo& pushed) {
    unindex(pushed.id);
    // The hero ids are read from the merged record and not from the push, which may name just what
    // changed. When piece 7 goes from hero 3 to hero 5, unindex has taken it out of the set of 3,
    // and here it enters the set of 5.
    const EquipRef piece = store.merge(pushed);
    if (piece->hero_id != 0) worn[piece->hero_id].insert(piece->id);
    if (piece->show_hero_id != 0) shown[piece->show_hero_id].insert(piece->id);
}

/// A piece without a row could be neither listed nor worn. A change to a known piece need not name its row.
bool isAcceptable(const equipInfo& record) {
    if (!record.base_id.has()) return static_cast<bool>(store.find(record.id));
    return record.base_id != 0 && getRow(record);
}

void loadPage(Field<std::int64_t> start, OnSuccess onSuccess, OnError onFailure) {
    const auto load = [=](const auto& reply) {
        for (const equipInfo& record : reply.list) {
            // A page brings whole records, so even a known piece must name its row here, unlike in
            // a push.
            if (!record.base_id.has() || !isAcceptable(record)) continue;
            unindex(record.id);
            // The old record is dropped first, so that no field of it survives where the page's
            // record has none.
            store.remove({record.id});
            mergeIndexed(record);
        }
        // Each reply asks for the next page until one comes without a next index. Only then does
        // onSuccess run, once for the whole load.
        if (reply.next_index.has()) return loadPage(reply.next_index, onSuccess, onFailure);
        onSuccess();
    };
    Connection::request(proto::equip_query{.start_index = start}, load, onFailure);
}

Pieces piecesOf(const ByHero& index, HeroId heroID) {
    Pieces pieces;
    if (const auto found = index.find(heroID); found != index.end()) {
        for (const EquipId id : found->second) pieces.push_back(store.find(id));
    }
    return pieces;
}

Pieces byPosition(Pieces pieces) {
    // The pieces come in by id, and the stable sort keeps that order where two share a position.
    std::ranges::stable_sort(pieces, {}, [](const EquipRef& piece) { return positionOf(*piece); });
    return pieces;
}

EquipRef atPosition(const Pieces& pieces, int equipPos) {
    // If several pieces share the position, the one with the lowest id is returned, as the index
    // is ordered by id.
    const auto found = std::ranges::find(pieces, equipPos, [](const EquipRef& piece) { return positionOf(*piece); });
    return found != pieces.end() ? *found : nullptr;
}

EquipRef atPosition(const std::vector<equipInfo>& carried, int equipPos) {
    const auto found = std::ranges::find(carried, equipPos, positionOf);
    // The record belongs to the hero's own list, so the caller gets a handle to a copy that does
    // not depend on that list.
    return found != carried.end() ? make<equipInfo>(*found) : nullptr;
}

bool allows(const Cell& limit, std::int64_t value) {
    // An empty cell sets no limit.
    return !limit.isSet() || Loot::lists(limit, value);
}

bool isOfWearableClass(const proto::heroInfo& hero, const Row& equip) {
    return Loot::lists(InfoHero::getJob(hero)["equip_class"], equip.integer("class"));
}

}

void init() {
    buildDustLookup();
    Connection::listen<proto::equip_sync>(sync);
    Connection::listen<proto::equip_sync_remove>(syncRemove);
}

void query(OnSuccess onSuccess, OnError onFailure) {
    // All is emptied before the request goes out, so until the first page arrives the player seems
    // to own nothing.
    store.clear();
    worn.clear();
    shown.clear();
    loadPage({}, onSuccess, onFailure);
}

void sync(const proto::equip_sync& push) {
    std::vector<EquipId> changed;
    std::vector<EquipId> added;
    for (const equipInfo& pushed : push.list) {
        if (!isAcceptable(pushed)) continue;
        // Must be asked before the merge, after which the piece would be known in any case. A new
        // piece named twice in one push is therefore added once.
        if (!store.find(pushed.id)) added.push_back(pushed.id);
        mergeIndexed(pushed);
        changed.push_back(pushed.id);
    }
    ManagerInfo::dataChange(InfoEquip::kTopic, changed);
    if (!added.empty()) notify::dispatch(kNewEquip, added);
}

void syncRemove(const proto::equip_sync_remove& push) {
    // The indexes go first, because unindex finds the sets through records that the next line
    // removes.
    for (const EquipId id : push.list) unindex(id);
    ManagerInfo::dataChange(InfoEquip::kTopic, store.remove(push.list));
}

EquipRef getInfo(EquipId equipID) {
    return store.find(equipID);
}

Pieces select(const Callback<bool(const equipInfo&)>& passes) {
    return store.select(passes);
}

std::optional<EquipId> getIDBybaseID(int baseID) {
    const EquipRef found = store.findIf([&](const equipInfo& piece) { return piece.base_id == baseID; });
    return found ? found->id.optional() : std::nullopt;
}

std::optional<int> getBestExist(int baseID) {
    std::optional<int> best;
    for (const EquipRef& piece : select([&](const equipInfo& owned) { return owned.base_id == baseID; }))
        best = std::max(best, std::optional<int>(piece->level));
    return best;
}

Pieces getIsnew() {
    return select([](const equipInfo& piece) { return piece.is_new == 1; });
}

Count count(bool notEquiped) {
    // The flag narrows what is counted as owned; the maximum is the same either way.
    const int owned = std::ssize(select([&](const equipInfo& piece) { return !notEquiped || !getEquipedHero(piece); }));
    return {owned, CsvParser::getConfig("equip_count_max").integer()};
}

HeroRef getEquipedHero(const equipInfo& piece) {
    return InfoHero::getHero(piece.hero_id);
}

HeroRef getShowEquipedHero(const equipInfo& piece) {
    return InfoHero::getHero(piece.show_hero_id);
}

EquipRef getEquipOnHero(HeroId heroID, int equipPos) {
    return atPosition(piecesOf(worn, heroID), equipPos);
}

EquipRef getEquipOnHero(const proto::heroInfo& hero, int equipPos) {
    // A list that is present but empty still counts as carried, so a hero with nothing on does not
    // fall back to the player's own store.
    return hero.equips.has() ? atPosition(*hero.equips, equipPos) : getEquipOnHero(hero.id, equipPos);
}

EquipRef getShowEquipOnHero(HeroId heroID, int equipPos) {
    return atPosition(piecesOf(shown, heroID), equipPos);
}

EquipRef getShowEquipOnHero(const proto::heroInfo& hero, int equipPos) {
    return hero.showEquips.has() ? atPosition(*hero.showEquips, equipPos) : getShowEquipOnHero(hero.id, equipPos);
}

Pieces getEquipListOnHero(HeroId heroID) {
    return byPosition(piecesOf(worn, heroID));
}

Pieces getShowEquipListOnHero(HeroId heroID) {
    return byPosition(piecesOf(shown, heroID));
}

std::string getDisplayListOnHero(HeroId heroID) {
    std::vector<std::string> parts;
    for (const int pos : GameConfig::display_equip_arr) {
        // A shown piece hides the worn one at its position. With 101 worn at 1, 205 worn at 6 and
        // 309 shown at 6, the key is "1_101~6_309". A position with neither is left out, and the
        // configured order of positions fixes the order of the parts.
        EquipRef piece = getShowEquipOnHero(heroID, pos);
        if (!piece) piece = getEquipOnHero(heroID, pos);
        if (piece) parts.push_back(fmt::format("{}_{}", pos, piece->base_id));
    }
    return fmt::to_string(fmt::join(parts, "~"));
}

bool checkEquipsOnHero(HeroId heroID, const DataChange& change) {
    const auto hasChanged = [&](const EquipRef& piece) { return change.contains(piece->id); };
    return std::ranges::any_of(piecesOf(worn, heroID), hasChanged) ||
           std::ranges::any_of(piecesOf(shown, heroID), hasChanged);
}

bool checkEquipForHero(const proto::heroInfo& hero, const equipInfo& piece) {
    return !getEquipedHero(piece) && !getShowEquipedHero(piece) && suitsHero(hero, getRow(piece));
}

bool suitsHero(const proto::heroInfo& hero, const Row& equip) {
    // All three conditions must hold. The two look limits may be empty, but the class has to be in
    // the job's list.
    return allows(equip["avatar_gender"], hero.gender) &&
           allows(equip["avatar_job"], InfoHero::getJob(hero).integer("class")) && isOfWearableClass(hero, equip);
}

Row getEquipForPlayer(const std::vector<int>& baseIDs) {
    const HeroRef hero = InfoHero::getHero();
    for (const int baseID : baseIDs) {
        Row equip = CsvParser::getCsvData("equip", baseID);
        // The order of `baseIDs` is the order of preference. Without a steered hero nothing
        // matches and the row comes back empty.
        if (hero && equip && isOfWearableClass(*hero, equip)) return equip;
    }
    return {};
}

equipInfo getSampleEquip(int baseID, bool isMinLevel) {
    const Row equip = CsvParser::getCsvData("equip", baseID);
    equipInfo piece{.base_id = baseID,
                    .quality = equip.integer("quality_min"),
                    .level = isMinLevel ? InfoDungeon::getMinEquipLevel() : InfoDungeon::getMaxEquipLevel(),
                    .equip_pos = equip.integer("equip_pos")};
    // A field can be absent, which is not the same as 0, so the zeros are written out. Affixes and
    // gems count from 1.
    piece.best_prefix = piece.best_suffix = piece.drop_level = piece.drop_rare = piece.dust_id = 0;
    piece.identified = piece.ran = piece.slot = piece.slot_max = 0;
    for (int index = 1; index <= GameConfig::equip_affix_max; ++index)
        piece.prefix[index] = piece.preran[index] = piece.suffix[index] = piece.sufran[index] = 0;
    for (int index = 1; index <= GameConfig::equip_gem_max; ++index) piece.gem[index] = 0;
    return piece;
}

}

/*
 * Keeps each account's codex: the heroes, pets and equipment it has had, the monsters it has met
 * and beaten, and the collection rewards it has claimed. Other features report through
 * recordInCodex(), countWins() and meetMonstersOfLayer(), while the client's requests come in
 * through the handlers that addManual() registers. Both sides work on the same manualState, and
 * most changes are pushed to the client as a sync of the touched records. Claims are kept apart,
 * as bits in manualRewardInfo, and are checked against the met monsters or the account's fishing
 * records.
 */
#include "standin/manual.h"

#include "model/hero/info_hero.h"
#include "model/manual/info_manual.h"
#include "model/manual/info_manual_monster.h"
#include "model/manual/info_manual_reward.h"
#include "model/pet/info_pet.h"
#include "proto/fishing.h"
#include "rules/drop_type.h"
#include "rules/event_draws.h"
#include "rules/loot.h"
#include "runtime/bit_util.h"
#include "runtime/conf_parser.h"
#include "runtime/csv_parser.h"
#include "runtime/sheet_util.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/hero.h"
#include "standin/item.h"
#include "standin/pet.h"
#include "standin/records.h"

#include <algorithm>
#include <set>

namespace standin {
namespace {

namespace TYPE = InfoManual::TYPE;

// Clears the "new" mark on all entries of one type. Entries already seen are skipped, so the sync
// holds just those that changed, and it is pushed even when there are none.
void markSeen(Account& account, const proto::manual_mark& request, proto::manual_mark::Reply&) {
    proto::manual_sync seen;
    for (auto& entry : account.state<proto::manualState>().entries.edit()) {
        if (entry.type != request.type || entry.is_new == 0) continue;
        entry.is_new = 0;
        seen.list.edit().push_back(entry);
    }
    account.push(seen);
}

// Enters things that the account already holds. The request names them by their own ids, and the
// base id is read from the account's copy. Repeating a request is harmless, since recordInCodex()
// passes over what it knows.
void recover(Account& account, const proto::manual_recover& request, proto::manual_recover::Reply&) {
    for (const auto& [type, id] : request.list) {
        if (type == TYPE::SP) {
            // Heroes are entered under the sp_id of their job, not under the hero's own id.
            recordInCodex(account, type, InfoHero::getJob(heroOf(account, id)).integer("sp_id"));
        } else if (type == TYPE::PET) {
            // Pets alone carry a quality, which picks their codex row and lets a better one
            // replace the entry.
            const proto::petInfo& pet = petOf(account, id);
            recordInCodex(account, type, InfoPet::getBaseJob(pet.base_id), pet.quality);
        } else {
            // Both remaining types are equipment; any other type is refused before its id is
            // looked up.
            require(type == TYPE::WEAPON || type == TYPE::AVATAR);
            recordInCodex(account, type, equipOf(account, id).base_id);
        }
    }
}

void meetMonster(Account& account, const proto::manual_monster_meet& request,
                 proto::manual_monster_meet::Reply& reply) {
    const int id = rowOf("manual_monster", request.id).id();
    auto& record = findOrAdd(account.state<proto::manualState>().monsters, &proto::manualMonsterInfo::base_id, id);
    // The mark has three states: unset on a record just added, 1 when new and 0 once seen. Testing
    // for "unset" rather than 0 keeps a seen monster from becoming new again. A monster that
    // meetMonstersOfLayer() has entered already has its mark, so the reply doesn't call it new.
    if (!record.is_new.has()) reply.is_new = record.is_new = 1;
    // Affixes sent replace the stored ones; a request without them leaves the record's as they
    // are.
    if (request.affix_arr.has()) record.affix_arr = request.affix_arr;
    account.push(proto::manual_monster_sync{.list = std::vector{record}});
}

void markMonsters(Account& account, const proto::manual_monster_mark& request, proto::manual_monster_mark::Reply&) {
    proto::manual_monster_sync seen;
    for (auto& record : account.state<proto::manualState>().monsters.edit()) {
        // Ids without a record are ignored: marking never creates one.
        if (std::ranges::count(*request.id_arr, *record.base_id) == 0) continue;
        record.is_new = 0;
        seen.list.edit().push_back(record);
    }
    account.push(seen);
}

/// The monsters that a pack of that group can draw at that level: those its waves' libraries offer, and its fixed ones.
void addMonstersOfGroup(int groupID, int level, std::set<int>& monsters) {
    const Row group = CsvParser::findCsvData("monster_create", groupID);
    if (!group) return;
    // A cell under these columns may hold several library ids. Unset cells, unknown libraries and
    // those that drop something other than monsters are passed over.
    for (const char* libraries : {"drop_battle", "random_drop_battle", "ever_battle"}) {
        for (const Cell& ids : SheetUtil::getColumnValueList(group, libraries)) {
            for (const Cell& id : SheetUtil::getArray(ids)) {
                const Row library = id.isSet() ? CsvParser::findCsvData("drop_lib", id.integer()) : Row();
                if (!library || library.integer("type") != DropType::MONSTER) continue;
                const auto offered =
                    Loot::getBaseIDList("monster", 0, Loot::conditionsOf(library, "base_", {{"level", level}}));
                // Several waves may offer the same monster; the set keeps it once.
                for (const Loot::Candidate& monster : offered.list) monsters.insert(monster.base_id);
            }
        }
    }
    for (const Row& fixed : SheetUtil::getColumnList(group, {"battle_monster_"}, {"id"})) monsters.insert(fixed.id());
}

bool isTerrainMet(Account& account, const Cell& terrain) {
    const auto& monsters = account.state<proto::manualState>().monsters;
    // A record is enough, whether or not the monster was ever beaten. One entry of the terrain
    // without a record fails the whole, and a terrain without entries passes.
    for (const Row& entry : CsvParser::getCsvList("manual_monster", {.filters = {{"map", terrain}}})) {
        const auto isEntry = [&](const proto::manualMonsterInfo& met) { return met.base_id == entry.integer64("id"); };
        if (std::ranges::none_of(*monsters, isEntry)) return false;
    }
    return true;
}

/// As the fish codex counts them, from the account's own catches.
bool isFishCategoryDone(Account& account, int category) {
    const auto& caught = *account.state<proto::fishingAccount>().info->list;
    for (const Row& fish : CsvParser::getCsvList("fishing_fish", {.filters = {{"type", 1}}})) {
        const std::int64_t kind = fish.integer64("fish_type");
        // Category 1 takes the kinds 1 and 2 together, category 2 only kind 1, and category 3 only
        // kind 2.
        const bool counts = category == 1 ? (kind == 1 || kind == 2) : kind == category - 1;
        if (!counts) continue;
        const auto record = std::ranges::find_if(
            caught, [&](const proto::fishRecord& known) { return known.base_id == fish.integer64("id"); });
        // A record without a weight doesn't count as a catch. For category 1 any catch will do;
        // the other two also ask that the best one is heavy enough for a king.
        if (record == caught.end() || record->best_weight <= 0) return false;
        if (category != 1 && !InfoManualReward::isKing(fish.id(), record->best_weight)) return false;
    }
    // Without this, a category that matches no fish would count as done, because the loop would
    // find nothing missing.
    return category >= 1 && category <= 3;
}

std::vector<proto::serverReward> claimCollection(Account& account, const proto::manual_reward_get_reward& request) {
    constexpr int kMarksInWord = 30;
    const Row reward = rowOf("manual_reward", request.id);
    auto& marks = account.state<proto::manualRewardInfo>();
    // The reward's id alone fixes its place in the record. Changing kMarksInWord or the ids in the
    // sheet would make saved bits stand for other rewards.
    const auto [word, bit] = BitUtil::split(kMarksInWord, reward.id());
    require(BitUtil::getBitByIndex(marks.record.get(word), bit) == 0, "manual_reward_claimed");
    // Every type but MONSTER is read as a fish category, so a new type of reward needs a branch of
    // its own here.
    const bool complete = reward.integer("type") == InfoManualReward::TYPE::MONSTER
                              ? isTerrainMet(account, reward["value"])
                              : isFishCategoryDone(account, reward.integer("value"));
    require(complete, "manual_reward_not_due");
    // Marked before anything is granted, so a second request finds the bit set.
    marks.record[word] = BitUtil::setBitByIndex(marks.record.get(word), bit, 1);
    proto::manual_reward_sync changed;
    // Only the word that changed is sent; manual_reward_query answers with all of them.
    changed.record[word] = *marks.record[word];
    account.push(changed);
    std::vector<ItemCount> items;
    for (const Row& item : SheetUtil::getColumnList(reward, {"reward_item_", "reward_num_"}, {"id", "num"})) {
        items.push_back({item.id(), item.integer64("num")});
    }
    return grant(account, items);
}

}

// A quality makes this a pet and picks the row by base id and quality; without one, the type picks
// the sheet.
void recordInCodex(Account& account, int type, int baseID, std::optional<int> quality) {
    const Row row =
        quality ? InfoManual::getPetCSV(baseID, *quality) : CsvParser::findCsvData(InfoManual::sheetOf(type), baseID);
    // Things that have no codex row are dropped silently, so callers needn't check first.
    if (!row) return;

    auto& entries = account.state<proto::manualState>().entries.edit();
    const auto isSame = [&](const proto::manualInfo& entry) { return entry.type == type && entry.base_id == baseID; };
    const auto known = std::ranges::find_if(entries, isSame);
    // A pet known at quality 2 stays as it is when one of quality 1 or 2 comes in, while quality 3
    // goes on to replace it. A missing quality counts as 0.
    if (known != entries.end() && known->quality >= quality.value_or(0)) return;

    // The old entry goes first, so there is one for each type and base id. This makes the iterator
    // above invalid. The better pet goes to the end of the list and is new once more.
    std::erase_if(entries, isSame);
    entries.push_back({.type = type, .base_id = baseID, .is_new = 1, .quality = quality});
    account.push(proto::manual_sync{.list = std::vector{entries.back()}});
}

// The list may name a monster several times, and each one counts: three of a kind add 3 to
// win_count but put their entry into the sync once.
void countWins(Account& account, const std::vector<int>& monsterIDs) {
    std::vector<std::int64_t> counted;
    for (const int monsterID : monsterIDs) {
        const std::optional<int> entry = InfoManualMonster::getManualByMonster(monsterID);
        auto* record =
            entry ? find(account.state<proto::manualState>().monsters, &proto::manualMonsterInfo::base_id, *entry)
                  : nullptr;
        // A win doesn't enter a monster in the codex: those without an entry, or not met yet, are
        // passed over.
        if (!record) continue;
        record->win_count = record->win_count.valueOr(0) + 1;
        if (std::ranges::count(counted, *entry) == 0) counted.push_back(*entry);
    }
    if (counted.empty()) return;
    proto::manual_monster_sync told;
    // Collected after all wins are counted, so the one sync carries the final numbers.
    for (const proto::manualMonsterInfo& record : *account.state<proto::manualState>().monsters) {
        if (std::ranges::count(counted, *record.base_id) > 0) told.list.edit().push_back(record);
    }
    account.push(told);
}

// Follows the sheets from the layer to its events, from each event's variants to monster groups,
// and from those to the monsters they can draw at the layer's level. All of these count as met,
// whichever the layer really drew.
void meetMonstersOfLayer(Account& account, const Row& layer) {
    const int level = layer.integer("level");
    std::set<int> monsters;
    for (const char* packs : {"battle0_id_", "battle1_id_"}) {
        for (const Cell& eventID : SheetUtil::getColumnValueList(layer, packs)) {
            const Row event = eventID.isSet() ? CsvParser::findCsvData("abyss_event", eventID.integer()) : Row();
            if (!event || event.text("tag") != "monster") continue;
            // Each variant is a configuration text, whose "id" may name one group or several.
            for (const Cell& variant : SheetUtil::getColumnValueList(event, "info_")) {
                if (!variant.isSet()) continue;
                for (const Cell& group :
                     SheetUtil::getArray(EventDraws::cellOf(ConfParser::parse(variant.text())["id"]))) {
                    addMonstersOfGroup(group.integer(), level, monsters);
                }
            }
        }
    }
    auto& met = account.state<proto::manualState>().monsters;
    for (const int monster : monsters) {
        const std::optional<int> entry = InfoManualMonster::getManualByMonster(monster);
        // Leaves known records alone, so their win counts and seen marks survive another visit. It
        // also catches a second monster that shares an entry with one just added.
        if (!entry || find(met, &proto::manualMonsterInfo::base_id, *entry)) continue;
        // Nothing is pushed here; the client gets these records with its next
        // manual_monster_query.
        findOrAdd(met, &proto::manualMonsterInfo::base_id, *entry).is_new = 1;
    }
}

void addManual(Server& server) {
    server.on<proto::manual_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = account.state<proto::manualState>().entries; });
    server.on<proto::manual_monster_query>(
        [](Account& account, const auto&, auto& reply) { reply.list = account.state<proto::manualState>().monsters; });
    server.on<proto::manual_mark>(markSeen);
    server.on<proto::manual_recover>(recover);
    server.on<proto::manual_monster_meet>(meetMonster);
    server.on<proto::manual_monster_mark>(markMonsters);
    // Answers with the account's claim marks as they are stored, so no handler is written for it.
    server.answerWithState<proto::manual_reward_query, proto::manualRewardInfo>();
    server.on<proto::manual_reward_get_reward>(
        [](Account& account, const auto& request, auto& reply) { reply.rewards = claimCollection(account, request); });
}

}

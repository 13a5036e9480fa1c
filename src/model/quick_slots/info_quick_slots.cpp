/*
 * Mirrors the quick slots, runes and active pet as the server last sent them. The setters only
 * send requests; `record` changes when a whole record or a push comes in. Slot requests under way
 * are held in `asked`, so that a slot already spoken for is not offered as free and its item is
 * found as placed. With a fixed team the pet index comes from the stage instead.
 */
#include "model/quick_slots/info_quick_slots.h"

#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dungeon/stage_utils.h"
#include "model/load_then.h"
#include "model/pet/info_pet.h"
#include "net/connection.h"
#include "runtime/manager_info.h"
#include "runtime/misc_config.h"

#include <algorithm>
#include <map>

namespace InfoQuickSlots {
namespace {

proto::quickSlotsInfo record;
bool loaded = false;
/// The kinds asked for, by slot, until the server answers: pushes that come meanwhile must not fill those slots again.
std::map<int, int> asked;

/// Takes one of the first kind after `cursor` that has any left, and leaves the cursor on it. 0 when none has.
int takeInTurn(std::vector<ItemCount>& kinds, std::size_t& cursor) {
    // Starts after the cursor and tries the cursor's own kind last: with three kinds and the
    // cursor at 0 the order is 1, 2, 0. With no kinds the loop never runs, so there is no division
    // by zero.
    for (std::size_t step = 1; step <= kinds.size(); ++step) {
        const std::size_t next = (cursor + step) % kinds.size();
        if (kinds[next].num <= 0) continue;
        cursor = next;
        --kinds[next].num;
        return kinds[next].base_id;
    }
    return 0;
}

}

void init() {
    forget();
    Connection::listen<proto::quick_slots_sync>(sync);
}

void forget() {
    record = {};
    loaded = false;
    asked.clear();
}

void query(OnSuccess onSuccess, OnError onFailure) {
    Connection::request(proto::quick_slots_query{}, loadThen(onQuery, onSuccess), onFailure);
}

void onQuery(const proto::quickSlotsInfo& whole) {
    record = whole;
    loaded = true;
    // A whole record overrides whatever was still being asked for.
    asked.clear();
}

void sync(const proto::quick_slots_sync& push) {
    ManagerInfo::dataChange(InfoQuickSlots::kTopic, proto::merge(record, push));
}

int get(int index) {
    return record.slot.get(index);
}

void set(int index, int id, OnSuccess onSuccess, OnError onFailure) {
    // A later request for the same slot replaces the earlier entry.
    asked[index] = id;
    const auto answered = [index, id] {
        // Only the latest request may clear the entry: after asking for 10 and then 11 in one
        // slot, the answer for 10 finds 11 and leaves it.
        if (const auto entry = asked.find(index); entry != asked.end() && entry->second == id) asked.erase(entry);
    };
    Connection::request(
        proto::quick_slots_set{.index = index, .id = id},
        [answered, onSuccess] {
            answered();
            onSuccess();
        },
        [answered, onFailure](const std::string& err) {
            answered();
            onFailure(err);
        });
}

std::set<int> getItemMap() {
    std::set<int> items;
    // Empty slots put 0 into the set, and an item in two slots appears once.
    for (int index = 1; index <= GameConfig::quick_slots_num; ++index) items.insert(get(index));
    return items;
}

std::optional<int> findItem(int itemID) {
    for (int index = 1; index <= GameConfig::quick_slots_num; ++index) {
        if (get(index) == itemID) return index;
    }
    // An item still being asked for counts as placed, but the record is searched first.
    for (const auto& [index, id] : asked) {
        if (id == itemID) return index;
    }
    return std::nullopt;
}

std::vector<int> getFreePosList() {
    // Before the record has come no slot is known to be free, or an early push to the bag would overwrite one.
    if (!loaded) return {};
    std::vector<int> free;
    for (int index = 1; index <= GameConfig::quick_slots_num; ++index) {
        if (get(index) == 0 && !asked.contains(index)) free.push_back(index);
    }
    return free;
}

RuneMap getRuneMap() {
    // This list is used up below: each rune handed out lowers its count, so the result never takes
    // more of a kind than the bag lists.
    std::vector<ItemCount> kinds = InfoBag::getItemTypeList(MiscConfig::rune_type);
    RuneMap runes{};
    for (int index = 1; index <= GameConfig::rune_num; ++index) {
        const auto saved = std::ranges::find(kinds, *record.rune[index], &ItemCount::base_id);
        // A saved rune that has run out leaves its slot at 0, to be filled in the second pass.
        if (saved == kinds.end() || saved->num <= 0) continue;
        runes[index - 1] = saved->base_id;
        --saved->num;
    }
    // The turn begins with the second kind, as on the server.
    std::size_t cursor = 0;
    // With one A and two B in the bag and A saved in the first slot, the next two slots get B and
    // any after them stay 0.
    for (int& rune : runes) {
        if (rune == 0) rune = takeInTurn(kinds, cursor);
    }
    return runes;
}

void setRune(const std::vector<int>& runes, OnSuccess onSuccess, OnError onFailure) {
    proto::quick_slots_set_rune request;
    const int count = std::min<int>(std::ssize(runes), GameConfig::rune_num);
    for (int index = 1; index <= count; ++index) request.rune[index] = runes[index - 1];
    Connection::request(request, onSuccess, onFailure);
}

int getPetIndex() {
    if (InfoDungeon::isFixedTeam()) return StageUtils::getFixedIndex();
    const int most = std::min<int>(GameConfig::pet_team_num, std::ssize(InfoPet::getTeam()));
    // Keeps the index within the team: 5 with three pets gives 3. An empty team gives 1, so the
    // result is never below 1 even when no pet stands there.
    return std::max(1, std::min<int>(record.pet_index, most));
}

void setPet(int index, OnSuccess onSuccess, OnError onFailure) {
    if (InfoDungeon::isFixedTeam()) return StageUtils::setFixedIndex(index);
    Connection::request(proto::quick_slots_set_pet{.index = index}, onSuccess, onFailure);
}

}

/*
 * Carries what a run yields from a rolled drop to the bag or the store, and notes it in the run's
 * result. fillChest collects drops without granting them, and repack then checks the player's
 * layout against the old bag and the chest before it replaces the bag. Loose items go through
 * give, which picks the bag or the store by the item's row. packBag brings supplies in from the
 * store and unpackBag takes the bag's contents back. The bag and the result both belong to the
 * account's open run.
 */
#include "standin/dungeon_loot.h"

#include "model/bag/info_bag.h"
#include "standin/bag.h"
#include "standin/card.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

namespace standin {
namespace {

// Gains of the same type and id are merged, so finding 2 and later 3 of an item leaves one entry
// of 5.
void noteGain(std::vector<proto::runReward>& gains, int type, std::int64_t id, std::int64_t num) {
    const auto found =
        std::ranges::find_if(gains, [&](const auto& gain) { return gain.type == type && gain.id == id; });
    if (found != gains.end()) {
        found->num += num;
    } else {
        gains.push_back({.type = type, .id = id, .num = num});
    }
}

/// An item found on the way, which counts towards its limit where the run's drops are limited. Each find is noted
/// once, so it is counted once: what only moves about in the bag, or home with it, is not found again.
void noteFound(Account& account, std::vector<proto::runReward>& gains, std::int64_t itemID, std::int64_t num) {
    noteGain(gains, DropType::ITEM, itemID, num);
    const proto::dungeonRun& run = openRun(account).run;
    if (isLimited(account, {.isAbyss = run.type == RunType::ABYSS}))
        countAbyssDrops(account, {{toInteger(itemID), num}});
}

// Adds up an item that is spread over several slots: stacks of 5 and 3 count as 8. Equipment and
// cards are left out, as they are compared one by one with holds.
std::map<std::int64_t, std::int64_t> itemTotals(const std::vector<proto::bagInfo>& slots) {
    std::map<std::int64_t, std::int64_t> totals;
    for (const proto::bagInfo& slot : slots) {
        if (slot.type == DropType::ITEM) totals[slot.item_id] += slot.item_num;
    }
    return totals;
}

// The type is compared along with the id, so equipment and a card that share a number are not
// taken for each other.
bool holds(const std::vector<proto::bagInfo>& slots, const proto::bagInfo& piece) {
    return std::ranges::any_of(slots, [&](const proto::bagInfo& slot) {
        return slot.type == piece.type && InfoBag::getPieceID(slot) == InfoBag::getPieceID(piece);
    });
}

/// Each of the pieces on offer can be taken once.
template <class Piece>
Piece takeOffered(std::vector<Piece>& offered, std::int64_t index) {
    // The taken piece is replaced by an empty one rather than erased. The other indexes stay
    // valid, and asking for the same one again fails because its base_id is gone.
    require(index >= 1 && index <= std::ssize(offered) && offered[index - 1].base_id.has(), "dungeon_no_such_loot");
    return std::exchange(offered[index - 1], {});
}

/// The slot as the bag keeps it: a new piece has been given by then.
proto::bagInfo fill(Account& account, const proto::lootSlot& wanted, proto::eventLoot& chest) {
    proto::bagInfo slot = wanted;
    if (wanted.new_equip_index.has()) {
        slot.equip_id = giveEquip(account, takeOffered(chest.drop_equips.edit(), wanted.new_equip_index)).equip_id;
    } else if (wanted.new_card_index.has()) {
        slot.card_id = addCard(account, takeOffered(chest.drop_cards.edit(), wanted.new_card_index));
    } else {
        // An ordinary item passes without a check here, because its count makes sense only over
        // the whole layout, where repack compares the totals. A piece must already be in the bag.
        require(slot.type == DropType::ITEM || holds(bagOf(account), slot), "dungeon_no_such_loot");
    }
    return slot;
}

}

bool goesInBag(std::int64_t itemID) {
    return CsvParser::getCsvData("item", itemID).integer("is_bag") == 1;
}

void addItem(Items& items, std::int64_t itemID, std::int64_t num) {
    const auto found = std::ranges::find(items, itemID, [](const auto& item) { return *item.base_id; });
    if (found != items.end()) {
        found->num += num;
    } else {
        items.push_back({.base_id = itemID, .num = num, .type = DropType::ITEM});
    }
}

// Looking at the first match is enough for lists built with addItem, which keeps one entry per
// item.
std::int64_t countOf(const Items& items, std::int64_t itemID) {
    const auto found = std::ranges::find(items, itemID, [](const auto& item) { return *item.base_id; });
    return found == items.end() ? 0 : *found->num;
}

void give(Account& account, const proto::droppedItem& item) {
    proto::dungeonResult& result = openRun(account).result.edit();
    // Items for the bag are noted under reward_got, which can later be cut down to what is still
    // held. The others reach the store at once and are noted under reward_resource.
    if (goesInBag(item.base_id)) {
        putInBag(account, {.type = DropType::ITEM, .item_id = item.base_id, .item_num = item.num});
        noteFound(account, result.reward_got.edit(), item.base_id, item.num);
    } else {
        grant(account, {{toInteger(item.base_id), item.num}});
        noteFound(account, result.reward_resource.edit(), item.base_id, item.num);
    }
}

DropRoll rollOf(Account& account, int seed, double rarity) {
    const proto::dungeonRun& run = openRun(account).run;
    // Level and abyss come from the open run, so callers supply just the seed and, where it
    // matters, the rarity.
    return {.level = toInteger(run.level), .rarity = rarity, .seed = seed, .isAbyss = run.type == RunType::ABYSS};
}

proto::serverReward giveEquip(Account& account, proto::equipInfo piece) {
    // The piece is the function's own copy, so these marks do not touch the one on offer. It is
    // noted under the id that the grant returns.
    piece.saved = 0;
    piece.is_new = 1;
    const proto::serverReward given = grantEquip(account, piece);
    noteGain(openRun(account).result.edit().reward_got.edit(), DropType::EQUIP, given.equip_id, 1);
    return given;
}

void bindEquip(Account& account, std::int64_t equipID) {
    proto::equipInfo& piece = equipOf(account, equipID);
    piece.saved = 1;
    pushEquip(account, piece);
}

void fillChest(Account& account, proto::eventLoot& chest, int dropID, const DropRoll& roll) {
    const RolledDrop drop = rollDrop(account, dropID, roll);
    // Adds to what the chest already holds, which lets chestOf gather the drops of a whole pack in
    // one chest.
    for (const auto& item : drop.items) addItem(chest.drop_items.edit(), item.base_id, item.num);
    std::ranges::copy(drop.gear.equips, std::back_inserter(chest.drop_equips.edit()));
    std::ranges::copy(drop.gear.cards, std::back_inserter(chest.drop_cards.edit()));
}

proto::eventLoot forTheBag(proto::eventLoot chest) {
    std::erase_if(chest.drop_items.edit(), [](const auto& item) { return !goesInBag(item.base_id); });
    return chest;
}

void repack(Account& account, const std::vector<proto::lootSlot>& wanted, const proto::eventLoot& chest) {
    // A copy, since the old contents are still needed after setBag has replaced them.
    const std::vector<proto::bagInfo> before = bagOf(account);
    proto::eventLoot offered = forTheBag(chest);
    std::vector<proto::bagInfo> layout;
    for (const proto::lootSlot& slot : wanted) {
        // A piece may stand in the layout once. A new piece has no id yet and passes here, as
        // takeOffered sees to it that it is taken once.
        require(slot.type == DropType::ITEM || InfoBag::getPieceID(slot) == 0 || !holds(layout, slot));
        layout.push_back(fill(account, slot, offered));
    }
    auto had = itemTotals(before);
    for (const auto& [itemID, num] : itemTotals(layout)) {
        if (num <= had[itemID]) continue;
        // Only growth has to come from the chest. With 5 in the bag and 3 on offer, a layout of 8
        // passes and notes 3 as found, while 9 is refused. Holding fewer than before is allowed
        // and throws the rest away.
        require(num - had[itemID] <= countOf(offered.drop_items, itemID), "dungeon_no_such_loot");
        noteFound(account, openRun(account).result.edit().reward_got.edit(), itemID, num - had[itemID]);
    }
    setBag(account, layout);
    for (const proto::bagInfo& slot : before) {
        // Equipment that was in the old bag and is not in the new layout is removed from the
        // account as well.
        if (slot.type == DropType::EQUIP && !holds(layout, slot)) removeEquip(account, slot.equip_id);
    }
    // Reads the untouched chest, because the items that need no bag were already taken out of the
    // offered copy.
    for (const proto::droppedItem& item : chest.drop_items) {
        if (!goesInBag(item.base_id)) give(account, item);
    }
}

void packBag(Account& account) {
    // A bag that holds anything is left alone, so supplies are not paid for twice.
    if (!bagOf(account).empty()) return;
    for (const Row& item : CsvParser::getCsvList("item", {.filters = {{"is_bag", 1}}})) {
        // With 250 in the store and a stack limit of 99, 99 come along and 151 stay. They go into
        // the bag without being noted, since they are not gains.
        const std::int64_t num = std::min(held(account, item.id()), InfoBag::getStackLimit(item.id()));
        if (num == 0) continue;
        pay(account, {{item.id(), num}});
        putInBag(account, {.type = DropType::ITEM, .item_id = item.id(), .item_num = num});
    }
}

void keepHeldItems(Account& account, std::vector<proto::runReward>& gains) {
    auto held = itemTotals(bagOf(account));
    std::erase_if(gains, [&](proto::runReward& gain) {
        if (gain.type != DropType::ITEM) return false;
        // A gain of 5 with 3 still held becomes 3, and one with none held is erased. This has to
        // run before unpackBag empties the bag, or no item gain would remain.
        gain.num = std::min<std::int64_t>(gain.num, held[gain.id]);
        return gain.num <= 0;
    });
}

void unpackBag(Account& account) {
    // Walks a copy of the slots, so that nothing done to the account meanwhile disturbs the loop.
    // Items are granted directly and not through give, which would note them a second time.
    for (const proto::bagInfo& slot : std::vector(bagOf(account))) {
        if (slot.type == DropType::ITEM) grant(account, {{toInteger(slot.item_id), slot.item_num}});
        if (slot.type == DropType::EQUIP) bindEquip(account, slot.equip_id);
    }
    setBag(account, {});
}

}

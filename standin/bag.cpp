/*
 * Keeps an account's bag as a list of filled slots, and serves the unlocking of space and the
 * quick slots. A change to the bag works on a copy of the slots and hands it to `setBag`, which
 * has `store` check the whole layout before it replaces the old one and then pushes the slots that
 * differ. A change that breaks a rule, such as two things in one slot, is therefore refused with
 * the stored bag untouched. Types whose pieces live outside the bag must register a function with
 * `onDiscard` before such pieces can be thrown away.
 */
#include "standin/bag.h"

#include "model/bag/info_bag.h"
#include "proto/consume.h"
#include "proto/quick_slots.h"
#include "runtime/game_config.h"
#include "runtime/misc_config.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

using proto::bagInfo;
using Slots = std::vector<bagInfo>;

// What destroys a discarded piece, by drop type. It is shared by all accounts and filled through
// `onDiscard`.
std::map<int, void (*)(Account&, std::int64_t)> destroyers;

// `bag_unlock` in the account is the key of a row, not a number of slots; the row's `num` is the
// capacity.
int capacityOf(Account& account) {
    return rowOf("bag_unlock", account.state<proto::consumeInfo>().bag_unlock).integer("num");
}

/// Null for an empty slot.
template <class List>
auto* slotAt(List& slots, std::int64_t index) {
    // Searches by `bag_index`, because empty slots are not stored and a position in the list says
    // nothing about the slot.
    const auto found = std::ranges::find_if(slots, [&](const bagInfo& slot) { return slot.bag_index == index; });
    return found != slots.end() ? &*found : nullptr;
}

// Finds the lowest free index, so with 1, 2 and 4 taken it gives 3. In a full bag the search ends
// one past the capacity and is refused.
int freeSlot(Account& account, const Slots& slots) {
    int index = 1;
    while (slotAt(slots, index)) ++index;
    require(index <= capacityOf(account), "bag_full");
    return index;
}

/// How many there are of each item, and of each piece.
auto contentsOf(const Slots& slots) {
    // Items are summed over their stacks, so stacks of 30 and 20 equal one of 50. Pieces are
    // counted by type and id, so none can be swapped for another or doubled.
    std::map<std::pair<int, std::int64_t>, std::int64_t> contents;
    for (const bagInfo& slot : slots) {
        if (slot.type == DropType::ITEM)
            contents[{slot.type, slot.item_id}] += slot.item_num;
        else if (slot.type != DropType::NONE)
            ++contents[{slot.type, InfoBag::getPieceID(slot)}];
    }
    return contents;
}

void store(Account& account, Slots layout) {
    // Emptied slots go first, so that their leftover indexes cannot clash in the check below.
    // Callers can thus empty a slot by setting its type to `NONE` or its item count to 0.
    std::erase_if(layout, [](const bagInfo& slot) {
        return slot.type == DropType::NONE || (slot.type == DropType::ITEM && slot.item_num == 0);
    });
    std::ranges::sort(layout, {}, [](const bagInfo& slot) { return *slot.bag_index; });
    // `before` starts at 0 and takes each index in turn, so indexes must be at least 1 and
    // strictly rising. After sorting, 1, 2, 2 fails at the second 2.
    for (std::int64_t before = 0; const bagInfo& slot : layout) {
        require(slot.bag_index > std::exchange(before, slot.bag_index) && slot.item_num >= 0);
        require(slot.bag_index <= capacityOf(account), "bag_full");
    }
    account.state<proto::bagSlots>().list = std::move(layout);
}

// Tops up existing stacks before opening new ones. With a limit of 99, adding 30 to a stack of 90
// moves 9 there and puts 21 in a new slot. The lower bound of 0 leaves a stack that is already
// over the limit as it is.
void stackInto(Account& account, Slots& slots, int itemID, std::int64_t left) {
    const std::int64_t limit = InfoBag::getStackLimit(itemID);
    const auto topUp = [&](bagInfo& stack) {
        const std::int64_t moved = std::clamp<std::int64_t>(limit - stack.item_num, 0, left);
        stack.item_num += moved;
        left -= moved;
    };
    for (bagInfo& slot : slots) {
        if (slot.type == DropType::ITEM && slot.item_id == itemID) topUp(slot);
    }
    while (left > 0) topUp(slots.emplace_back(bagInfo{freeSlot(account, slots), DropType::ITEM, itemID}));
}

void discard(Account& account, const proto::bag_remove& request, proto::bag_remove::Reply&) {
    Slots slots = bagOf(account);
    bagInfo* slot = slotAt(slots, request.index);
    require(slot != nullptr);
    const bagInfo thrownAway = std::exchange(*slot, {});
    setBag(account, slots);
    // A stack of items exists only as its slot, so emptying that is enough. Other types also need
    // the piece itself destroyed.
    if (thrownAway.type == DropType::ITEM) return;
    require(destroyers.contains(thrownAway.type));
    destroyers.at(thrownAway.type)(account, InfoBag::getPieceID(thrownAway));
}

/// Registers the request that buys the next row of `sheet`, which is also the name of its field.
template <class Request>
void onUnlock(Server& server, const std::string& sheet) {
    server.on<Request>([sheet](Account& account, const auto&, auto&) {
        auto& steps = account.state<proto::consumeInfo>();
        // The account's field names the current row, and that row holds the price of leaving it:
        // going from step 3 to 4 costs what row 3 says. The next row must exist before anything is
        // paid.
        const Row step = rowOf(sheet, proto::getField(steps, sheet).integer());
        require(static_cast<bool>(CsvParser::findCsvData(sheet, step.id() + 1)), "bag_no_more");
        pay(account, {{step.integer("cost_id"), step.integer("cost_num")}});
        proto::setField(steps, sheet, step.id() + 1);
        account.push(proto::consume_sync{steps});
    });
}

void changeQuickSlots(Account& account, const proto::quickSlotsInfo& change) {
    proto::merge(account.state<proto::quickSlotsInfo>(), change);
    account.push(proto::quick_slots_sync{change});
}

void addQuickSlots(Server& server) {
    server.answerWithState<proto::quick_slots_query, proto::quickSlotsInfo>();
    server.on<proto::quick_slots_set>([](Account& account, const auto& request, auto&) {
        require(request.index >= 1 && request.index <= GameConfig::quick_slots_num);
        // An id of 0 is accepted without a lookup and leaves the slot with no item.
        require(request.id == 0 || rowOf("item", request.id).integer("is_quickuse") == 1);
        proto::quickSlotsInfo change;
        change.slot[request.index] = request.id;
        changeQuickSlots(account, change);
    });
    server.on<proto::quick_slots_set_rune>([](Account& account, const auto& request, auto&) {
        for (int index = 1; index <= GameConfig::rune_num; ++index)
            require(request.rune[index] == 0 ||
                    rowOf("item", request.rune[index]).integer("type") == MiscConfig::rune_type);
        changeQuickSlots(account, proto::convert<proto::quickSlotsInfo>(request));
    });
    server.on<proto::quick_slots_set_pet>([](Account& account, const auto& request, auto&) {
        require(request.index >= 1 && request.index <= GameConfig::pet_team_num);
        changeQuickSlots(account, {.pet_index = request.index});
    });
}

}

const Slots& bagOf(Account& account) {
    return account.state<proto::bagSlots>().list;
}

void setBag(Account& account, Slots layout) {
    // This must be a copy, because `bagOf` returns a reference to the list that `store` replaces.
    const Slots before = bagOf(account);
    store(account, std::move(layout));

    // An emptied slot goes as an empty record, since a removal would leave the screens as they are.
    Slots changed;
    // If slots 1 and 2 become 2 and 3, slot 1 is sent as empty and slot 3 in full, while slot 2 is
    // sent only if its contents changed.
    for (const bagInfo& old : before) {
        if (!slotAt(bagOf(account), old.bag_index)) changed.push_back({old.bag_index, DropType::NONE});
    }
    for (const bagInfo& slot : bagOf(account)) {
        const bagInfo* old = slotAt(before, slot.bag_index);
        if (!old || *old != slot) changed.push_back(slot);
    }
    if (!changed.empty()) account.push(proto::bag_sync{{.list = changed}});
}

void putInBag(Account& account, const proto::serverReward& thing, std::optional<int> slot) {
    Slots slots = bagOf(account);
    // Items without a given slot are spread over stacks. Anything else takes one slot, and if the
    // given slot is already filled, `store` finds the index twice and refuses.
    if (thing.type == DropType::ITEM && !slot) {
        stackInto(account, slots, thing.item_id, thing.item_num);
    } else {
        auto placed = proto::convert<bagInfo>(thing);
        placed.bag_index = slot ? *slot : freeSlot(account, slots);
        slots.push_back(placed);
    }
    setBag(account, slots);
}

void takeFromBag(Account& account, const proto::bagUse& use) {
    Slots slots = bagOf(account);
    bagInfo* stack = slotAt(slots, use.bag_index);
    // The item must match as well as the slot, so a request that no longer fits the bag is
    // refused. Using up the whole stack leaves 0, which `store` drops.
    require(stack && stack->item_id == use.item_id && use.num > 0 && stack->item_num >= use.num, "item_short");
    stack->item_num -= use.num;
    setBag(account, slots);
}

// Returns the index that the piece held, or nothing if it was not in the bag. The piece itself is
// not destroyed.
std::optional<int> releaseFromBag(Account& account, int type, std::int64_t id) {
    Slots slots = bagOf(account);
    for (bagInfo& slot : slots) {
        if (slot.type != type || InfoBag::getPieceID(slot) != id) continue;
        slot.type = DropType::NONE;
        setBag(account, slots);
        return slot.bag_index;
    }
    return std::nullopt;
}

void onDiscard(int type, void (*destroy)(Account&, std::int64_t)) {
    destroyers[type] = destroy;
}

void addBag(Server& server) {
    server.onNewAccount([](Account& account) {
        account.state<proto::consumeInfo>() = {.bag_unlock = 1, .armory_unlock = 1};
        account.state<proto::quickSlotsInfo>().pet_index = 1;
    });
    server.answerWithState<proto::bag_query, proto::bagSlots>();
    server.on<proto::bag_remove>(discard);
    server.on<proto::bag_sort>([](Account& account, const auto& request, auto&) {
        // The request brings a whole new layout, which may move, split or merge stacks but not
        // change what the bag holds. It is stored without a `bag_sync`, while `store` still checks
        // indexes and capacity.
        require(contentsOf(request.list) == contentsOf(bagOf(account)), "bag_changed");
        store(account, request.list);
    });

    server.answerWithState<proto::consume_query, proto::consumeInfo>();
    onUnlock<proto::consume_bag_unlock>(server, "bag_unlock");
    onUnlock<proto::consume_armory_unlock>(server, "armory_unlock");
    addQuickSlots(server);
}

}

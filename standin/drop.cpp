/*
 * Rolls what a drop contains and, when asked to, gives it to the account. runDrop walks the drop's
 * libraries, gathers item stacks and passes libraries of other kinds to a callback; rollDrop uses
 * that callback to collect gear without granting it, while grantDrop uses it to grant pieces at
 * once. Limited drops read the account's item counts during the roll, and grantDrop raises those
 * counts afterwards. Pieces granted by type go through functions registered with onGrant, which
 * must happen before the first such drop.
 */
#include "standin/drop.h"

#include "proto/hero.h"
#include "proto/item.h"
#include "rules/item_limit.h"
#include "standin/developer.h"
#include "standin/equip.h"
#include "standin/frame/server.h"
#include "standin/item.h"
#include "standin/records.h"

#include <algorithm>

namespace standin {
namespace {

// Holds one function for each type of drop, filled by onGrant and shared by every account and
// server in the process.
std::map<int, GrantPiece> givers;

/// This server has every kind of drop open.
Loot::Finder finderOf(Account& account, const DropRoll& roll) {
    Loot::Finder finder{.isOpen = [] { return true; },
                        .held = [&account](int itemID) { return held(account, itemID); }};
    // The limit stays unset for drops that are not limited. Where it is set, the counts are looked
    // up at each call, but grantDrop raises them after the roll, so the stacks of one drop do not
    // affect each other's limit.
    if (isLimited(account, roll))
        finder.limit = [&account](int itemID) { return ItemLimit::factor(limitsOf(account), itemID); };
    return finder;
}

// Without a given seed every call draws a new one, so runDrop calls this once and derives both
// generators from the result.
double seedOf(Account& account, const DropRoll& roll) {
    return roll.seed ? *roll.seed : account.server().roll(1, Loot::kMaxSeed);
}

/// Runs the libraries of a drop as the client does, but hands those that hold no items to `onPieces`. That gets a
/// generator of its own, so that the items stay those which the client sees.
std::vector<Loot::itemStack> runDrop(Account& account, int dropID, const DropRoll& roll,
                                     const Callback<void(const Row& library, Random&)>& onPieces) {
    const double seed = seedOf(account, roll);
    const Loot::Finder finder = finderOf(account, roll);
    Random forItems(seed);
    // The offset by the drop's id starts this generator elsewhere: seed 500 and drop 12 give 512.
    Random forPieces(seed + dropID);
    std::vector<Loot::itemStack> items;
    Loot::forEachLibrary(dropID, forItems, [&](int libID) {
        // This runs for every library, before its type is looked at, and shares its generator with
        // the choice of libraries. Skipping a call or drawing once more could change the items
        // that follow.
        Loot::dropLib(libID, roll.level, roll.rarity, forItems, items, finder);
        const Row library = CsvParser::getCsvData("drop_lib", libID);
        if (library.integer("type") != DropType::ITEM) onPieces(library, forPieces);
    });
    return items;
}

void grantLibrary(Account& account, const Row& library, const DropRoll& roll, Random& random,
                  std::vector<proto::serverReward>& rewards) {
    const int type = library.integer("type");
    // Sigils and artifacts are picked here as a kind from their own sheet, by rarity and
    // conditions. When no kind fits, the row is empty and nothing is granted.
    if (type == DropType::SIGIL || type == DropType::ARTIFACT) {
        const auto conditions = Loot::conditionsOf(library, "base_", {{"level", roll.level}});
        if (const Row kind = Loot::getBaseID(Loot::sheetOfGoods(type), roll.rarity, conditions, random))
            rewards.push_back(grantPiece(account, type, kind.id(), roll.level, library));
        return;
    }
    const Loot::Gear gear = Loot::dropLibLocal(library.id(), roll.level, roll.rarity, random);
    for (const auto& piece : gear.equips) rewards.push_back(grantEquip(account, piece));
    // Cards are granted under the library's own type, so that type needs a function registered
    // with onGrant.
    for (const auto& card : gear.cards) rewards.push_back(grantPiece(account, type, card.base_id, roll.level, library));
}

}

// Abyss drops are always limited; any other drop is limited only while the developer's switch is
// on for the account.
bool isLimited(Account& account, const DropRoll& roll) {
    return roll.isAbyss || limitsEveryDrop(account);
}

ItemLimit::Player limitsOf(Account& account) {
    // Gives a copy of the item's record, or nothing when the item has not been counted yet. It
    // holds a reference to the account, so the result of limitsOf must not outlive it.
    const auto recordOf = [&account](int itemID) {
        const auto* record = find(account.state<proto::itemLimits>().list, &proto::itemLimitInfo::base_id, itemID);
        return record ? std::optional(*record) : std::nullopt;
    };
    return {account.id(), static_cast<double>(account.now()),
            static_cast<double>(account.server().options().zoneOffset), recordOf};
}

std::vector<Loot::itemStack> rollItems(Account& account, int dropID, const DropRoll& roll) {
    return runDrop(account, dropID, roll, {});
}

// Rolls the whole drop and discards the items, so with a given seed the gear is the same as in
// rollDrop.
Loot::Gear rollGear(Account& account, int dropID, const DropRoll& roll) {
    return rollDrop(account, dropID, roll).gear;
}

RolledDrop rollDrop(Account& account, int dropID, const DropRoll& roll) {
    RolledDrop drop;
    drop.items = runDrop(account, dropID, roll, [&](const Row& library, Random& random) {
        const Loot::Gear gear = Loot::dropLibLocal(library.id(), roll.level, roll.rarity, random);
        std::ranges::copy(gear.equips, std::back_inserter(drop.gear.equips));
        std::ranges::copy(gear.cards, std::back_inserter(drop.gear.cards));
    });
    return drop;
}

// Pieces are granted while the libraries are still being rolled, and item stacks together at the
// end, so pieces come first in the returned rewards.
std::vector<proto::serverReward> grantDrop(Account& account, int dropID, const DropRoll& roll) {
    std::vector<proto::serverReward> rewards;
    const auto grantPieces = [&](const Row& library, Random& random) {
        grantLibrary(account, library, roll, random, rewards);
    };
    std::vector<ItemCount> items;
    for (const auto& stack : runDrop(account, dropID, roll, grantPieces)) items.push_back({stack.base_id, stack.num});
    // Counting has to wait until the roll is over, or the drop's own items would enter into its
    // limits.
    if (isLimited(account, roll)) countAbyssDrops(account, items);
    std::ranges::copy(grant(account, items), std::back_inserter(rewards));
    return rewards;
}

void countAbyssDrops(Account& account, const std::vector<ItemCount>& items) {
    for (const auto& [itemID, num] : items) {
        const Row item = CsvParser::getCsvData("item", itemID);
        if (!ItemLimit::isLimited(item)) continue;
        // The new total is the current count plus this stack: 3 counted and a stack of 2 store 5.
        // The limits are built again for each stack, so a second stack of the same item adds to
        // the 5.
        const proto::itemLimitInfo counted{itemID, ItemLimit::count(limitsOf(account), item) + num, account.now()};
        findOrAdd(account.state<proto::itemLimits>().list, &proto::itemLimitInfo::base_id, itemID) = counted;
        account.push(proto::item_limit_sync{{.list = std::vector{counted}}});
    }
}

// Registering a type again replaces its earlier function.
void onGrant(int type, GrantPiece grant) {
    givers[type] = grant;
}

proto::serverReward grantPiece(Account& account, int type, int baseID, int level, const Row& library) {
    // An unregistered type is refused like any other bad request, before `at` could throw its own
    // exception.
    require(givers.contains(type));
    return givers.at(type)(account, baseID, level, library);
}

}

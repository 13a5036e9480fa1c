#pragma once

#include "proto/records/drop.h"
#include "rules/gear_loot.h"
#include "rules/item_limit.h"

namespace standin {

class Account;

struct DropRoll {
    int level = 1;
    double rarity = 0;
    /// Without one the server rolls its own.
    std::optional<double> seed;
    bool isAbyss = false;
};

/// Whether the periodic item limits hold for the drop: always in the abyss, and for every drop while the developer has
/// switched them on.
bool isLimited(Account& account, const DropRoll& roll);

/// The account's drops of the period, as the limits count them.
ItemLimit::Player limitsOf(Account& account);

/// The items of a drop, as the client works them out from the same seed. Nothing is granted.
std::vector<Loot::itemStack> rollItems(Account& account, int dropID, const DropRoll& roll);
/// The equipment and cards of a drop. Nothing is granted.
Loot::Gear rollGear(Account& account, int dropID, const DropRoll& roll);

struct RolledDrop {
    std::vector<Loot::itemStack> items;
    Loot::Gear gear;
};
/// The items and the gear of a drop, from one roll. Nothing is granted.
RolledDrop rollDrop(Account& account, int dropID, const DropRoll& roll);
/// Rolls all the libraries of a drop into the account's stores, and returns a reply's rewards.
std::vector<proto::serverReward> grantDrop(Account& account, int dropID, const DropRoll& roll = {});

/// Makes, stores and pushes a new piece of that row. `library` is absent when it does not come from one.
using GrantPiece = proto::serverReward (*)(Account&, int baseID, int level, const Row& library);

/// How cards, sigils and artifacts are given.
void onGrant(int type, GrantPiece grant);
/// Refuses for a kind that nobody gives.
proto::serverReward grantPiece(Account& account, int type, int baseID, int level = 1, const Row& library = {});

}

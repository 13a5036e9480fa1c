#pragma once

#include "standin/drop.h"
#include "standin/dungeon.h"

// What a run gives, and the bag that carries it. An item with `is_bag`, and every piece, can be lost with the run; all
// else goes straight to the store.
namespace standin {

using Items = std::vector<proto::droppedItem>;

bool goesInBag(std::int64_t itemID);
void addItem(Items& items, std::int64_t itemID, std::int64_t num);
std::int64_t countOf(const Items& items, std::int64_t itemID);
DropRoll rollOf(Account& account, int seed, double rarity = 0);

/// Hands the item over, and notes it for the run's result.
void give(Account& account, const proto::droppedItem& item);
/// Stores the piece as one that is not bound yet, and notes it. The caller puts it into the bag.
proto::serverReward giveEquip(Account& account, proto::equipInfo piece);
/// From now on the piece cannot be lost with the run.
void bindEquip(Account& account, std::int64_t equipID);

/// Adds a drop's items and pieces. Nothing is granted.
void fillChest(Account& account, proto::eventLoot& chest, int dropID, const DropRoll& roll);
/// What the player chooses from.
proto::eventLoot forTheBag(proto::eventLoot chest);
/// The bag becomes the layout, which may hold what the bag held and what the chest offers, and nothing else. The rest
/// of both is thrown away, except what needs no bag.
void repack(Account& account, const std::vector<proto::lootSlot>& wanted, const proto::eventLoot& chest);

/// Of the items noted as gains, as many as the bag still holds: what was used up on the way is no gain.
void keepHeldItems(Account& account, std::vector<proto::runReward>& gains);
/// A stack of each supply comes along from the store.
void packBag(Account& account);
/// Moves the bag's pieces, which become bound, and its items to the store.
void unpackBag(Account& account);

// ---- Relics (dungeon_relics.cpp)

/// Rows of "relic".
enum class Relic { kBlood = 1, kGap = 2, kTrophy = 3 };

void leaveRelic(proto::savedEvent& event, Relic relic, bool isFinal = false);
/// Each living hero, by a share of its health without gear and by a flat amount.
void healParty(Account& account, double percent, double flat = 0);

void addDungeonRelics(Server& server);

}

#pragma once

#include "model/equip/equip_ref.h"
#include "proto/records/drop.h"
#include "proto/records/equip.h"
#include "proto/records/hero.h"

namespace standin {

class Account;

bool ownsEquip(Account& account, EquipId id);
/// Refuses the request when the account has no such piece.
proto::equipInfo& equipOf(Account& account, EquipId id);
void pushEquip(Account& account, const proto::equipInfo& piece);

/// A piece of that row, level and quality that nobody owns yet.
proto::equipInfo rollEquip(Account& account, int baseID, int level = 1, int quality = 0);
/// Gives the piece an id, stores and pushes it. It is bound unless it says otherwise. Refuses when the store is full.
proto::serverReward grantEquip(Account& account, proto::equipInfo piece);
/// Also out of the bag. Its gems go back to the store.
void removeEquip(Account& account, EquipId id);
/// Removes every piece that no hero wears, neither for battle nor for its looks.
void removeUnwornEquips(Account& account);
/// Each hero of the team puts on the pieces of the store that suit it, where it wears nothing, as the player's own
/// choice would.
void armTeam(Account& account);
/// The hero puts on the first piece of the store that suits it where it wears nothing, as the gear lesson asks.
void putOnFirstPiece(Account& account, const proto::heroInfo& hero);

}

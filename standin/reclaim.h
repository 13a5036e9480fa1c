#pragma once

#include "proto/records/card.h"
#include "proto/records/equip.h"
#include "proto/records/sigil.h"

namespace standin {

class Account;

/// Puts the thing at the end of the account's reclaim list, from where the player may buy it back.
void loseEquip(Account& account, proto::equipInfo piece);
void loseCard(Account& account, proto::cardInfo card);
void loseSigil(Account& account, proto::sigilInfo sigil);
/// Empties the account's reclaim list.
void forgetLost(Account& account);

}

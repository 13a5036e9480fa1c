#pragma once

#include "proto/records/card.h"

namespace standin {

class Account;

/// Gives the card an id, stores it as secured unless it says otherwise, and pushes it. Returns the id.
std::int64_t addCard(Account& account, proto::cardInfo card);
/// A new card of that kind, with its growth rolled.
proto::cardInfo rollCard(Account& account, int kind);

/// Removes a card and returns it. Refuses one that is worn or locked.
proto::cardInfo takeSpareCard(Account& account, std::int64_t id);
/// Whether a hero of the account wears a card.
bool wearsAnyCard(Account& account);

}

#pragma once

#include "proto/records/card.h"
#include "proto/records/hero.h"

namespace standin {

class Account;

/// Gives the card an id, stores it as secured unless it says otherwise, and pushes it. Returns the id.
std::int64_t addCard(Account& account, proto::cardInfo card);
/// A new card of that kind, with its growth rolled.
proto::cardInfo rollCard(Account& account, int kind);

/// Removes a card and returns it. Refuses one that is worn or locked.
proto::cardInfo takeSpareCard(Account& account, std::int64_t id);
/// Removes every card that no hero wears.
void removeSpareCards(Account& account);
/// Gives a card of that kind, unless the account holds a spare card that the hero can wear, or that kind does not suit
/// the hero.
void keepCardFor(Account& account, const proto::heroInfo& hero, int kind);
/// Whether a hero of the account wears a card.
bool wearsAnyCard(Account& account);
/// The hero puts on a spare card that it can wear, in its first place, as the player's own choice would; nothing when
/// it holds none or wears one there already.
void putOnSpareCard(Account& account, const proto::heroInfo& hero);

}

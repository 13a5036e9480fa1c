#pragma once

#include "model/hero/hero_ref.h"
#include "proto/records/hero.h"

#include <vector>

namespace standin {

class Account;

/// Refuses the request when the account has no such hero.
proto::heroInfo& heroOf(Account& account, HeroId id);
/// Those with a position, in its order.
std::vector<proto::heroInfo> teamOf(Account& account);
void pushHero(Account& account, const proto::heroInfo& hero);

/// A hero that nobody owns yet, from a row of "random_hero".
proto::heroInfo rollHero(Account& account, int recipe);
/// Takes the hero into the roster, and into the team if that has room. Refuses when the roster is full.
HeroId addHero(Account& account, proto::heroInfo hero);
/// Up to the cap of the hero's job and of the tavern. Returns whether the hero could take any.
bool addHeroExp(Account& account, HeroId id, std::int64_t exp);

/// For features whose things a hero wears: `release` takes them off one that is being dismissed.
void onHeroDismissed(void (*release)(Account&, HeroId));
/// For features that hold a hero: `check` refuses the dismissal of one it holds, before anything changes.
void onHeroDismissing(void (*check)(Account&, HeroId));

}

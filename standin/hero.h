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
/// A hero lent for a while, and the member who stood aside to make room for it (0 when there was room).
struct LentHero {
    HeroId id = 0;
    HeroId aside = 0;
};
/// Takes the hero into the team, be the roster full or not; when the team is full, its last member stands aside
/// meanwhile. The hero is recorded nowhere else.
LentHero lendHero(Account& account, proto::heroInfo hero);
/// The lent hero leaves, and the member who stood aside takes its place again.
void returnHero(Account& account, const LentHero& lent);
/// Up to the cap of the hero's job and of the tavern. Returns whether the hero could take any.
bool addHeroExp(Account& account, HeroId id, std::int64_t exp);

/// For features whose things a hero wears: `release` takes them off one that is being dismissed.
void onHeroDismissed(void (*release)(Account&, HeroId));
/// For features that hold a hero: `check` refuses the dismissal of one it holds, before anything changes.
void onHeroDismissing(void (*check)(Account&, HeroId));

}

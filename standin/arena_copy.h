#pragma once

#include "base/value.h"
#include "model/hero/hero_ref.h"
#include "model/pet/pet_ref.h"

#include <optional>

#include <string>
#include <vector>

namespace standin {

class Account;

/// Where a placed hero stands: its tile's offset from the corner of the camp's ready area.
struct HeroSpot {
    HeroId id = 0;
    std::optional<std::int64_t> x;
    std::optional<std::int64_t> y;
};

/// A snapshot of those heroes and pets of the account as a team copy: each hero with what it wears, each pet with its
/// gear, `petIndex` the place of the pet that fights (from 1), and the pet building's level. Heroes and pets that the
/// account no longer has are left out.
Value teamCopyOf(Account& account, const std::vector<HeroSpot>& heroes, const std::vector<PetId>& pets,
                 int petIndex = 1);
/// The account's own team and pet team, as they stand.
Value currentTeamCopy(Account& account);
/// The names of the copy's heroes and pets, by their places, as JSON text.
std::string heroNamesOf(const Value& copy);
std::string petNamesOf(const Value& copy);
/// The packed form of the formation messages: "u" and the text.
std::string packCopy(const Value& copy);

}

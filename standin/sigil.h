#pragma once

#include "proto/records/sigil.h"

namespace standin {

class Account;

/// Gives the sigil an id, stores it as secured unless it says otherwise, and pushes it. Returns the id.
std::int64_t addSigil(Account& account, proto::sigilInfo sigil);
/// A new sigil, with as many affixes as its quality gives.
proto::sigilInfo rollSigil(Account& account, int kind, int quality, int level);

/// Removes a sigil and returns it. Refuses one that is worn or locked.
proto::sigilInfo takeSpareSigil(Account& account, std::int64_t id);

}

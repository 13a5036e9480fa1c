#pragma once

#include <cstdint>

namespace standin {

class Account;

/// Stores and pushes a new artifact of that kind. Returns its id.
std::int64_t addArtifact(Account& account, int kind);

}

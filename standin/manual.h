#pragma once

#include <optional>

namespace standin {

class Account;

/// To be told of what the account gains. Records it if the codex has a row for it and lacks it, or has it at a lower
/// quality, which only pets have. `type` is one of `InfoManual::TYPE`.
void recordInCodex(Account& account, int type, int baseID, std::optional<int> quality = {});

}

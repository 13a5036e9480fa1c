#pragma once

#include "base/callback.h"
#include "runtime/row.h"

/// The view helpers that the two screens that make better gems share: the lookups that they show, and the question
/// before a valuable gem is used up.
namespace GemUpgrade {

/// The highest gem level that the forge allows; absent while it names none.
std::optional<int> forgeLimit();
/// The row of "gem" that this one merges into; absent at the top of its chain.
Row upgradeOf(int gemID);
/// Runs `send`, and for a valuable gem first asks `question`, a source text with a colour and the upgrade's name.
void confirmUpgrade(int gemID, const std::string& question, const Callback<void()>& send);

}

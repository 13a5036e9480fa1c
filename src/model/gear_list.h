#pragma once

#include "base/callback.h"

struct rewardInfo;

// What the lists and counts of cards, sigils and artifacts have in common.

using GearFilter = Callback<bool(const rewardInfo&)>;
/// A less-than. Entries that it leaves level stay in the order of their ids.
using GearOrder = Callback<bool(const rewardInfo&, const rewardInfo&)>;

struct GearCount {
    int owned = 0;
    int max = 0;
};

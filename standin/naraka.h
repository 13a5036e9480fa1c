#pragma once

#include "base/field.h"
#include "base/value.h"

#include <vector>

namespace proto {
struct dungeonRun;
struct dungeonResult;
struct serverReward;
}

namespace standin {

class Account;

/// The gate of a naraka prepare stage: keeps the chosen modes and opens the boss stage.
proto::dungeonRun passNarakaGate(Account& account, int stageID, const Value& modes);
/// A beaten naraka boss counts a rewarded try while the period has any left, and pays the stage's and the score's
/// rewards with it.
std::vector<proto::serverReward> beatNarakaBoss(Account& account, int stageID);

}

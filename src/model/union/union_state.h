#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "proto/union.h"

#include <map>

// What the guild model's sources share. Nothing outside `model/union/` includes it.
namespace InfoUnion {

/// Absent until the login has loaded it.
extern Ref<proto::unionState> state;
/// By building tag.
extern std::map<int, int> buildingLevels;

/// The title of the run, the cover, then `onSuccess`: how every guild stage is entered.
void enterStageOf(const proto::dungeonRun& run, const Callback<void(const proto::dungeonRun&)>& onSuccess);

/// When the guild id leaves a value that was not empty.
void forgetGuildShop();
void forgetPve();
/// Writes the member shop's and the funds shop's goods to the developer log.
void logShops();

}

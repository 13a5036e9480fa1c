#pragma once

#include "base/callback.h"
#include "base/value.h"

/// A developer's start on Windows, where no host gives the configuration.
namespace update {

/// Takes the schemas of the game server that lies beside the pack, if one does, in place of the pack's.
void adoptServerSchemas();
/// Reads "game_config.txt" in the writable folder, and unless that is a whole configuration lets the developer pick
/// one of its servers.
void checkLocalMode(Callback<void(const Value& config)> loadConfig);

}

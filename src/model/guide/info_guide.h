#pragma once

#include "base/callback.h"

#include "base/ref.h"

#include <optional>

namespace engine {
class Node;
}

/// The tutorials.
namespace InfoGuide {

bool tryTrigger(int id);

struct FreeGuide {
    Callback<void()> onTrigger;
    std::optional<int> distance; ///< in tiles; the usual one when absent
    bool force = false;
};

/// Plays the free guide once the player comes near the map object, for as long as that exists. Returns the check, for
/// the caller to run again when the object has been placed.
Callback<void()> guideFree(int id, const Ref<engine::Node>& object, const FreeGuide& options);
/// 0 while that free guide has not been played.
int getFreeRecord(int id);
void triggerFree(int id);
int getGuidePetState();

}

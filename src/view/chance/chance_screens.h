#pragma once

#include "base/callback.h"
#include "base/ref.h"

class Npc;

// The chance events that begin with a choice. `onComplete` runs when the server has carried it out.

/// Binds pieces found in the run, so that they cannot be lost.
namespace FRAME_equip_save {
void open(const Ref<Npc>& npc, Callback<void()> onComplete = {});
}

/// Trades unbound pieces for new ones.
namespace FRAME_chance_forge {
void open(const Ref<Npc>& npc, Callback<void()> onComplete = {});
}

/// Sends the bag's contents home.
namespace FRAME_chance_deliver {
void open(const Ref<Npc>& npc, Callback<void()> onComplete = {});
}

#pragma once

#include "base/callback.h"
#include "base/ref.h"

class Npc;

/// The chance events that take more than one request.
namespace ChanceUtils {

// `onComplete` runs when the server has accepted the victory. If it refuses, the run is entered again as it has it.
void furnaceBattle(const Ref<Npc>& npc, Callback<void()> onComplete = {});
void gladiatorBattle(const Ref<Npc>& npc, Callback<void()> onComplete = {});

/// Or lets the keeper say that nothing is left.
void openEquipShop(const Ref<Npc>& npc, int eventIndex);

}

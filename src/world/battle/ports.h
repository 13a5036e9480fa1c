#pragma once

#include "base/callback.h"

#include <vector>

struct WaveListEntry;

/// What a battle asks of the screens. Whatever is for the battle HUD does nothing without one.
namespace battle::ports {

/// The banner: of the time to survive for the win type 1, and else by the class.
void openBattleStart(int maxClass, int winType, double winParam);
void refreshWaveList(const std::vector<WaveListEntry>& waves);
/// Marks the first of them as about to enter.
void prepareNextWave();

/// The developer's damage meter.
void startCount();
void stopCount();

/// The defeat screen of an online stage, or that of a dungeon.
void openDefeat(bool isOnline, const Callback<void()>& onClose);

}

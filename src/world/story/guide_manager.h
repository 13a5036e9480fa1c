#pragma once

#include "base/callback.h"

#include "runtime/row.h"

/// Plays the tutorials on the map.
namespace GuideManager {

/// The hook for the end of a fight that asks for the relic guide. Relics bring their own guide, so it does nothing.
inline void guideRelic() {}

/// Stops the watch loops of the battle tutorial.
void stopGuideBattle();

// The loops that lead through a step of "guide".
void startChangeHero(const Row& step);
void startBuilding(const Row& step, Callback<void()> onHintOver = {});
void startEasy(const Row& step, Callback<void()> onHintOver = {});
void startWild(const Row& step);
void startHeroTransfer(const Row& step);
void startCardOn(const Row& step);
/// Those of changing heroes, buildings, enhancing, transfer, mirror skills, cards and the wild map.
void stopStepLoops();

void goPointNpc(const Row& step);
void removeGuideMove();
void fingerDrag(const std::string& hintID, int line);
void tryGuideRantile();
void free28();

}

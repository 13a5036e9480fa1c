#pragma once

/// Plays the tutorials on the map.
namespace GuideManager {

/// The hook for the end of a fight that asks for the relic guide. Relics bring their own guide, so it does nothing.
inline void guideRelic() {}

/// Stops the watch loops of the battle tutorial.
void stopGuideBattle();

}

#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "rules/tile_pos.h"
#include "runtime/row.h"

class Hero;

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

struct MoveOptions {
    std::optional<TileRect> area; ///< Arriving anywhere in it counts.
};
void guideMove(int tileX, int tileY, Callback<void()> onArrive, const MoveOptions& options = {});
void uiGuide(const std::string& text);
void fingerMove();
void fingerMoveStop();
void fingerDragUI(const std::string& fromPath, const std::string& toPath, std::optional<int> loop);
void fingerDragStop();

// The lessons of a battle. Each calls `onComplete` once, also when it cannot start or ends untaught.
void startGuideBattle(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints);
void startGuideCancel(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints);
void startGuideModao(int skillID, Callback<void()> onComplete, const std::string& hints);
void startGuideItem(Callback<void()> onComplete, const std::string& hints);
void setModaoHidden(bool hidden);

}

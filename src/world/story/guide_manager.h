#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "rules/tile_pos.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

class Hero;

/// Shows the player where to go and what to do. Scripts and units call it, but it works on the screens, so it is
/// defined in view/guide/.
namespace GuideManager {

/// Carries whether the support slots are hidden.
inline constexpr Signal<bool> kModaoHidden{"modao_hidden"};

/// The hook for the end of a fight that asks for the relic guide. Relics bring their own guide, so it does nothing.
inline void guideRelic() {}

// ---- The path of arrows (guide_path.cpp). There is one, and it goes with its map.

struct MoveOptions {
    std::optional<TileRect> area; ///< Arriving anywhere in it counts.
    /// The path stays, and every step within the area is an arrival.
    bool noRemove = false;
    double opacity = 200;
};
void guideMove(int tileX, int tileY, Callback<void()> onArrive, const MoveOptions& options = {});
void removeGuideMove();
bool isGuideMove();
/// Leads to the point of a row of "guide". Returns the area that counts as there; absent if there is no way.
std::optional<TileRect> goPointNpc(const Row& step, Callback<void()> onArrive = {});
/// On a map of fixed rooms, leads to the way out once nothing within reach is left to do.
void tryGuideRantile();
/// Where the marks along the way are drawn on the screen, those shown.
std::vector<engine::Rect> markBoxes();

// ---- Spotlights and gestures (guide_finger.cpp). There is at most one gesture of each kind.

/// Spotlights one component after another: "path|hint;path|hint".
void uiGuide(const std::string& text);
/// Whether it is looking for its next target.
bool isUiGuide();
void fingerMove();
void fingerMoveStop();
/// From the target of the chain's row number `first` to that of the next. `words`, a row of "hint", stands beside the
/// second target while the hand shows the drag, as what the chain's last words said goes with them.
void fingerDrag(const std::string& hintID, int first = 1, const std::string& words = {});
/// Without `loop` it repeats until it is stopped.
void fingerDragUI(const std::string& fromPath, const std::string& toPath, std::optional<int> loop = {});
void fingerDragStop();
/// When the scene goes.
void clear();

// ---- The loops that lead through a row of "guide" (step_loops.cpp). One runs at a time.

void startEasy(const Row& step, Callback<void()> onHintOver = {});
void startBuilding(const Row& step, Callback<void()> onHintOver = {});
void startChangeHero(const Row& step);
void startEquipEnhance(const Row& step);
void startHeroTransfer(const Row& step);
void startMirror(const Row& step);
void startCardOn(const Row& step);
void startWild(const Row& step);
void stopStepLoops();

/// Shows how to put on a piece that has just been found, if it fits an empty place of a hero.
void free20();
/// Shows how to revive a fallen hero, if that can be done from the quick slots.
void free28();

// ---- The lessons of a battle (cast_guides.cpp). Each calls `onComplete` once, also when it cannot start or ends
// untaught. `hints` names the chains "how,well done,wrong[,wrong place]".

void startGuideBattle(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints);
void startGuideCancel(const Ref<Hero>& hero, Callback<void()> onComplete, const std::string& hints);
void startGuideModao(int skillID, Callback<void()> onComplete, const std::string& hints);
void startGuideItem(Callback<void()> onComplete, const std::string& hints);
/// Ends a lesson that is still waiting for its moment.
void stopGuideBattle();
/// Forgets the lesson under way, when the scene goes.
void clearCastGuides();
void setModaoHidden(bool hidden);

}

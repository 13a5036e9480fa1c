#pragma once

#include "model/hero/hero_ref.h"
#include "runtime/row.h"

#include "engine/geometry.h"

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
/// True if it has started.
bool triggerFree(int id, bool force = false, Callback<void()> onComplete = {});
/// Whether the main chain of tutorials is finished.
bool isFin();
int getGuidePetState();
/// The same for a map point, for as long as `owner` exists.
void guideFree(int id, engine::Vec2 point, const Ref<engine::Node>& owner, const FreeGuide& options);
/// The tutorial forbids going deeper into the abyss.
bool isAbyssNextLocked();
/// Whether the guide about leaving the abyss applies to this layer.
bool isAbyssExitGuide();

/// The row of "guide" that is due; absent when the chain is done.
Row getCurrent();
/// Whether that step has been passed.
bool isAfter(int id);
bool isAbyssExitLocked();

/// When the tutorial's egg hatches; absent unless it is waiting to be claimed.
std::optional<double> getGuidePetTime();
/// Claims it, and shows the new pet.
void getGuidePet(Callback<void()> onSuccess);
/// Sends "guide_finish" and takes the step as the last one, without waiting for the reply.
void skipStep(int id);

/// Whether the tutorial holds the building at its present level.
bool buildingLvupLock(int tag);

void finishFree(int id);
/// The step whose script is playing.
std::optional<int> getStepUnderWay();
void finish(int id, Callback<void()> onSuccess = {}, Callback<void()> onFailure = {});

/// The tutorial keeps items away from this hero.
bool guideHeroUseItemLock(const proto::heroInfo& hero);

}

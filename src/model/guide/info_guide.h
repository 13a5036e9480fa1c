#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"
#include "model/hero/hero_ref.h"
#include "net/reply.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace proto {
struct guideInfo;
struct guide_sync;
}

/// The tutorials: one chain of main steps, the rows of "guide", and the free guides of "guide_free", which are each
/// played once, in any order. Every push is told as "guide", and a new step a little later as "main_guide".
namespace InfoGuide {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"guide"};
inline constexpr DataTopic kMainTopic{"main_guide"};

/// The script of a tutorial step has ended.
inline constexpr EventName kDramaOver{"guide_drama_over"};
/// The last step of the main tutorial is done.
inline constexpr EventName kMainGuideFin{"main_guide_fin"};

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::guideInfo& loaded);
/// The closing words of a step that ended away from the camp, once: the camp says them when the party is home.
std::optional<std::string> takeClosingWords();
void sync(const proto::guide_sync& push);

// ---- Main steps

/// The last finished step, or 0.
int getID();
/// Without a request.
void setID(int id);
/// The step that is due; absent when the chain is done.
Row getCurrent();
/// Before the record has come, the tutorial counts as finished and holds nothing back.
bool isFin();
/// Whether that step has been passed.
bool isAfter(int id);
/// The steps that have a line in the log.
std::vector<Row> getList();

/// Plays the step's script if the step is due. True also when the script cannot start.
bool trigger(int id);
/// Triggers the first of them that is due.
template <class... Ids>
bool tryTrigger(Ids... ids) {
    return (trigger(ids) || ...);
}
/// The step whose script is playing.
std::optional<int> getStepUnderWay();
void finish(int id, Callback<void()> onSuccess = {}, Callback<void()> onFailure = {});
/// Finishes the step and takes it as the last one, without waiting for the reply.
void skipStep(int id);

// ---- Free guides

/// Where a free guide is recorded: in `free_<field>`.
struct FreeBit {
    int field = 1;
    int mask = 0;
};
FreeBit freeBitOf(int id);

/// 0 while that free guide has not been played. Before the record has come, all count as played.
int getFreeRecord(int id);
/// True if it is due, also when its script cannot start.
bool triggerFree(int id, bool force = false, Callback<void()> onComplete = {});
template <class... Ids>
bool tryTriggerFree(Ids... ids) {
    return (triggerFree(ids) || ...);
}
/// For one that is done already nothing is sent, and nothing called.
void finishFree(int id, OnSuccess onSuccess = {}, OnError onFailure = {});

struct FreeGuide {
    Callback<void()> onTrigger;
    std::optional<int> distance; ///< in tiles; the usual one when absent
    bool force = false;
};

/// Plays the free guide once the player comes near the map object, for as long as that exists. Returns the check, for
/// the caller to run again when the object has been placed.
Callback<void()> guideFree(int id, const Ref<engine::Node>& object, const FreeGuide& options);
/// The same for a map point, for as long as `owner` exists.
void guideFree(int id, engine::Vec2 point, const Ref<engine::Node>& owner, const FreeGuide& options);

// ---- What the main tutorial holds back

/// Going deeper into the abyss.
bool isAbyssNextLocked();
/// Leaving the abyss: shut above the first layer that lets the party out, but for the layer that the step asks for.
bool isAbyssExitLocked();
/// Whether the guide about leaving the abyss applies to this layer, during the tutorial or after it.
bool isAbyssExitGuide();
/// The words of the HUD's goal chip for a step: its camp text, or its run text inside a run. A step that asks for a
/// layer of the abyss says nothing in another run, where neither its way down nor its safe layer is to be found.
std::string goalText(const Row& step);
/// Whether the step's goal lies beyond the camp's gate: a layer of the abyss to reach.
bool isGoalPastTheGate(const Row& step);
/// Using items on this hero.
bool guideHeroUseItemLock(const proto::heroInfo& hero);
/// Raising the building above its present level.
bool buildingLvupLock(int tag);

// ---- The gift of a pet

namespace PetState {
enum : int { kUnfound = 0, kHatching = 1, kOver = 2 };
}

int getGuidePetState();
/// When the egg hatches; absent unless it is waiting to be claimed.
std::optional<double> getGuidePetTime();
/// Claims it, and shows the new pet.
void getGuidePet(OnSuccess onSuccess = {}, OnError onFailure = {});

}

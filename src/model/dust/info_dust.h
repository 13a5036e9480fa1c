#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "model/hero/hero_ref.h"
#include "runtime/event_name.h"
#include <optional>

namespace proto {
struct dungeonRun;
}

/// The dust season.
namespace InfoDust {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"dust"};
inline constexpr DataTopic kAchieveTopic{"dust_achieve"};
inline constexpr DataTopic kAttrManualTopic{"dust_attr_manual"};
inline constexpr DataTopic kPassTopic{"dust_pass"};

bool inSeason();

/// The level of the season's monsters.
int getLevel();

/// A substitute raised to its sample's level and job; absent for a hero that fights as it is.
HeroRef cloneSample(const proto::heroInfo& hero);
/// Null outside a season.
Value getDustData();
int getSpeedupLife();

/// Whether the camp shows the button of the season.
bool showNav();
bool isAboutToBegin();
/// The season's abyss area is finished.
bool isAreaReady();
int getCurrLevel();

/// Opens a run on the season's preparation stage.
void enterPrepare(int dustID, Callback<void(const proto::dungeonRun&)> onSuccess);

enum class STATE { NONE, TO_BEGIN, BEGAN, TO_END, ENDED };

struct Season {
    STATE state = STATE::NONE;
    std::optional<int> id;
};

Season getState();

void checkSeason();
/// Asks for the floor behind the event. With `isAuto` no reward pop-up opens. The run model takes the new stage
/// before `onSuccess`.
void enterNext(int eventIndex, int speedUp, int level, std::optional<int> enterIndex, bool isAuto,
               Callback<void()> onSuccess);

/// Whether the hero is a substitute in the running season.
bool isSub(HeroId heroID);

}

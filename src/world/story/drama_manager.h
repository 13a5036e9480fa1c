#pragma once

#include "base/callback.h"
#include "rules/map_event.h"

#include "base/ref.h"

class Unit;

/// Plays story scripts. "drama_over" tells that one has ended.
namespace DramaManager {

/// A story is playing.
inline bool opening = false;

/// The unit that the next story speaks of without naming it.
void presetUnit(const Ref<Unit>& unit);
/// Does nothing while another is playing. `event` is the map event that started it.
void start(const std::string& name, Callback<void()> onComplete = {}, const MapEventRef& event = {});
/// Empty while none is playing.
std::string playingName();
bool isBranch();
void setFreeze(bool on, const std::string& tag = "_default");
void clearOnRetry();

/// Runs the first queued recovery step, if there is one.
void recover();
/// Plays the rest of the running story without showing it.
void skip();

void resumeFromEvent();
/// The next hints point at this position.
void presetHintReplace(int position);

}

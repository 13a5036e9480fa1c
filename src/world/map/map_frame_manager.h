#pragma once

#include "runtime/frame_looper.h"

class Map;

/// The clock of all that lives on the current map; see `FrameLooper`. It can be paused, slowed and stepped while the
/// scene's `Looper` runs on. While no map is bound, loops, tweens and timeouts are neither started nor stopped.
namespace MapFrameManager {

/// For what animates on a clock that it is given.
FrameLooper& core();

void setMap(Map& map);
/// Unbinds the map and clears the clock; the mode stays.
void clearWithMap();
/// Back to the normal mode, and cleared; the map stays bound.
void clear();
void setMode(FrameLooper::MODE mode);
void next();
void pause(std::string_view tag = "_default");
void resume(std::string_view tag = "_default");

LoopId startLoop(LoopOwner owner, const LoopFunction& function);
void stopLoop(LoopOwner owner, const LoopFunction& function);
void stopLoop(LoopId id);
void clearLoop(LoopOwner owner);

TweenId tween(double frames, TweenValues from, TweenValues to, std::string_view easing, Callback<void()> onComplete,
              OnTweenUpdate onUpdate);
void stopTween(TweenId id);

TimeoutId setTimeout(Callback<void()> function, double frames, engine::Node* node = nullptr);
void clearTimeout(TimeoutId id);

double getFrame();
int getAbsFrame();
int getSecond();
double getFrameSpeed();

/// Slow motion. It and the fast forward multiply.
void setTimeRatio(double ratio);
void setSuperTimeRatio(double ratio);
void clearSuperTimeRatio();

void markTimeUsed();
double getTimeUsed();

}

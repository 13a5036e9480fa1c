#pragma once

#include "runtime/frame_looper.h"

/// The running scene's clock; see `FrameLooper`. Nothing on it outlives the scene.
namespace Looper {

FrameLooper& core();

void setMode(FrameLooper::MODE mode);
void setOwner(engine::Node* owner);
void clear();
void next();
void pause(std::string_view tag = "_default");
void resume(std::string_view tag = "_default");
void setTimeRatio(double ratio);

LoopId startLoop(LoopOwner owner, const LoopFunction& function);
void stopLoop(LoopOwner owner, const LoopFunction& function);
void stopLoop(LoopId id);
void clearLoop(LoopOwner owner);

TimeoutId setTimeout(Callback<void()> function, double frames, engine::Node* node = nullptr);
void clearTimeout(TimeoutId id);

TweenId tween(double frames, TweenValues from, TweenValues to, std::string_view easing, Callback<void()> onComplete,
              OnTweenUpdate onUpdate);
void stopTween(TweenId id);

int getSecond();
double getFrame();
double getFrameSpeed();

/// Prints how many frames each pass advanced, for the passes 0 to `frameCount`.
void printFrameTime(int frameCount);

}

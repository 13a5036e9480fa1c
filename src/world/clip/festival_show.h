#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "engine/color.h"
#include "engine/geometry.h"

#include <string>

class ClipOnMap;
class UILayout;

/// What the rockets and the confetti have in common: the player's own show, of which one runs at a time.
namespace FestivalShow {

inline constexpr int kPieceDepth = 100;
/// Makes every burst this much larger.
inline constexpr double kBurstScale = 1.2;

/// Scrolls the map up to `tilesBack` tiles away from the unit, drops what an earlier show has left, and calls `update`
/// with the ticks of each displayed frame.
void start(const Ref<ClipOnMap>& unit, int tilesBack, const Ref<UILayout>& sky, const std::string& taskName,
           const Callback<void(double ticks)>& update);
/// Scrolls back to the unit, also if no show runs, and then drops what is left.
void stop(const Ref<ClipOnMap>& unit);
/// Absent while no show runs.
Ref<UILayout> sky();
void flash();

// Each kind's part in the show's start, end and clearing.

void dropRockets();
void clearRockets();
void dropConfetti();
void clearConfetti();

/// A particle thrown from a centre, which slows down and falls.
struct Thrown {
    /// Slows down and moves along its heading.
    void advance(double ticks);
    engine::Vec2 position() const { return center + offset * radius; }

    engine::Vec2 center;
    engine::Vec2 offset;
    double radius = 1;
    double angle = 0;
    double speed = 0;
    double decay = 0.95;
    double gSpeed = 0;
    double g = 0;
};

/// `low` and a whole number, at most up to `high`.
double randomWhole(double low, double high);
engine::Color randomColor(int lowestChannel);

}

/*
 * Runs the fight as numbers alone: dash and moveFish carry the float about, while step moves the
 * pull power and its target window and settles progress and escape. A dash links the two halves,
 * since it reads the progress to decide on mania and then chooses the window that step glides
 * toward.
 */
#include "view/fishing/fishing_fight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEase = 0.1;
constexpr double kFleeFall = 5;
constexpr double kDashDivisor = 50;
constexpr double kTurn = 0.05;
constexpr double kWobble = 0.1;
constexpr int kMostWait = 60;
constexpr double kSlow = 0.2;
constexpr double kSlowManic = 0.6;
constexpr double kDecay = 0.04;
constexpr double kDecayManic = 0.2;

}

FishingFight::FishingFight(const Row& fish, double fightRatio, bool guided, Draws draws, double centerX, double centerY)
    : isGuided(guided), fish_(fish), draws_(std::move(draws)) {
    motion.centerX = motion.x = centerX;
    motion.centerY = motion.y = centerY;
    total = fish.number("fight_max") * fightRatio;
    fleeTotal = fish.integer("flee_max");
    fleeSpeed = fish.number("flee_speed");
    mania = fish.number("fight_mania") * fightRatio;
    maniaTired = fish.number("mania_tired") * fightRatio;
    // Must come before the two copies below, so that the first window stands in place instead of
    // growing from zero.
    chooseWindow();
    tensionPower = tensionPowerTarget;
    tensionPos = tensionPosTarget;
}

void FishingFight::setPulling(bool on) {
    pulling = on;
    pullingSpeed = 0;
}

// The width is a percentage of powerMax, cut to an even number: 30 of 80 gives 24, with the centre
// drawn from 17 to 63. At 90 the width is 72 and the bounds cross, 41 over 39, so std::max keeps
// the range valid.
void FishingFight::chooseWindow() {
    double width = draws_.randomInt(fish_.integer("tension_min"), fish_.integer("tension_max"));
    if (isManic) width *= fish_.number("mania_tension_ratio");
    tensionPowerTarget = std::floor(powerMax * width / 100 / 2) * 2;
    const int low = static_cast<int>(tensionPowerTarget / 2 + kMargin);
    const int high = static_cast<int>(powerMax - tensionPowerTarget / 2 - kMargin);
    tensionPosTarget = draws_.randomInt(low, std::max(low, high));
}

bool FishingFight::dash() {
    const double toward = draws_.random(0, std::numbers::pi);
    const double far = draws_.random(0, kRadius);
    const double px = motion.centerX + std::cos(toward) * far;
    const double py = motion.centerY + std::sin(toward) * far;
    const double d = std::hypot(px - motion.x, py - motion.y);
    motion.angle = std::atan2(py - motion.y, px - motion.x);
    // Mania is decided at a dash, not in between. step raises the threshold while it lasts, so a
    // later dash may find the fish calm again.
    isManic = progress >= mania;
    if (isManic) {
        const double m = fish_.number("mania_move_ratio");
        motion.speed = d / kDashDivisor * (m + 1);
        motion.baseAngleChange = draws_.random(-kTurn, kTurn) * (2 * m + 1);
        motion.waitCount = draws_.randomInt(0, kMostWait) / (5 * m + 1);
        motion.resetThrehold = kSlow + kSlowManic * m;
        motion.decay = kDecay + kDecayManic * m;
    } else {
        motion.speed = d / kDashDivisor;
        motion.baseAngleChange = draws_.random(-kTurn, kTurn);
        motion.waitCount = draws_.randomInt(0, kMostWait);
        motion.resetThrehold = kSlow;
        motion.decay = kDecay;
    }
    chooseWindow();
    return isManic;
}

bool FishingFight::moveFish() {
    motion.x += std::cos(motion.angle) * motion.speed;
    motion.y += std::sin(motion.angle) * motion.speed;
    motion.angle += (motion.baseAngleChange + draws_.random(-kWobble, kWobble)) * std::min(1.0, motion.speed / 2);
    const double d = std::hypot(motion.x - motion.centerX, motion.y - motion.centerY);
    // Speed is lost by distance: nothing at the centre, 4 per cent an update at the radius for a
    // calm fish.
    motion.speed *= std::min(1.0, 1 - d / kRadius * motion.decay);
    if (motion.speed > motion.resetThrehold) return false;
    // The slow fish drifts on while it waits: a waitCount of 2 reaches -1 in three updates, and
    // the next one dashes.
    if (motion.waitCount < 0) {
        dash();
        return true;
    }
    motion.waitCount -= 1;
    return false;
}

bool FishingFight::isInWindow() const {
    return power >= tensionPos - tensionPower / 2 && power <= tensionPos + tensionPower / 2;
}

FishingFight::Outcome FishingFight::step() {
    if (outcome != Outcome::Fighting) return outcome;
    constexpr double f = 1;
    // Closes a tenth of the gap to 2, so a press or release starts gently after setPulling's
    // reset: 0.2, then 0.38.
    pullingSpeed += (kPullRate - pullingSpeed) * kEase;
    power = pulling ? std::min(power + pullingSpeed * f, powerMax) : std::max(power - pullingSpeed * f, 0.0);
    tensionPower += (tensionPowerTarget - tensionPower) * kEase;
    tensionPos += std::clamp(tensionPosTarget - tensionPos, -kMostMove, kMostMove);
    if (isInWindow()) {
        progress = std::min(total, progress + f);
        fleeReady = true;
    } else {
        progress = std::max(0.0, progress - f * fleeSpeed);
    }
    // Fleeing needs progress that was once gained and is back at zero.
    if (!isGuided && fleeReady && progress == 0) {
        fleePower += 1;
        if (fleePower >= fleeTotal) outcome = Outcome::Escaped;
        return outcome;
    }
    if (isManic) mania += maniaTired;
    if (progress >= total) {
        outcome = Outcome::Caught;
    } else if (fleePower > 0) {
        // Recovery takes a fifth, but at least 1: 20 falls to 16, and 3 to 2.
        fleePower = std::max(0.0, fleePower - std::max(1.0, fleePower / kFleeFall));
    }
    return outcome;
}

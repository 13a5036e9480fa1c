/*
 * Turns touch positions into the angle of a ring of panels and projects each panel from it. Touch
 * calls record positions and may change the state, while `step` does the movement: dragging
 * follows the finger, coasting halves the speed, and closing in ends exactly on a rest angle.
 * `target_` is set for that last phase and dropped by a new press or drag.
 */
#include "view/arena/look_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

}

LookRing::Placement LookRing::place(int k, int n) const {
    // Panel 1 stands in front at angle 0: depth 0, scale 1. Half a turn away the depth is -1000,
    // so the scale is 1000 / 2000 = 0.5.
    const double theta = kTurn * (k - 1) / n + angle;
    const double z = std::cos(theta) * radius - radius;
    return {.x = std::sin(theta) * radius, .scale = a / (a - z)};
}

void LookRing::press(double x) {
    touching_ = true;
    startX_ = currentX_ = previousX_ = x;
    target_.reset();
    speed = 0;
}

bool LookRing::release(int n) {
    touching_ = false;
    if (state_ == State::Dragging) {
        state_ = State::Coasting;
        // A slow release heads for the closest panel. The settle speed of 100 does not exceed
        // `inertialThrehold`, so `step` skips coasting and goes straight to this target.
        if (std::abs(speed) <= inertialStartThrehold) {
            target_ = nearestRest(angle, n);
            speed = *target_ < angle ? -kSettleSpeed : kSettleSpeed;
        }
        return false;
    }
    if (state_ == State::Coasting) {
        state_ = State::Rest;
        return false;
    }
    return true;
}

double LookRing::nextRest(double angle, double speed, int n) {
    const double step = kTurn / n;
    if (speed > 0) {
        double target = std::ceil(angle / step) * step;
        // A ring already on a rest angle moves on by a whole panel; a single panel has nowhere
        // else to go and keeps its angle.
        if (n >= 2 && target <= angle) target += step;
        return target;
    }
    double target = std::floor(angle / step) * step;
    if (n >= 2 && target >= angle) target -= step;
    return target;
}

double LookRing::nearestRest(double angle, int n) {
    const double step = kTurn / n;
    double bestAhead = 0;
    double bestDistance = kTurn;
    for (int k = 1; k <= n; ++k) {
        // The double fmod brings the distance ahead into one turn even when the difference is
        // negative. With four panels and angle 0.3, panel 1 is about 5.98 ahead, so 0.3 behind,
        // and the result is 0.
        const double ahead = std::fmod(std::fmod(kTurn * (k - 1) / n - angle, kTurn) + kTurn, kTurn);
        const double distance = std::min(ahead, kTurn - ahead);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestAhead = ahead;
        }
    }
    return bestAhead > step ? angle + bestAhead - kTurn : angle + bestAhead;
}

bool LookRing::step(int n) {
    if (touching_ && state_ != State::Dragging) {
        // A finger must move 10 pixels to start a drag from rest, but catches a coasting ring at
        // once.
        if (std::abs(currentX_ - startX_) >= startXThrehold || state_ == State::Coasting) {
            state_ = State::Dragging;
            startAngle_ = angle;
            speed = 0;
            target_.reset();
        }
    }
    if (state_ == State::Dragging) {
        angle = startAngle_ + (currentX_ - startX_) / speedRatio;
        // Averages the old speed with the last frame's movement, so one jerky frame does not
        // decide the flick.
        speed = decay * speed + (1 - decay) * (currentX_ - previousX_);
        previousX_ = currentX_;
        return true;
    }
    if (state_ == State::Rest) return touching_;
    if (std::abs(speed) > inertialThrehold) {
        speed *= decay;
        angle += speed / speedRatio;
        return true;
    }
    if (!target_) target_ = nextRest(angle, speed, n);
    if (speed > 0) {
        // Covers half the remaining way plus 15 pixels: 0.5 radians left is 150 pixels, so the
        // speed is 90 and the ring turns 0.3. The constant part guarantees arrival, and the clamp
        // makes the angle equal the target, which the exact comparison below needs.
        speed = (*target_ - angle) * speedRatio * closeDecay + minSpeed;
        angle = std::min(angle + speed / speedRatio, *target_);
    } else {
        speed = (*target_ - angle) * speedRatio * closeDecay - minSpeed;
        angle = std::max(angle + speed / speedRatio, *target_);
    }
    if (angle != *target_) return true;
    state_ = State::Rest;
    target_.reset();
    return touching_;
}

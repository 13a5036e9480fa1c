#pragma once

#include <optional>

/// The ring of panels that the team view turns with a finger: where each panel stands, and how the ring is dragged,
/// coasts after a flick and snaps to the nearest panel. Speeds are in pixels per frame; `step` runs once a frame.
class LookRing {
public:
    static constexpr double radius = 500;
    static constexpr double a = 1000;
    static constexpr double speedRatio = 300;
    static constexpr double startXThrehold = 10;
    static constexpr double inertialStartThrehold = 20;
    static constexpr double inertialThrehold = 100;
    static constexpr double decay = 0.5;
    static constexpr double closeDecay = 0.5;
    static constexpr double minSpeed = 15;
    /// What a slow release gives the ring to head for its nearest panel.
    static constexpr double kSettleSpeed = 100;

    struct Placement {
        /// From the ring's centre, before the view's width is applied.
        double x = 0;
        /// 1 at the front, 0.5 at the back; also the panel's brightness and its order of drawing.
        double scale = 1;
    };

    /// For panel `k` (from 1) of `n` at the ring's present turn.
    Placement place(int k, int n) const;

    /// A touch began, moved or ended at that horizontal position, on a ring of `n` panels. `release` says whether the
    /// touch was a tap.
    void press(double x);
    void move(double x) { currentX_ = x; }
    bool release(int n);

    /// One frame of the ring loop, for a ring of `n` panels. Returns whether the ring still moves or is touched.
    bool step(int n);

    double angle = 0;
    double speed = 0;
    /// Held by a finger that has not yet moved far enough to drag.
    bool isTouching() const { return touching_; }
    bool isDragging() const { return state_ == State::Dragging; }
    bool isCoasting() const { return state_ == State::Coasting; }
    bool isAtRest() const { return state_ == State::Rest && !touching_; }

    /// The rest angle toward which a ring of `n` panels turns from `angle`: the next one in the direction of `speed`,
    /// or with `nearest` the closest one.
    static double nextRest(double angle, double speed, int n);
    static double nearestRest(double angle, int n);

private:
    enum class State { Rest, Dragging, Coasting };

    State state_ = State::Rest;
    bool touching_ = false;
    double startX_ = 0;
    double currentX_ = 0;
    double previousX_ = 0;
    double startAngle_ = 0;
    std::optional<double> target_;
};

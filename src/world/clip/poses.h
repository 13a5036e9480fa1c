/*
 * Keeps one optional slot for each kind of pose, and a filled slot means that its tick is running.
 * Starting one kind does not stop another, so several can write to the unit in the same tick. The
 * unit is held as an Anchor and looked up again on each tick, because it may go while a pose is
 * running.
 */
#pragma once

#include "base/callback.h"
#include "world/clip/anchor.h"

#include <optional>
#include <string>

struct Tick;

/// Shows ranges of an action's frames on a unit, over whatever it plays itself. `UnitEffect` tells what each does.
class Poses : public Object {
public:
    explicit Poses(Anchor unit) : unit_(std::move(unit)) {}

    void loopAction(const std::string& action, int first, int last, std::optional<double> lasting);
    void loopActionStop();
    void freezeAction(const std::string& action, int first, int last, std::optional<double> lasting);
    void freezeActionStop();
    void partAction(const std::string& action, int first, int last, std::optional<double> playSkip,
                    const Callback<void(int)>& onFrame, const Callback<void()>& onComplete);
    void partActionStop();
    void whirlwind(const std::string& action, double frames, int first, int last, double turn);
    void whirlwindStop();

private:
    struct Range {
        Range(const ClipOnMap& unit, const std::string& asked, int first, int last);

        /// One tick; true if it moved on to another frame.
        bool step(double hold);
        void show(ClipOnMap& unit) const;

        std::string action;
        int first;
        int last;
        int frame;
        // Ticks still to wait before the frame moves; it may be a fraction and end below zero.
        double counter;
        // Facing taken when the pose starts, and written back to the unit by the ticks of a loop,
        // freeze or whirl.
        double angle;
    };

    struct Held {
        Range range;
        // A frame number on MapFrameManager's clock, not a duration.
        std::optional<double> endFrame;
    };

    struct Part {
        Range range;
        // Refills the counter after each step, so a skip given by the caller holds for the whole
        // part.
        double playSkip;
        Callback<void(int)> onFrame;
        Callback<void()> onComplete;
    };

    struct Whirl {
        Range range;
        // Radians added on each tick, however much time the tick covers.
        double turn;
        // Reduced by the time that a tick covers, unlike `turn`.
        double framesLeft;
    };

    Held hold(const std::string& action, int first, int last, std::optional<double> lasting) const;
    bool keepHolding(Held& held, bool repeats) const;
    void loopTick();
    void freezeTick();
    void partTick();
    void whirlTick(const Tick& tick);

    Anchor unit_;
    std::optional<Held> loop_;
    std::optional<Held> freeze_;
    std::optional<Part> part_;
    std::optional<Whirl> whirl_;
};

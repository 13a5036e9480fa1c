#pragma once

#include "base/callback.h"
#include "runtime/row.h"

/// The tension fight of a hooked fish, without its drawing. It steps at a fixed 60 updates a second, one frame each,
/// so that a fish is as hard at any display rate. Its draws are cosmetic: `random(low, high)` gives a number evenly
/// between them, `randomInt` an integer.
class FishingFight {
public:
    static constexpr double kPowerMax = 80;
    static constexpr double kPullRate = 2;
    static constexpr double kMostMove = 0.75;
    static constexpr double kMargin = 5;

    struct Draws {
        Callback<double(double low, double high)> random;
        Callback<int(int low, int high)> randomInt;
    };

    enum class Outcome { Fighting, Caught, Escaped };

    /// `fish` is a row of "fishing_fish", `fightRatio` that of the rod. A guided fight never lets the fish flee.
    FishingFight(const Row& fish, double fightRatio, bool isGuided, Draws draws, double centerX = 0,
                 double centerY = 0);

    void setPulling(bool pulling);
    /// One update. Does nothing once the outcome is known.
    Outcome step();
    /// A dash of the fish toward a point of the half disc round the centre, which also chooses a new window. True
    /// when it starts a manic phase.
    bool dash();
    /// Moves the float one update along the fish's path. True when the fish has dashed again.
    bool moveFish();

    /// The fish's motion, in map pixels, about the centre of the water.
    struct Motion {
        double centerX = 0;
        double centerY = 0;
        double x = 0; ///< The float.
        double y = 0;
        double angle = 0;
        double speed = 0;
        double baseAngleChange = 0;
        double waitCount = 0;
        double resetThrehold = 0;
        double decay = 0;
    };
    Motion motion;
    static constexpr double kRadius = 128;

    double power = 0;
    /// The top of the power scale, on which the window's width and centre lie too.
    double powerMax = kPowerMax;
    double pullingSpeed = 0;
    bool pulling = false;
    double tensionPower = 0;
    double tensionPowerTarget = 0;
    double tensionPos = 0;
    double tensionPosTarget = 0;
    double progress = 0;
    double total = 0;
    bool fleeReady = false;
    double fleePower = 0;
    int fleeTotal = 0;
    double fleeSpeed = 0;
    double mania = 0;
    double maniaTired = 0;
    bool isManic = false;
    bool isGuided = false;
    Outcome outcome = Outcome::Fighting;

    bool isInWindow() const;

private:
    void chooseWindow();

    Row fish_;
    Draws draws_;
};

#pragma once

#include "runtime/frame_looper.h"
#include "ui/ui_base.h"

/// The one colour mask over the screen, for fades, flashes and dim backdrops. Times are in logic frames.
class POP_mask : public UI_base {
public:
    struct Options {
        /// Counts only when the mask is new or changes its colour.
        double fromOpacity = 0;
        /// "r,g,b"; empty is black.
        std::string color;
        /// Never runs if another `open` cuts the fade short.
        Callback<void()> onComplete;
        /// Only with this does the mask take touches.
        Callback<void()> onClick;
        /// "mask", or the shaped "mask_1".
        std::string maskName = "mask";
        std::string easing = "outQuad";
    };

    struct Flash {
        /// Runs when the screen is covered.
        Callback<void()> onUp;
        double upTime = 15;
        double downTime = 60;
        /// The hold; `upTime` + 10 when absent.
        std::optional<double> intervalTime;
    };

    /// Fades to `opacity`, at once for a time of 0. A mask that reaches 0 is removed.
    static Ref<POP_mask> open(double time, double opacity, const Options& options);
    static Ref<POP_mask> open(double time, double opacity);
    static void close();
    /// A dim backdrop of its own at that depth, under a pop-up: neither `open` nor `close` touch it, so that a hint or
    /// a fade that takes the shared mask meanwhile keeps it. Whoever opens it removes it, or lets it fade away.
    static Ref<POP_mask> openBackdrop(double opacity, int depth);
    /// Fades a backdrop out, and then removes it.
    void fadeAway();
    /// Whether the shared mask is there and takes touches for someone's `onClick`.
    static bool takesTouches();
    /// Whether the shared mask is on its way to an opacity.
    static bool isFading();

    /// A white flash, or a dip to black for a player who has switched flashes off. It always fades out again: the hold
    /// belongs to the frame loop, not to the node that asked for the flash, which often leaves at the peak.
    static void openFlash(const Flash& flash);
    static void openFlash();

    POP_mask() : UI_base("pop_mask") {}

private:
    void onExit() override;
    void start(double time, double opacity, const Options& options);
    void dress(const Options& options);
    void stopFade();
    void finish(double opacity, const Callback<void()>& onComplete);

    double opacity_ = 0;
    bool takesTouches_ = false;
    std::string color_;
    TweenId fade_;
};

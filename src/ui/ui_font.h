#pragma once

#include "engine/sprite.h"
#include "runtime/event_listener.h"
#include "runtime/frame_looper.h"

#include <optional>
#include <string>
#include <vector>

/// A text drawn with pictures, centred on the node's origin. The character "7" is the component tagged `prefix` + "7"
/// of the layout `title`; a character without one is left out.
class UIFont : public engine::Node, public EventTarget {
public:
    static constexpr double kDefaultHolding = 30;
    /// Its steps are done.
    static constexpr EventName kOver{"OVER"};

    UIFont(std::string title, std::string prefix, std::string str = "", double xSpace = 0);

    void setString(const std::string& str);
    /// Applies the animated values that are set.
    void update();

    /// They run on the frame loop, and `holding` is in logic frames. Each ends the one before it, and raises `kOver`
    /// when it is done.
    void jumpIn(double holding = kDefaultHolding);
    void jumpAndFade(double holding = kDefaultHolding);
    void moveAndFade(double distance, double holding = kDefaultHolding);

    /// Stamps the characters down one after the other, then fades out and destroys itself. Times are in seconds.
    void seal(double scale = 2, double time = 0.1, double interval = 0.05, double fadeOutTime = 0.2,
              double fadeOutDelay = 0.1);
    void destroy();

    std::vector<Ref<engine::Sprite>> chars;
    double width = 0;
    std::optional<double> scaleNum;
    std::optional<double> alpha;
    std::optional<double> x;
    std::optional<double> y;

protected:
    void setUp() override;
    void onCleanup() override;

private:
    using Field = std::optional<double> UIFont::*;

    /// Moves fields from one value to another over some logic frames. Without a field it is a hold.
    struct Step {
        double frames;
        std::string easing;
        std::vector<std::pair<Field, std::pair<double, double>>> moves;
    };

    void play(std::vector<Step> steps);
    void runStep(std::size_t index);
    void stopSteps();

    std::string title_;
    std::string prefix_;
    std::string initialText_;
    double xSpace_;
    std::vector<Step> steps_;
    TweenId tween_;
    TimeoutId hold_;
};

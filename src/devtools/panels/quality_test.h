#pragma once

#include "proto/gm.h"
#include "ui/ui_base.h"

#include <vector>

namespace engine {
class Sprite;
}

/// What the drop test and the gacha test share: a stack of results, counted by quality, drawn as one curve each over
/// the qualities of "affix_gen", the newest on top and each older one at 0.3 of the opacity of the next; the newest
/// has its counts and shares over its dots. A slider zooms the heights from 1 to 100 times.
class QualityTest : public UI_base {
public:
    using Result = std::vector<proto::gmQualityCount>;

    static constexpr double kOlderOpacity = 0.3;
    static constexpr double kMostZoom = 100;
    /// What stands for a share over no draws, and for a variance without a hit.
    static constexpr const char* kNoValue = "--";

    const std::vector<Result>& results() const { return results_; }
    double zoom() const { return zoom_; }
    /// Where the handle stands between its ends, from 0 to 1; redraws.
    void setZoomPosition(double position);

protected:
    explicit QualityTest(const std::string& layout);

    void initUI() override;
    void push(Result result) { results_.push_back(std::move(result)); }
    void clear();
    /// Draws every result anew, each value divided by the loop count that the box holds now and by `perDraw`.
    void redraw(double perDraw = 1);
    /// The number in the loop box, if it holds one.
    std::optional<double> loopCount() const;
    /// The number in a box, if it holds one that a request can carry: one beyond its whole numbers counts as none.
    std::optional<double> sentNumber(const std::string& box) const;
    /// The last `perDraw` that a redraw was given.
    double lastPerDraw() const { return perDraw_; }

    /// Fades the shared screen mask in while the server works, and out again.
    static void maskIn();
    static void maskOut();

private:
    void onHandleTouch(engine::TouchPhase phase, engine::Vec2 point);
    /// The curve of one result, drawn onto a picture the size of the chart's background.
    Ref<engine::Sprite> drawResult(const Result& result, double loop, double perDraw) const;
    void addLabels(const Result& result, double loop, double perDraw);

    std::vector<Result> results_;
    double zoom_ = 1;
    double perDraw_ = 1;
    std::vector<Ref<engine::Node>> drawn_;
};

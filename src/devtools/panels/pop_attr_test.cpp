/*
 * Simulates random attribute totals on the client and plots how often the values fall into
 * sections 10 wide. A button press goes through run(), which checks the typed count, lets
 * runTrial() fill a histogram and adds it to results_. Then redraw() builds the whole chart anew
 * from results_, so earlier curves stay for comparison and are rescaled to the common axis. The
 * nodes it creates are kept in drawn_, which is how the next redraw finds what to take down.
 */
#include "devtools/panels/pop_attr_test.h"

#include "engine/edit_box.h"
#include "engine/shape_node.h"
#include "runtime/cell.h"
#include "runtime/localization.h"
#include "runtime/random.h"
#include "ui/alert.h"
#include "ui/labels.h"
#include "ui/layer_config.h"
#include "ui/style.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kRolls = 6;
constexpr double kRollLeast = 80;
constexpr double kRollRange = 40;
constexpr double kWideLeast = 480;
constexpr double kWideRange = 240;
constexpr double kSection = 10;
constexpr double kDotRadius = 5;
constexpr double kLineWidth = 2;
constexpr double kAxisSize = 16;
constexpr double kAxisDrop = 10;
constexpr double kAxisBox = 24;
constexpr double kHeightShare = 2.0 / 3;
constexpr int kChartDepth = UILayout::kListDepth;

/// Each run in a colour of its own, the qualities' in turn.
engine::Color colourOf(std::size_t run) {
    // Colours repeat after five runs: runs 0 to 4 take qualities 1 to 5, and run 5 takes quality 1
    // again.
    constexpr int kColours = 5;
    return Style::getQualityColor(static_cast<int>(run % kColours) + 1);
}

}

Ref<POP_attr_test> POP_attr_test::open() {
    const auto popUp = make<POP_attr_test>();
    LayerConfig::addToScene(popUp, LayerConfig::notice);
    return popUp;
}

POP_attr_test::POP_attr_test() : UI_base("pop_attr_test", BIG_TYPE::POP) {}

void POP_attr_test::initUI() {
    blockTouches("bg");
    button("close_pb", [this] { removeFromParent(); });
    createEditBoxOnComponent("eb_loop")->setText("100000");
    button("bt_test1", [this] { run(1); });
    button("bt_test2", [this] { run(2); });
    button("bt_clear", [this] {
        results_.clear();
        redraw();
    });
}

// Any trial number other than 1 takes the single wide roll. With n at 0 the counts stay empty and
// both bounds stay 0, so run() asks for at least one draw.
POP_attr_test::Result POP_attr_test::runTrial(int trial, int n) {
    Result result{.least = 0, .most = 0, .counts = {}};
    bool isFirst = true;
    for (int draw = 0; draw < n; ++draw) {
        double value = 0;
        if (trial == 1) {
            for (int roll = 0; roll < kRolls; ++roll) value += kRollLeast + Unseeded::next() * kRollRange;
        } else {
            value = kWideLeast + Unseeded::next() * kWideRange;
        }
        // The section is the value divided by 10 and rounded down: 537.4 falls in section 53,
        // which the axis labels 530.
        const int section = static_cast<int>(std::floor(value / kSection));
        result.counts[section] += 1;
        // The first draw sets both bounds; comparing it with the initial 0 would hold least at 0
        // and stretch the axis down to it.
        result.least = isFirst ? section : std::min(result.least, section);
        result.most = isFirst ? section : std::max(result.most, section);
        isFirst = false;
    }
    return result;
}

void POP_attr_test::run(int trial) {
    const auto typed = toNumber(getEditBoxByTag("eb_loop")->getText());
    // The chart needs one value at least; a count is a whole number that a run can reach.
    if (!typed || *typed < 1 || *typed != std::floor(*typed) || *typed > std::numeric_limits<int>::max())
        return Alert::open(getSrcText("循环次数不对"));
    results_.push_back(runTrial(trial, toInteger(*typed)));
    redraw();
}

void POP_attr_test::redraw() {
    // drawn_ is emptied before the early return below, so clearing the results also leaves a bare
    // chart and no stale nodes in the list.
    for (const auto& node : std::exchange(drawn_, {})) node->removeFromParent();
    if (results_.empty()) return;
    int lo = results_.front().least;
    // hi lies one past the last section, so hi - lo is the number of columns and at least 1.
    // Sections 48 to 71 give hi = 72 and 24 columns.
    int hi = results_.front().most + 1;
    int top = 0;
    for (const Result& result : results_) {
        lo = std::min(lo, result.least);
        hi = std::max(hi, result.most + 1);
        for (const auto& [section, count] : result.counts) top = std::max(top, count);
    }
    const UIFlag& chart = flag("flag_chart");
    const double column = chart.width / (hi - lo);
    for (int section = lo; section < hi; ++section) {
        const double x = chart.x + (section - lo + 0.5) * column;
        // The box keeps a minimum width for its text when columns are narrow, and stays centred on
        // the column either way.
        const double width = std::max(column, kAxisBox);
        const engine::Rect box{x - width / 2, chart.y - kAxisDrop - kAxisBox / 2, width, kAxisBox};
        const auto label = createLabel(box, std::to_string(section * static_cast<int>(kSection)),
                                       {.size = kAxisSize, .color = Style::black, .noLocal = true});
        drawn_.push_back(label);
    }
    for (std::size_t run = 0; run < results_.size(); ++run) {
        const auto shape = make<engine::ShapeNode>();
        std::optional<engine::Vec2> previous;
        for (const auto& [section, count] : results_[run].counts) {
            // Dots sit at mid-column, and the largest count of the runs reaches two thirds of the
            // chart's height. With top = 400, a count of 200 stands at one third. top is at least
            // 1, because a stored run has at least one draw.
            const engine::Vec2 dot{chart.x + (section - lo + 0.5) * column,
                                   chart.y + static_cast<double>(count) / top * chart.height * kHeightShare};
            // Sections without a hit have no entry in the map, so the line goes straight from one
            // counted section to the next.
            if (previous) shape->strokeSegment(*previous, dot, kLineWidth, colourOf(run));
            shape->fillCircle(dot, kDotRadius, colourOf(run));
            previous = dot;
        }
        addChild(shape, kChartDepth + static_cast<int>(run));
        drawn_.push_back(shape);
    }
}

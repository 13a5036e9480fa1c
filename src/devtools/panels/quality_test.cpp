/*
 * Draws quality counts as a chart with one column per row of "affix_gen", the latest result over
 * fainter older ones. results_ holds the counts, drawn_ the nodes made from them, and redraw
 * rebuilds the second from the first. Zooming and clearing both go through redraw with the
 * remembered perDraw_. The curves are painted into textures the size of the chart background,
 * while the labels are separate nodes placed by the same formula, so a change to one position must
 * be made in the other.
 */
#include "devtools/panels/quality_test.h"

#include "engine/edit_box.h"
#include "engine/render_texture.h"
#include "engine/shape_node.h"
#include "engine/sprite.h"
#include "model/hero/info_hero.h"
#include "runtime/cell.h"
#include "runtime/csv_parser.h"
#include "ui/labels.h"
#include "ui/pop_mask.h"
#include "ui/style.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr double kDotRadius = 5;
constexpr double kLineWidth = 2;
constexpr double kLineOpacity = 100;
constexpr double kLabelRise = 20;
constexpr double kLabelPadding = 10;
constexpr double kMaskOpacity = 100;
constexpr double kMaskFrames = 10;
constexpr double kQualityTestPercent = 100;
constexpr double kFullOpacity = 255;
/// A request carries 64-bit whole numbers.
constexpr double kLargestSent = 0x1p63;
constexpr int kChartDepth = UILayout::kListDepth;
constexpr int kTagDepth = UILayout::kLabelDepth - 1;

std::vector<int> columns() {
    std::vector<int> ids;
    for (const Row& row : CsvParser::getCsvList("affix_gen")) ids.push_back(row.id());
    return ids;
}

engine::Color colourOf(int quality) {
    return quality == 0 ? Style::black : InfoHero::getQualityColor(quality);
}

// A quality missing from the result counts as 0, so its column still gets a dot, on the base line.
std::int64_t timesOf(const QualityTest::Result& result, int quality) {
    const auto found = std::ranges::find(result, quality, [](const proto::gmQualityCount& entry) { return *entry.id; });
    return found == result.end() ? 0 : *found->times;
}

std::int64_t totalOf(const QualityTest::Result& result) {
    std::int64_t total = 0;
    for (const auto& entry : result) total += entry.times;
    return total;
}

}

QualityTest::QualityTest(const std::string& layout) : UI_base(layout, BIG_TYPE::POP) {}

void QualityTest::initUI() {
    blockTouches("bg");
    button("close_pb", [this] { removeFromParent(); });
    button("bt_clear", [this] { clear(); });
    const auto handle = component("scale_handler");
    handle->toTouchable();
    handle->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { onHandleTouch(phase, point); });
    setZoomPosition(0);
}

// With no results left, redraw just removes the nodes on show.
void QualityTest::clear() {
    results_.clear();
    redraw(perDraw_);
}

std::optional<double> QualityTest::loopCount() const {
    return toNumber(getEditBoxByTag("eb_loop")->getText());
}

std::optional<double> QualityTest::sentNumber(const std::string& box) const {
    const std::optional<double> number = toNumber(getEditBoxByTag(box)->getText());
    // The bound itself is refused, since 2^63 is one more than the largest signed 64-bit number.
    // An infinite or NaN value fails the comparison as well.
    return number && std::abs(*number) < kLargestSent ? number : std::nullopt;
}

void QualityTest::maskIn() {
    POP_mask::open(kMaskFrames, kMaskOpacity);
}

void QualityTest::maskOut() {
    POP_mask::open(kMaskFrames, 0);
}

void QualityTest::onHandleTouch(engine::TouchPhase phase, engine::Vec2 point) {
    const engine::Rect bar = component("scale_bar")->rect();
    const double half = component("scale_handler")->width / 2;
    const double least = bar.x + half;
    const double most = bar.x + bar.width - half;
    const double x = std::clamp(toLocal(point).x, least, most);
    // The press alone does not move the handle; the phases after it do.
    if (phase == engine::TouchPhase::Began) return;
    setZoomPosition(most > least ? (x - least) / (most - least) : 0);
}

void QualityTest::setZoomPosition(double position) {
    const double p = std::clamp(position, 0.0, 1.0);
    const engine::Rect bar = component("scale_bar")->rect();
    const auto handle = component("scale_handler");
    const double half = handle->width / 2;
    // The handle's middle travels from half its width inside one end of the bar to half inside the
    // other, and setPos takes its left edge. With a bar at 50 of width 220, a handle of width 20
    // and p = 0.5, the middle is at 160 and the edge at 150.
    handle->setPos(bar.x + half + p * (bar.width - 2 * half) - half, std::nullopt);
    // The cube makes the low zooms easy to set: halfway along the bar, just an eighth of the range
    // above 1 is reached.
    zoom_ = 1 + (kMostZoom - 1) * p * p * p;
    createLabelOnFlag("flag_scale", fmt::format("{}%", static_cast<int>(std::floor(zoom_ * kQualityTestPercent))),
                      {.noLocal = true});
    redraw(perDraw_);
}

Ref<engine::Sprite> QualityTest::drawResult(const Result& result, double loop, double perDraw) const {
    const engine::Rect background = component("chart_bg")->rect();
    const UIFlag& chart = flag("flag_chart");
    const std::vector<int> ids = columns();
    const auto shape = make<engine::ShapeNode>();
    std::optional<engine::Vec2> previous;
    for (std::size_t column = 0; column < ids.size(); ++column) {
        // The average share per draw: 30 times in 100 loops of 3 draws is 0.1. On a chart 400 high
        // at zoom 2 the dot stands 80 above the base line.
        const double value = static_cast<double>(timesOf(result, ids[column])) / loop / perDraw;
        const engine::Vec2 dot{(static_cast<double>(column) + 0.5) * (chart.width / static_cast<double>(ids.size())),
                               chart.y - background.y + value * chart.height * zoom_};
        const engine::Color colour = colourOf(ids[column]);
        if (previous) shape->strokeSegment(*previous, dot, kLineWidth, colour.withAlpha(kLineOpacity));
        shape->fillCircle(dot, kDotRadius, colour);
        previous = dot;
    }
    // Rounded up so that a fractional size loses no edge, and at least 1 so that the texture is
    // not empty.
    engine::RenderTexture canvas(std::max(1, static_cast<int>(std::ceil(background.width))),
                                 std::max(1, static_cast<int>(std::ceil(background.height))));
    canvas.draw(*shape);
    const auto sprite = make<engine::Sprite>(canvas.toTexture());
    sprite->setAnchor({0, 0});
    sprite->setPosition({background.x, background.y});
    return sprite;
}

void QualityTest::addLabels(const Result& result, double loop, double perDraw) {
    const engine::Rect background = component("chart_bg")->rect();
    const UIFlag& chart = flag("flag_chart");
    const std::vector<int> ids = columns();
    const double total = static_cast<double>(totalOf(result));
    for (std::size_t column = 0; column < ids.size(); ++column) {
        const std::int64_t times = timesOf(result, ids[column]);
        const double value = static_cast<double>(times) / loop / perDraw;
        const double height = value * chart.height * zoom_;
        // A dot that the zoom lifts off the chart is cut off with its curve, and so is its label.
        if (chart.y + height > background.y + background.height) continue;
        const auto label = UIManager::getUI("pop_test_label");
        // The share is taken of all counted times, not of the loops, so it does not depend on the
        // loop box. Without any times there is nothing to divide by.
        const LabelText share =
            total > 0 ? LabelText(static_cast<double>(times) / total * kQualityTestPercent) : LabelText(kNoValue);
        const auto text = label->replaceLabelOnFlag("flag_text", {times, share});
        const auto labelBackground = label->component("bg");
        labelBackground->setSize(text->getContentSize().width + kLabelPadding, std::nullopt, true);
        label->setAnchor({0.5, 0.5});
        // The dot's middle again, now in the panel's coordinates, raised so that the label's lower
        // edge clears the dot by kLabelRise.
        label->setPosition(
            {background.x + (static_cast<double>(column) + 0.5) * (chart.width / static_cast<double>(ids.size())),
             chart.y + height + kLabelRise + labelBackground->height / 2});
        addChild(label, kTagDepth);
        drawn_.push_back(label);
    }
}

void QualityTest::redraw(double perDraw) {
    perDraw_ = perDraw;
    // Removed before the check below, so that an empty or invalid loop count clears the chart
    // instead of leaving an outdated one.
    for (const auto& node : std::exchange(drawn_, {})) node->removeFromParent();
    const std::optional<double> loop = loopCount();
    if (results_.empty() || !loop || *loop <= 0) return;
    const std::size_t count = results_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const auto sprite = drawResult(results_[k], *loop, perDraw);
        // The newest result has exponent 0 and full opacity. Of three results, the oldest is
        // multiplied by kOlderOpacity twice and the middle one once.
        sprite->setOpacity(kFullOpacity * std::pow(kOlderOpacity, static_cast<double>(count - 1 - k)));
        addChild(sprite, kChartDepth + static_cast<int>(k));
        drawn_.push_back(sprite);
    }
    // Labels go on the newest result alone, since those of several curves would overlap in the
    // same columns.
    addLabels(results_.back(), *loop, perDraw);
}

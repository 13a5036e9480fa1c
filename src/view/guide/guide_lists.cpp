/*
 * Sizes and draws the rows of two lists whose heights follow their wrapped text. A row is first
 * measured by laying its text out on a sample cell, then laid out again on the real cell, whose
 * back is stretched to fit. What the layout gave is kept with each cell before it is changed, so
 * that drawing a cell again starts from the same values. The paddings used in measuring and in
 * stretching belong together and have to be changed with each other in view.
 */
#include "view/guide/guide_lists.h"

#include "engine/action.h"
#include "runtime/app.h"
#include "ui/style.h"
#include "view/common/sample_cell.h"

#include <unordered_map>

namespace action = engine::action;
using engine::Vec2;

namespace {

constexpr const char* kLineCell = "cell_guide";
constexpr const char* kDetailCell = "cell_guide_detail";
constexpr const char* kTextFlag = "flag_text";
constexpr double kListSpace = 10;
constexpr double kLinePadding = 10;
constexpr double kBackLift = 10;
constexpr double kTickSink = 15;
constexpr double kTickSeconds = 0.1;
constexpr double kDetailPadding = 30;
constexpr double kDetailBackShrink = 20;
constexpr double kDetailRowHeight = 50;

/// Rich text takes a label for each character, so the height of a checklist line is measured once for the run.
std::unordered_map<std::string, double> markupHeights;

const GroupParams kMarkup{.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = 0};

/// Where the cell's parts stood in the layout, before a line moved them.
struct LinePlaces {
    // Empty until the cell is first drawn, and not written again after that.
    std::optional<Vec2> back;
    std::optional<double> backHeight;
    std::optional<Vec2> tick;
    std::optional<Vec2> number;
    // The labels of the latest layout, which a change of selection recolours.
    std::vector<Ref<engine::Node>> labels;
};

// Takes the node's position on the first call and returns that same one later, whatever has moved
// the node since.
Vec2 placeOf(std::optional<Vec2>& kept, const engine::Node& node) {
    if (!kept) kept = node.getPosition();
    return *kept;
}

/// The sample is kept through a change of scene, which takes it with the list.
void dropSample(engine::Node& list, const std::string& layout) {
    if (MyApp::sceneChanging()) return;
    for (const auto& child : list.getChildren()) {
        const auto cell = child.as<UILayout>();
        // The search ends with the removal, so it never walks on over children that have just
        // changed.
        if (cell && cell->ui_title == layout) return cell->removeFromParent();
    }
}

void colorLabels(const std::vector<Ref<engine::Node>>& labels, engine::Color color) {
    for (const auto& label : labels) label->setColor(color);
}

}

LIST_guide::LIST_guide(const engine::Rect& box)
    : ListOf(box, {.cell = kLineCell, .topSpace = kListSpace, .bottomSpace = kListSpace}) {
    setMultiSelectEnabled(true, true);
}

// Clears the flag of markup and plain text alike, so a cell that is drawn again does not stack its
// texts. It also replaces the kept labels, which must not point to those just removed. Markup
// reports the list's full width, plain text the label's own.
engine::Size LIST_guide::layOutText(UILayout& ui, const GuideLine& line) {
    ui.removeLabelGroupOnFlag(kTextFlag);
    ui.removeLabelOnFlag(kTextFlag);
    LinePlaces& places = ui.attachment<LinePlaces>();
    LabelStyle style{.color = line.color};
    if (ubbEnabled_) {
        ui.flag(kTextFlag).width = rect.width;
        const RichText text = ui.createUbbOnFlag(kTextFlag, line.label, kMarkup, false, style);
        places.labels = text.labels;
        return {rect.width, text.height};
    }
    style = style.with({.valign = Style::vbottom, .wrap = true});
    const auto label = ui.createLabelOnFlag(kTextFlag, line.label, style);
    places.labels = {label};
    return {label->width, label->height};
}

// A line without text takes no room. Markup is laid out only when its text is met for the first
// time; `try_emplace` tells whether it is new. A text 60 high makes a cell of 70.
engine::Size LIST_guide::getCellSize(int index) {
    const GuideLine& line = getData(index);
    if (line.label.empty()) return {};
    UILayout& sample = sampleCell(*this, kLineCell);
    if (!ubbEnabled_) {
        const engine::Size text = layOutText(sample, line);
        return {text.width, text.height + kLinePadding};
    }
    const auto [known, isNew] = markupHeights.try_emplace(line.label);
    if (isNew) known->second = layOutText(sample, line).height;
    return {rect.width, known->second + kLinePadding};
}

void LIST_guide::onCellInit(UILayout& ui, const Item& line, int index) {
    const double height = layOutText(ui, line).height;
    ui.setCascadeOpacity(true);
    ui.createLabelOnFlag("flag_index", std::to_string(index), {.noLocal = true});
    LinePlaces& places = ui.attachment<LinePlaces>();
    const auto back = ui.component("bg");
    const Vec2 place = placeOf(places.back, *back);
    // Must be read before the back is resized below, or the stretched height would pass for the
    // layout's.
    if (!places.backHeight) places.backHeight = back->getContentSize().height;
    // For a text 60 high this is 70; over a layout height of 40, the back's position then rises by
    // 10 + (70 - 40) / 2 = 25.
    const double backHeight = height + kLinePadding;
    back->setSize(back->getContentSize().width, backHeight, true);
    // The back keeps its lower edge and grows upwards, as the bottom-aligned text above it does.
    back->setPosition(place + Vec2{0, kBackLift + (backHeight - *places.backHeight) / 2});
    // Added to the kept place, not the current one: a tick laid out at 40 goes to 50 for a text 50
    // high, and back to 40 when the cell is reused for one 30 high.
    const Vec2 lift{0, height / 2 - kTickSink};
    const auto tick = ui.component("tick");
    tick->setPosition(placeOf(places.tick, *tick) + lift);
    for (const auto& number : ui.getLabelsOnFlag("flag_index")) {
        number->setPosition(placeOf(places.number, *number) + lift);
    }
    // A fresh cell starts unticked. This has to follow the layout, which made the labels that are
    // coloured here.
    onCellSelected(ui, line, false, true);
}

// The running fade is stopped first; otherwise a tick still fading in would reappear after being
// hidden. Unticking takes effect at once, ticking fades in.
void LIST_guide::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    const auto tick = ui.component("tick");
    tick->stopAllActions();
    const auto& labels = ui.attachment<LinePlaces>().labels;
    if (!selected) {
        tick->setOpacity(0);
        return colorLabels(labels, Style::font1);
    }
    tick->runAction(action::fadeIn(kTickSeconds, engine::Ease::OutSine));
    colorLabels(labels, Style::font3);
}

void LIST_guide::onExit() {
    dropSample(*this, kLineCell);
    ListOf::onExit();
}

LIST_guide_detail::LIST_guide_detail(const engine::Rect& box, int cols)
    : ListOf(box, {.cell = kDetailCell, .cols = cols, .isBounc = false}) {
    setCellSize({box.width, kDetailRowHeight});
}

namespace {

// Measuring and drawing both go through here, so they wrap at the same width and agree on the
// height. The flag's width is set first because the text wraps to it.
double showDetail(UILayout& ui, const Row& step, double width) {
    ui.flag(kTextFlag).width = width;
    return ui.createUbbOnFlag(kTextFlag, step.text("text_detail"), kMarkup).height;
}

}

engine::Size LIST_guide_detail::getCellSize(int index) {
    return {rect.width, showDetail(sampleCell(*this, kDetailCell), getData(index), rect.width) + kDetailPadding};
}

void LIST_guide_detail::onCellInit(UILayout& ui, const Item& step, int) {
    const double height = showDetail(ui, step, rect.width);
    struct BackHeight {
        std::optional<double> height;
    };
    auto& kept = ui.attachment<BackHeight>();
    const auto back = ui.component("bg");
    // Kept from the first drawing only. With a layout height of 30 and a text 40 high the back
    // becomes 50; reading it anew each time would make it 70 on the next drawing.
    if (!kept.height) kept.height = back->getContentSize().height;
    back->setSize(back->getContentSize().width, *kept.height + height - kDetailBackShrink, true);
}

void LIST_guide_detail::onExit() {
    dropSample(*this, kDetailCell);
    ListOf::onExit();
}

/*
 * Shows text as the rows of a list, and finds a row's height by building its labels for real.
 * getCellSize has the row laid out on a hidden sample layout, and onCellInit runs the same layOut
 * on the visible cell, so the height reserved is the height used. Rich text heights go into a map
 * that all text areas share.
 */
#include "ui/text_area.h"

#include "base/ref.h"
#include "runtime/app.h"
#include "ui/question.h"
#include "ui/ui_manager.h"

#include <unordered_map>

namespace {

constexpr const char* kLayout = "text_area";
constexpr const char* kFlag = "flag_text";

/// Rich text takes a label for each character, so its heights are measured once for the whole run.
std::unordered_map<std::string, double> richTextHeights;

}

TextArea::TextArea(const engine::Rect& box, LabelStyle defaultStyle)
    : ListOf(box, {.cell = kLayout}), defaultStyle(std::move(defaultStyle)) {}

LabelStyle TextArea::getStyle(const LabelStyle& style) const {
    return defaultStyle.with(style).with({.valign = Style::vcenter, .fit = Style::Fit::None});
}

void TextArea::setText(const std::string& text, const LabelStyle& style) {
    setItems({{text, getStyle(style)}});
}

void TextArea::addText(const std::string& text, const LabelStyle& style) {
    addItems({{text, getStyle(style)}});
    // One row came in, so one row out holds a full list at its maximum: with setMax(50), the 51st
    // row pushes out the first.
    if (!maxNum_ || std::ssize(items()) <= *maxNum_) return;
    removeFirst();
    updateVisibleRange();
}

/// The text grows upwards from the layout's lower edge.
engine::Size TextArea::layOut(UILayout& ui, const TextRow& row) const {
    // The sample layout serves one row after another, so labels of both kinds from the row before
    // must go first.
    ui.removeLabelOnFlag(kFlag);
    ui.removeLabelGroupOnFlag(kFlag);
    ui.flag(kFlag).width = rect.width;
    ui.flag(kFlag).height = 0;
    if (ubbEnabled_) {
        const GroupParams params{.align = Style::left, .valign = Style::vbottom, .wrap = true, .yspace = 0};
        const LabelStyle style = ui.getStyleByTag(kFlag).value_or(LabelStyle{}).with(row.style);
        return {rect.width, ui.createUbbOnFlag(kFlag, row.text, params, false, style).height};
    }
    const auto label = ui.createLabelOnFlag(kFlag, row.text, row.style.with({.valign = Style::vbottom, .wrap = true}));
    return {label->width, label->height};
}

engine::Size TextArea::measure(const TextRow& row) {
    if (!sampleUI_) {
        sampleUI_ = UIManager::getUI(kLayout);
        sampleUI_->setVisible(false);
        addChild(sampleUI_);
    }
    return layOut(*sampleUI_, row);
}

engine::Size TextArea::getCellSize(int row) {
    if (row < 1 || row > std::ssize(items())) return {};
    const TextRow& data = getData(row);
    if (!ubbEnabled_) return measure(data);

    // Rich rows with the same text, size and width share one measurement; a style without a size
    // counts as 0.
    const std::string key = fmt::format("{}_{}_{}", data.text, data.style.size.value_or(0), rect.width);
    auto known = richTextHeights.find(key);
    if (known == richTextHeights.end()) known = richTextHeights.emplace(key, measure(data).height).first;
    return {rect.width, known->second};
}

void TextArea::onCellInit(UILayout& ui, const TextRow& row, int) {
    layOut(ui, row);
}

void TextArea::onExit() {
    // A later measure finds the pointer null and builds a new sample.
    if (sampleUI_ && !MyApp::sceneChanging()) std::exchange(sampleUI_, nullptr)->removeFromParent();
    ListOf::onExit();
}

#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"

#include <optional>
#include <string>

/// A line of a lesson's checklist.
struct GuideLine {
    std::string label;
    std::optional<engine::Color> color;
};

/// The numbered checklist of a lesson. Its owner ticks the lines with `setSelectedIndex`.
class LIST_guide final : public ListOf<GuideLine> {
public:
    explicit LIST_guide(const engine::Rect& box);

    /// Draws the lines in markup rather than as plain text.
    void setUbbEnabled(bool enabled) { ubbEnabled_ = enabled; }

private:
    engine::Size getCellSize(int index) override;
    void onCellInit(UILayout& ui, const Item& line, int index) override;
    void onCellSelected(UILayout& ui, const Item& line, bool selected, bool isInit) override;
    void onExit() override;

    /// Draws the line on the cell's "flag_text", and returns its size.
    engine::Size layOutText(UILayout& ui, const GuideLine& line);

    bool ubbEnabled_ = false;
};

/// The cells of the tutorial's detail list: a row of "guide" each.
class LIST_guide_detail final : public ListOf<Row> {
public:
    LIST_guide_detail(const engine::Rect& box, int cols = 1);

private:
    engine::Size getCellSize(int index) override;
    void onCellInit(UILayout& ui, const Item& step, int index) override;
    void onExit() override;
};

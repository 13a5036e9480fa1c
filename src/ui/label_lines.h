#pragma once

#include "ui/labels.h"

/// Lays the pieces of a label group out in lines.
namespace LabelLines {

/// A fitted text shrinks no further, since it could not be read.
inline constexpr double kSmallestScale = 0.5;

struct Item {
    Ref<engine::Node> node;
    /// Empty for a node that is no text.
    std::string text;
    /// How far it moves the line on, and how wide it is drawn: wider when marks hang on it.
    double advance = 0;
    double drawn = 0;
    double height = 0;
};

struct Rules {
    Style::Align align = Style::left;
    Style::VAlign valign = Style::vtop;
    bool wrap = false;
    double yspace = 0;
    Style::Fit fit = Style::Fit::None;
    /// A line break belongs to the line that it ends, not to the one that it starts.
    bool breakClosesLine = false;
};

/// One text of a group, on one line and as large as the box is high unless its style gives a size.
Ref<PlacedLabel> makePiece(const engine::Rect& box, const std::string& text, LabelStyle style);

/// Moves the items' nodes to their places in `box`.
LabelGroup layOut(const std::vector<Item>& items, const engine::Rect& box, const Rules& rules);

}

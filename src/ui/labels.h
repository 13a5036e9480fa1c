#pragma once

#include "engine/label.h"
#include "ui/style.h"
#include "ui/tappable.h"

#include <concepts>
#include <string>
#include <vector>

/// A text, or a number as it is shown.
struct LabelText {
    LabelText() = default;
    LabelText(const char* text) : text(text) {}
    LabelText(std::string text) : text(std::move(text)) {}
    LabelText(std::string_view text) : text(text) {}
    LabelText(std::integral auto number) : text(std::to_string(number)) {}
    LabelText(double number);

    std::string text;
};

/// A label that remembers where it was put. `x` and `y` are its centre.
class PlacedLabel : public engine::Label {
public:
    using Label::Label;

    engine::Rect rect() const { return {x - width / 2, y - height / 2, width, height}; }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double originalX = 0;
    double originalY = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    /// On a flag: its tag, and the flag's style with the caller's laid over it.
    std::string flag_tag;
    LabelStyle style;
};

/// A piece of text that can be tapped: a link in a line of rich text. Unlike a component it gives its tap group no
/// press feedback, and ignores the input lock.
class UILabel final : public engine::Node, public Tappable {
public:
    UILabel(std::string text, LabelStyle style);

    /// The node's size is not updated.
    Ref<PlacedLabel> addLabel(const std::string& newText, const LabelStyle& style);
    void removeLabel();

    std::string text;
    Ref<PlacedLabel> label;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;
    void dispatchTouch(engine::TouchPhase phase, engine::Vec2 point) override;

private:
    LabelStyle style_;
};

/// One piece of a label group: a text with the style that it lays over the flag's, or a ready node of its content size.
/// `{"Level ", {level, {.color = Style::golden}}, "\n", icon}`
struct GroupPiece {
    template <std::convertible_to<LabelText> Text>
    GroupPiece(const Text& text, LabelStyle style = {}) : text(LabelText(text).text), style(std::move(style)) {}
    template <std::derived_from<engine::Node> T>
    GroupPiece(const Ref<T>& node) : node(node) {}

    std::string text;
    LabelStyle style;
    Ref<engine::Node> node;
};

struct GroupParams {
    /// When absent, that of the flag's style, or else left.
    std::optional<Style::Align> align;
    /// When absent, that of the flag's style, or else the top.
    std::optional<Style::VAlign> valign;
    /// When absent, as the flag's style says.
    std::optional<bool> wrap;
    /// Between the lines, and above the first. It may be negative.
    double yspace = 5;
    /// Cuts the group at this width, and ends it with `limitWidthText`. It does not wrap then.
    std::optional<double> limitWidth;
    std::string limitWidthText;
    /// Lies between the flag's style and that of each piece.
    LabelStyle style;
    /// For `replaceLabelGroupOnFlag`: the template, in place of the flag's own text.
    std::optional<std::string> originalLabel;
};

struct LabelGroup {
    std::vector<Ref<engine::Node>> labels;
    std::vector<std::vector<Ref<engine::Node>>> lines;
    double width = 0;
    double height = 0;
    /// For each label, how far it moves the line on, and its height.
    std::vector<double> widths;
    std::vector<double> heights;
};

namespace UIManager {

/// A label placed in `box`, with no parent yet. A backslash and "n" in the text is a line break.
Ref<PlacedLabel> createLabel(const engine::Rect& box, const std::string& text = "Hello, World",
                             const LabelStyle& style = {});
Ref<PlacedLabel> createLabel(const engine::Rect& box, const std::string& text, const TTFStyle& style);

/// A simple group for any rectangle, without marks, nodes or a width limit. Its labels have no parent yet.
LabelGroup createLabelGroup(const engine::Rect& box, const std::vector<GroupPiece>& texts,
                            const GroupParams& param = {}, std::optional<double> opacity = {});

Ref<UILabel> getLabel(const std::string& text, const LabelStyle& style = {});

}

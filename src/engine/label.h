#pragma once

#include "engine/node.h"
#include "engine/text_style.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct TextLayout;

/// A text in Chinese, Latin letters and emoji, anchored at its middle. Its content size is the text's measure, which
/// needs no graphics and is the same in every window. An empty text measures 0 by 0.
///
/// All labels share their glyphs' textures, so labels in a row make one draw call.
class Label : public Node {
public:
    explicit Label(std::string text = {}, TextStyle style = {});
    ~Label() override;

    /// The content size that such a label would have.
    static Size measure(std::string_view text, const TextStyle& style);

    const std::string& getText() const { return text_; }
    void setText(std::string text);

    const TextStyle& getStyle() const { return style_; }
    void setStyle(TextStyle style);
    /// The letters' own colour. The node's colour tints them, and the outline too.
    void setTextColor(Color color) { style_.color = color; }
    void setOutline(Color color, double width);
    void setBlend(Blend blend) { blend_ = blend; }

    int getLineCount() const;
    /// Whether the wrap had to cut a word that is wider than a line.
    bool cutsAWord() const;

protected:
    void draw(Renderer& renderer) override;

private:
    void layOut();

    std::string text_;
    TextStyle style_;
    Blend blend_;
    std::unique_ptr<TextLayout> layout_;
};

}

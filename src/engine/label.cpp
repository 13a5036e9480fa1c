#include "engine/label.h"

#include "base/utf8.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// A label that is shown this much enlarged takes glyphs of twice the size. A label whose scale is animated thus needs
/// two sets of glyphs at most.
constexpr double kEnlarged = 1.3;

/// Draws a label's glyphs with as many pixels as they will cover, and on whole pixels where it can.
class GlyphPainter {
public:
    GlyphPainter(Renderer& renderer, const TextLayout& layout, const Affine& toScreen, Blend blend)
        : renderer_(renderer), layout_(layout), blend_(blend) {
        const double density = Director::screenSize().height / Director::viewSize().height;
        const double zoom = std::hypot(toScreen.a, toScreen.b) > kEnlarged ? 2 : 1;
        const double wanted = layout.fontSize * density * zoom;
        pixelSize_ = static_cast<int>(std::clamp<long>(std::lround(wanted), 1, GlyphAtlas::kMaxPixelSize));

        const bool plain = toScreen.a == 1 && toScreen.d == 1 && toScreen.b == 0 && toScreen.c == 0;
        snaps_ = plain && wanted <= GlyphAtlas::kMaxPixelSize;
        unit_ = snaps_ ? 1 / density : layout.fontSize / pixelSize_;
        origin_ = {toScreen.tx, toScreen.ty};
    }

    /// An emoji keeps its own colours, unless all is drawn as a silhouette.
    void paint(Color color, double outline, Vec2 shift, bool silhouette) const {
        if (color.a == 0) return;
        for (const TextLayout::Cell& cell : layout_.cells) {
            if (!cell.font) continue;
            const Glyph& glyph = GlyphAtlas::find(*cell.font, cell.character, pixelSize_, outline / unit_);
            if (!glyph.texture) continue;
            const Rect box(penOf(cell) + shift + glyph.offset * unit_,
                           {glyph.source.width * unit_, glyph.source.height * unit_});
            const bool ownColors = cell.font->isColored() && !silhouette;
            renderer_.drawRect(glyph.texture, box, glyph.source, ownColors ? kWhite.withAlpha(color.a) : color, blend_);
        }
    }

private:
    Vec2 penOf(const TextLayout::Cell& cell) const {
        const Vec2 pen = layout_.middleOf(cell) - Vec2(0, layout_.fontSize * Font::kMiddle);
        if (!snaps_) return pen;
        const Vec2 pixels = (origin_ + pen) / unit_;
        return Vec2(std::round(pixels.x), std::round(pixels.y)) * unit_ - origin_;
    }

    Renderer& renderer_;
    const TextLayout& layout_;
    Blend blend_;
    int pixelSize_;
    /// The size of a glyph's pixel in the label's own units.
    double unit_;
    bool snaps_;
    Vec2 origin_;
};

}

Label::Label(std::string text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {
    setAnchor({0.5, 0.5});
    layOut();
}

Label::~Label() = default;

Size Label::measure(std::string_view text, const TextStyle& style) {
    return TextLayout(Utf8::decode(text), style).size;
}

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    layOut();
}

void Label::setStyle(TextStyle style) {
    style_ = std::move(style);
    layOut();
}

void Label::setOutline(Color color, double width) {
    style_.outlineColor = color;
    style_.outline = width;
}

int Label::getLineCount() const {
    return layout_->lineCount;
}

bool Label::cutsAWord() const {
    return layout_->cutsWord;
}

void Label::layOut() {
    layout_ = std::make_unique<TextLayout>(Utf8::decode(text_), style_);
    Node::setContentSize(layout_->size);
}

void Label::draw(Renderer& renderer) {
    const GlyphPainter painter(renderer, *layout_, getTransformToScreen(), blend_);
    if (style_.shadow != Vec2()) painter.paint(style_.shadowColor, style_.outline, style_.shadow, true);
    if (style_.outline > 0) painter.paint(style_.outlineColor, style_.outline, {}, true);
    painter.paint(style_.color, 0, {}, false);
}

}

/*
 * Draws a picture stretched to the node's size while its caps keep theirs. `slice` cuts each axis
 * into three bands, and `draw` crosses columns with rows into at most nine quads. The bands are
 * worked out at each draw from the current content size, so a resize needs nothing else.
 */
#include "engine/sliced_sprite.h"

#include <algorithm>

#include "engine/renderer.h"

namespace engine {
namespace {

/// A stretch of the picture along one axis, and where it is drawn.
struct Band {
    double from;
    double to;
    double drawnFrom;
    double drawnTo;
};

/// The picture's cap, middle and cap along one axis, without what lies outside its pixels, `keptFrom` to `keptTo`.
std::array<Band, 3> slice(double length, double low, double high, double drawnLength, double keptFrom, double keptTo) {
    low = std::clamp(low, 0.0, length);
    // The low cap is served first and the high one gets what is left, so the two never overlap in
    // the picture.
    high = std::clamp(high, 0.0, length - low);
    // If the caps do not fit the drawn length, both shrink in proportion. Caps of 10 and 30 drawn
    // over 20 become 5 and 15, and the middle vanishes.
    const double shrink = low + high > drawnLength ? std::max(drawnLength, 0.0) / (low + high) : 1;
    const double drawnLow = low * shrink;
    const double drawnHigh = drawnLength - high * shrink;
    std::array<Band, 3> bands{{{0, low, 0, drawnLow},
                               {low, length - high, drawnLow, drawnHigh},
                               {length - high, length, drawnHigh, drawnLength}}};

    for (Band& band : bands) {
        // There is no scale for a band without length. When the caps meet, the middle is such a
        // band and is filled from the single line between them.
        if (band.to <= band.from) continue;
        const double scale = (band.drawnTo - band.drawnFrom) / (band.to - band.from);
        const double from = std::clamp(keptFrom, band.from, band.to);
        // Cutting the source moves the drawn ends to match: a band from 0 to 20, drawn at its own
        // size and kept from 10, is drawn from 10 to 20. One wholly outside the kept pixels
        // shrinks to nothing and is skipped later.
        const double to = std::clamp(keptTo, from, band.to);
        band = {from, to, band.drawnFrom + (from - band.from) * scale, band.drawnTo - (band.to - to) * scale};
    }
    return bands;
}

bool isEmpty(const Band& band) {
    return band.drawnTo - band.drawnFrom < 1e-6;
}

/// Smooth sampling would smear the neighbouring pixels over a stretched band, so it starts and ends mid-pixel.
Band keptFromSmearing(Band band) {
    if (band.drawnTo - band.drawnFrom <= band.to - band.from + 1e-6) return band;
    // A band from 20 to 80 is sampled from 20.5 to 79.5. One narrower than a pixel is sampled at
    // its middle, so the ends never cross.
    const double inset = std::min(0.5, (band.to - band.from) / 2);
    return {band.from + inset, band.to - inset, band.drawnFrom, band.drawnTo};
}

Caps thirdsOf(Size size) {
    return {size.width / 3, size.width / 3, size.height / 3, size.height / 3};
}

}

SlicedSprite::SlicedSprite(const std::string& picture, std::optional<Caps> caps)
    : SlicedSprite(loadPicture(picture), caps) {}

SlicedSprite::SlicedSprite(Ref<const SpriteFrame> frame, std::optional<Caps> caps)
    : frame_(std::move(frame)), caps_(caps.value_or(thirdsOf(frame_->size))) {
    setAnchor({0.5, 0.5});
    Node::setContentSize(frame_->size);
}

void SlicedSprite::draw(Renderer& renderer) {
    const Size size = getContentSize();
    const Rect kept = frame_->trimmedBox();
    const auto columns = slice(frame_->size.width, caps_.left, caps_.right, size.width, kept.x, kept.right());
    const auto rows = slice(frame_->size.height, caps_.bottom, caps_.top, size.height, kept.y, kept.top());

    for (const Band& row : rows) {
        for (const Band& column : columns) {
            if (isEmpty(row) || isEmpty(column)) continue;
            const Band x = keptFromSmearing(column);
            const Band y = keptFromSmearing(row);
            renderer.drawQuad(frame_->texture,
                              {{{{x.drawnFrom, y.drawnFrom}, frame_->textureCoordinate({x.from, y.from})},
                                {{x.drawnTo, y.drawnFrom}, frame_->textureCoordinate({x.to, y.from})},
                                {{x.drawnTo, y.drawnTo}, frame_->textureCoordinate({x.to, y.to})},
                                {{x.drawnFrom, y.drawnTo}, frame_->textureCoordinate({x.from, y.to})}}},
                              blend_);
        }
    }
}

}

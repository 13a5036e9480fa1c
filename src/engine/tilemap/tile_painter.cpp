/*
 * Looks up the frames of a map's palettes once and then draws the grid's cells from them as quads.
 * `drawGround` gathers the cells on the screen and paints the grounds in rising order, with decals
 * before and after them, while `drawObjects` paints one run of cells at a time. An object's
 * picture, shift, size and phase come from a hash of its place, so nothing is stored per object
 * and the box methods can repeat what `drawUpright` does. Motion depends on `seconds_` alone. The
 * palettes must come from the layout that the grid holds, since both are read by the same index.
 */
#include "engine/tilemap/tile_painter.h"

#include "base/error.h"
#include "engine/renderer.h"
#include "engine/sprite_frame.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

/// The brightness of the bank below a ground's edge, and of the floor at the foot of a wall.
constexpr float kLipShade = 0.52F;
constexpr float kWallShade = 0.5F;
constexpr double kVeilTransparency = 0.6;
/// How far, in draw pixels, a cell's pictures may reach from its centre.
constexpr double kPictureReach = 200;
/// A flame grows and shrinks by these shares of its width and height as it flickers, and leans this far, in draw
/// pixels.
constexpr double kFlameWidthFlicker = 0.06;
constexpr double kFlameHeightFlicker = 0.12;
constexpr double kFlameLean = 2.5;

// An empty name gives a null reference, which the drawing code takes as no flame or no halo.
Ref<const SpriteFrame> frameNamed(const std::string& name) {
    if (name.empty()) return {};
    if (auto frame = FrameCache::find(name)) return frame;
    fail("its sheet has no frame \"{}\"", name);
}

// Looks keep the order of the records, so one index serves both. Empty frame names are dropped, so
// a look can end up with no frames, and whoever picks one has to check for that first.
std::vector<TilePainter::Look> looksOf(const std::vector<TileKind>& palette) {
    std::vector<TilePainter::Look> looks;
    for (const TileKind& kind : palette) {
        looks.push_back({.frames = {}, .flame = frameNamed(kind.flame), .halo = frameNamed(kind.halo)});
        for (const std::string& name : kind.frames) {
            if (!name.empty()) looks.back().frames.push_back(frameNamed(name));
        }
    }
    return looks;
}

/// From 0 to 1, fixed for each cell.
double whimOf(TileGrid::Place place, unsigned salt) {
    // The salt gives one cell several unrelated values: 1 picks the picture, 2 and 3 the shift, 4
    // the phase and 5 the size. Unsigned arithmetic may wrap here without harm.
    unsigned bits =
        static_cast<unsigned>(place.x) * 73856093U ^ static_cast<unsigned>(place.y) * 19349663U ^ salt * 83492791U;
    bits = (bits ^ bits >> 13) * 1274126177U;
    // The result is at most 65535 / 65536, so multiplying it by a count and cutting off the
    // fraction never yields the count itself.
    return (bits >> 16) / 65536.0;
}

Color colorOf(const Tint& tint, double least, double brightness = 1, double alpha = 1) {
    const auto channel = [&](float value) { return std::max<double>(value, least) * brightness * 255; };
    return {channel(tint[0]), channel(tint[1]), channel(tint[2]), alpha * 255};
}

/// Corners run from the picture's upper left, clockwise.
void drawPicture(Renderer& renderer, const SpriteFrame& frame, const std::array<Vec2, 4>& corners,
                 const std::array<Color, 4>& colors) {
    const Size size = frame.size;
    // Heights in a picture count from its bottom. The order has to match that of `corners`, or the
    // picture would be turned or mirrored.
    const Vec2 inPicture[] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    std::array<Vertex, 4> quad;
    for (size_t i = 0; i < quad.size(); ++i) quad[i] = {corners[i], frame.textureCoordinate(inPicture[i]), colors[i]};
    renderer.drawQuad(frame.texture, quad);
}

/// The corners of a picture that stands on `bottom` and whose top leans to the side.
std::array<Vec2, 4> standing(Vec2 bottom, double width, double height, double lean) {
    return {bottom + Vec2(lean - width / 2, height), bottom + Vec2(lean + width / 2, height),
            bottom + Vec2(width / 2, 0), bottom + Vec2(-width / 2, 0)};
}

}

TilePainter::Palettes TilePainter::findFrames(TileLayout& layout) {
    Palettes palettes{looksOf(layout.grounds), looksOf(layout.objects)};
    for (size_t index = 0; index < layout.objects.size(); ++index) {
        TileKind& kind = layout.objects[index];
        for (const Ref<const SpriteFrame>& frame : palettes.objects[index].frames) {
            kind.pictureWidth = std::max(kind.pictureWidth, static_cast<float>(frame->size.width * kind.scale));
            kind.pictureHeight = std::max(kind.pictureHeight, static_cast<float>(frame->size.height * kind.scale));
        }
    }
    return palettes;
}

// Rows grow downwards but a layer's y grows upwards, hence the minus. With 96 points per tile, the
// diamond puts (1, 0) at (48, -24), (0, 1) at (-48, -24) and (1, 1) at (0, -48).
Vec2 TilePainter::project(double column, double row) const {
    const double side = grid_.shape().ptPerTile;
    if (grid_.shape().projection == Projection::Square) return {column * side, -row * side};
    return {(column - row) * side / 2, -(column + row) * side / 4};
}

// The place must hold something in that stack: entry 1 is look 0, and entry 0 would index before
// the start. Callers ask `kindAt` first.
const TilePainter::Look& TilePainter::lookOf(TileStack stack, Place place) const {
    const int index = grid_.layout().stacks[stack][grid_.shape().indexOf(place.x, place.y)];
    return (stack == kGroundStack ? palettes_.grounds : palettes_.objects)[index - 1];
}

// The screen is widened by 100 to the left and right and by 200 above and below, so a picture
// whose cell centre is just outside still shows. The place must exist in the grid.
bool TilePainter::isOnScreen(Place place, const Rect& screen) const {
    const Rect near(screen.x - kPictureReach / 2, screen.y - kPictureReach, screen.width + kPictureReach,
                    screen.height + 2 * kPictureReach);
    return near.contains(centerOf(place)) && cellAt(place).getShockOffset() < GridCell::kOutOfSight;
}

/// Blends the four cells around a point, so that the light runs smoothly over the ground.
Tint TilePainter::groundTintAt(double column, double row, const GridCell& fallback) const {
    // Cell centres lie at halves. For column 2.9 this gives 2, and the cells 2 and 3 weigh 0.6 and
    // 0.4.
    const int left = static_cast<int>(std::floor(column - 0.5));
    const int top = static_cast<int>(std::floor(row - 0.5));
    Tint sum{};
    for (const int x : {left, left + 1}) {
        for (const int y : {top, top + 1}) {
            const GridCell* cell = grid_.getTile(x, y);
            // A neighbour that is missing or not drawn is replaced, not skipped, so that the
            // weights still add up and the border of the area does not darken.
            if (!cell || !cell->isDrawn()) cell = &fallback;
            const auto nearness = static_cast<float>((1 - std::abs(column - 0.5 - x)) * (1 - std::abs(row - 0.5 - y)));
            // The shares are not evened out afterwards, which is what darkens the floor by a wall:
            // at a corner where two of the four cells are opaque they add up to 0.75.
            const float weight = nearness * (TileGrid::isOpaque(*cell) ? kWallShade : 1);
            const Tint tint = grid_.groundTint(*cell);
            for (size_t channel = 0; channel < sum.size(); ++channel) sum[channel] += tint[channel] * weight;
        }
    }
    return sum;
}

bool TilePainter::bordersLowerGround(Place place) const {
    const int order = grid_.kindAt(kGroundStack, place)->order;
    // In the diamond projection these three neighbours lie lower on the screen, where the bank
    // would show.
    for (const Place next :
         {Place{place.x + 1, place.y}, Place{place.x, place.y + 1}, Place{place.x + 1, place.y + 1}}) {
        const TileKind* ground = grid_.getTile(next.x, next.y) ? grid_.kindAt(kGroundStack, next) : nullptr;
        // A missing cell or one without ground counts as lower; ground of the same order does not.
        if (!ground || ground->order < order) return true;
    }
    return false;
}

void TilePainter::drawGroundCell(Renderer& renderer, Place place, bool asLip) const {
    const TileKind& kind = *grid_.kindAt(kGroundStack, place);
    const auto& frames = lookOf(kGroundStack, place).frames;
    if (frames.empty() || (asLip && (kind.lip == 0 || !bordersLowerGround(place)))) return;
    const GridCell& cell = cellAt(place);
    // The bank is the same picture moved down by `lip`. The surface, drawn later, leaves only its
    // lower strip visible.
    const Vec2 lift(0, cell.getShockOffset() - (asLip ? kind.lip : 0));
    const double near = -kind.overlap;
    const double far = 1 + kind.overlap;
    const Vec2 square[] = {{near, near}, {far, near}, {far, far}, {near, far}};

    std::array<Vec2, 4> corners;
    std::array<Color, 4> colors;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec2 at = Vec2(place.x, place.y) + square[i];
        // The product stays within -1 and 1, so the brightness below runs from 1 - `shimmer` to 1.
        // It depends on the corner's position in the grid, so without overlap adjoining cells
        // agree at their common corners.
        const double ripple =
            std::sin(seconds_ * 1.7 + at.x * 1.9 + at.y * 0.7) * std::sin(seconds_ * 1.1 + at.y * 2.3);
        corners[i] = project(at.x, at.y) + lift;
        colors[i] = colorOf(groundTintAt(at.x, at.y, cell), kind.selfLight,
                            asLip ? kLipShade : 1 - kind.shimmer * (1 + ripple) / 2);
    }
    // Frames run column by column: with a `repeat` of 3, cell (4, 5) takes 1 * 3 + 2 = 5. `repeat`
    // must not be 0. The second remainder below keeps the index valid when there are fewer frames.
    const size_t frame = static_cast<size_t>(place.x % kind.repeat) * kind.repeat + place.y % kind.repeat;
    drawPicture(renderer, *frames[frame % frames.size()], corners, colors);
}

void TilePainter::drawGround(Renderer& renderer) {
    const Rect screen = renderer.visibleBox();
    shown_.clear();
    byOrder_.clear();
    for (const Place place : grid_.drawnPlaces()) {
        if (!isOnScreen(place, screen)) continue;
        shown_.push_back(place);
        if (grid_.kindAt(kGroundStack, place)) byOrder_.push_back(place);
    }
    const auto drawDecals = [&](bool under) {
        for (const Place place : shown_) {
            const TileKind* decal = grid_.kindAt(kDecalStack, place);
            if (decal && decal->under == under) drawUpright(renderer, kDecalStack, place);
        }
    };
    const auto orderOf = [&](Place place) { return grid_.kindAt(kGroundStack, place)->order; };

    // These come before the grounds, which then cover whatever part of them reaches up over an
    // edge.
    drawDecals(true);
    // Within an order, cells go from back to front. The last key settles ties, so overlapping
    // edges are stacked alike in every frame.
    std::ranges::sort(byOrder_, {},
                      [&](Place place) { return std::tuple(orderOf(place), place.x + place.y, place.x); });
    for (auto first = byOrder_.begin(); first != byOrder_.end();) {
        const auto end =
            std::find_if(first, byOrder_.end(), [&](Place place) { return orderOf(place) != orderOf(*first); });
        // All banks of an order come before its surfaces, so that no bank darkens a neighbour of
        // the same order.
        for (const bool asLip : {true, false}) {
            std::for_each(first, end, [&](Place place) { drawGroundCell(renderer, place, asLip); });
        }
        first = end;
    }
    drawDecals(false);
}

void TilePainter::drawObjects(Renderer& renderer, size_t first, size_t count) const {
    const auto places = grid_.drawnPlaces();
    // A run that no longer fits the list is skipped as a whole, since `subspan` must not reach
    // past the end.
    if (first + count > places.size()) return;
    const Rect screen = renderer.visibleBox();
    for (const Place place : places.subspan(first, count)) {
        if (!isOnScreen(place, screen)) continue;
        for (const TileStack stack : {kObjectStack, kOrnamentStack}) {
            if (grid_.kindAt(stack, place)) drawUpright(renderer, stack, place);
        }
    }
}

std::optional<Rect> TilePainter::uprightBox(TileStack stack, Place place) const {
    const TileKind* kind = grid_.kindAt(stack, place);
    if (!kind) return std::nullopt;
    const Look& look = lookOf(stack, place);
    if (look.frames.empty()) return std::nullopt;
    // As `drawUpright` picks, shifts and sizes it.
    const SpriteFrame& frame = *look.frames[static_cast<size_t>(whimOf(place, 1) * look.frames.size())];
    // With a jitter of 10, the values 0.75 and 0.25 shift the picture by (5, -2.5).
    const Vec2 shift = Vec2(2 * whimOf(place, 2) - 1, whimOf(place, 3) - 0.5) * kind->jitter;
    const double scale = kind->scale * (kind->jitter > 0 ? 0.88 + 0.24 * whimOf(place, 5) : 1);
    // `foot` is measured at the kind's own scale and has to grow with the cell's size: 10 becomes
    // 11 in a cell drawn 1.1 times as large.
    const Vec2 bottom = centerOf(place) + shift - Vec2(0, kind->foot * scale / kind->scale);
    const Rect kept = frame.trimmedBox();
    if (kept.width <= 0 || kept.height <= 0) return std::nullopt;
    // The whole frame is centred on the foot, not its visible part: a frame 100 wide at scale 1
    // around 300 starts at 250, and pixels that begin at 20 start at 270.
    const double left = bottom.x - frame.size.width * scale / 2 + kept.x * scale;
    return Rect{left - kind->sway, bottom.y + kept.y * scale, kept.width * scale + 2 * kind->sway, kept.height * scale};
}

std::optional<Rect> TilePainter::flameBox(TileStack stack, Place place) const {
    const TileKind* kind = grid_.kindAt(stack, place);
    if (!kind) return std::nullopt;
    const Look& look = lookOf(stack, place);
    if (!look.flame) return std::nullopt;
    // As `drawFire` stands it on the object's foot, at its widest, tallest and most leaning.
    const Vec2 shift = Vec2(2 * whimOf(place, 2) - 1, whimOf(place, 3) - 0.5) * kind->jitter;
    const Vec2 source = centerOf(place) + shift + Vec2(0, kind->lightHeight);
    const Size size = look.flame->size;
    // The top leans to either side, so the lean counts twice: a frame 20 wide at scale 1 needs
    // 21.2 + 5 = 26.2.
    const double width = size.width * kind->scale * (1 + kFlameWidthFlicker) + 2 * kFlameLean;
    return Rect{source.x - width / 2, source.y, width, size.height * kind->scale * (1 + kFlameHeightFlicker)};
}

void TilePainter::drawUpright(Renderer& renderer, TileStack stack, Place place) const {
    const TileKind& kind = *grid_.kindAt(stack, place);
    const Look& look = lookOf(stack, place);
    if (look.frames.empty()) return;
    const GridCell& cell = cellAt(place);
    const SpriteFrame& frame = *look.frames[static_cast<size_t>(whimOf(place, 1) * look.frames.size())];
    const Vec2 shift = Vec2(2 * whimOf(place, 2) - 1, whimOf(place, 3) - 0.5) * kind.jitter;
    const Vec2 foot = centerOf(place) + shift + Vec2(0, cell.getShockOffset());
    // Gives each cell its own start in the cycle, so that neighbours do not sway and flicker in
    // step.
    const double phase = whimOf(place, 4) * 2 * std::numbers::pi;
    // What may stand anywhere in its cell also varies in size.
    const double scale = kind.scale * (kind.jitter > 0 ? 0.88 + 0.24 * whimOf(place, 5) : 1);

    // Decals take the light of the ground they lie on and stay opaque; only the other stacks turn
    // translucent under a veil.
    const Tint tint = stack == kDecalStack ? grid_.groundTint(cell) : grid_.objectTint(cell);
    const double alpha = stack == kDecalStack ? 1 : 1 - kVeilTransparency * TileGrid::veilOf(cell);
    const Color color = colorOf(tint, cell.getInview() ? kind.selfLight : kind.selfLight / 2, 1, alpha);
    drawPicture(renderer, frame,
                standing(foot - Vec2(0, kind.foot * scale / kind.scale), frame.size.width * scale,
                         frame.size.height * scale, kind.sway * std::sin(seconds_ * 1.3 + phase)),
                {color, color, color, color});
    if (look.flame || look.halo) drawFire(renderer, kind, look, foot, phase, cell.getInview() ? 1 : 0.5);
}

void TilePainter::drawFire(Renderer& renderer, const TileKind& kind, const Look& look, Vec2 foot, double phase,
                           double strength) const {
    // The two shares add up to 1, which keeps the flicker within the bounds that `flameBox` counts
    // on. A halo without a flame pulses slowly instead.
    const double flicker = look.flame
                               ? 0.6 * std::sin(seconds_ * 11 + phase) + 0.4 * std::sin(seconds_ * 17.3 + 2 * phase)
                               : std::sin(seconds_ * 2 + phase);
    const Vec2 source = foot + Vec2(0, kind.lightHeight);
    if (look.flame) {
        const Size size = look.flame->size;
        const Color color = colorOf({1, 1, 1}, 0, 0.5 + strength / 2);
        // The flame narrows as it rises: at a flicker of 1 it is 0.94 times as wide and 1.12 times
        // as tall.
        drawPicture(renderer, *look.flame,
                    standing(source, size.width * kind.scale * (1 - kFlameWidthFlicker * flicker),
                             size.height * kind.scale * (1 + kFlameHeightFlicker * flicker),
                             kFlameLean * std::sin(seconds_ * 7 + phase)),
                    {color, color, color, color});
    }
    if (look.halo) {
        const double side = grid_.shape().ptPerTile * (1.5 + 0.07 * flicker);
        const Vec2 middle = source + Vec2(0, look.flame ? look.flame->size.height * kind.scale / 3 : 0);
        // Both factors are one, so the halo adds its light to what is already drawn and black
        // parts of it change nothing.
        renderer.drawFrame(*look.halo, {middle.x - side / 2, middle.y - side / 2, side, side},
                           colorOf(kind.glow.tint, 0, strength * std::min(1.0F, kind.glow.light)),
                           {BlendFactor::One, BlendFactor::One});
    }
}

}

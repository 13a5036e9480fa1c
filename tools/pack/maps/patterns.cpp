/*
 * Paints grounds, blocks, cliffs and backdrops from formulas instead of image files. scatter gives
 * repeatable random numbers, from which noise and stoneAt build textures; a pattern turns these
 * into a shade for a point in tiles, and colorAt turns the shade into one of a surface's colours.
 * The picture functions map pixels to such points, add light and transparency, and hand the result
 * to painted, which keeps it as a function to be run later. The recipe text beside it records the
 * arguments that the picture depends on.
 */
#include "tools/pack/maps/patterns.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pack::maps {
namespace {

constexpr int kGroundPixelsPerTile = 72;
constexpr int kDiamondWidth = 4 * kHalfDiamond;
/// Pixels of a wall's height that make one tile of its pattern.
constexpr double kWallPixelsPerTile = 54;

// The remainder of a negative number is negative in C++, hence the second step: wrap(-1, 6) gives
// 5, not -1. `period` must be above 0.
int wrap(int value, int period) {
    return (value % period + period) % period;
}

// Rounds down rather than towards zero, so that -0.5 belongs to cell -1 and the cells on both
// sides of zero stay equally wide.
int cellOf(double value) {
    return static_cast<int>(std::floor(value));
}

// Eases from 0 to 1 without a kink at either end. `from` may be the larger one, which gives a
// falling ramp, but the two must differ because their distance is the divisor.
double ramp(double from, double to, double value) {
    const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

/// Smooth noise from 0 to 1 with that many bumps across and down in each repeat.
double noise(double u, double v, int across, int down, int salt) {
    // The grid has `across` cells in kRepeat tiles and its corners are wrapped, so with 6 across,
    // u = 3 falls on corner 6, which is corner 0 again. Whole numbers of bumps are what keeps the
    // seam closed.
    const double x = u * across / kRepeat;
    const double y = v * down / kRepeat;
    const int left = cellOf(x);
    const int top = cellOf(y);
    const auto row = [&](int line) {
        return std::lerp(scatter(wrap(left, across), wrap(line, down), salt),
                         scatter(wrap(left + 1, across), wrap(line, down), salt), ramp(0, 1, x - left));
    };
    return std::lerp(row(top), row(top + 1), ramp(0, 1, y - top));
}

double noise(double u, double v, int bumps, int salt) {
    return noise(u, v, bumps, bumps, salt);
}

// The weights add up to 1, which keeps the result between 0 and 1. It uses up `salt` to `salt` +
// 2, so unrelated noise needs another salt, as 13 after 10 in grass.
double clouded(double u, double v, int bumps, int salt) {
    return 0.5 * noise(u, v, bumps, salt) + 0.3 * noise(u, v, bumps * 2 + 1, salt + 1) +
           0.2 * noise(u, v, bumps * 5, salt + 2);
}

/// A point's place among irregular stones.
struct Stone {
    double gap;   ///< Distance to the stone's edge.
    double tone;  ///< The same all over one stone.
    double slope; ///< Above 0 on the side that faces away from the light.
};

// Each cell of the grid holds one stone centre, and a point belongs to the nearest. The gap is the
// distance to the second nearest centre less that to the nearest, so it is 0 on the border between
// two stones and is measured in cells, not tiles.
Stone stoneAt(double u, double v, int across, int down) {
    const double x = u * across / kRepeat;
    const double y = v * down / kRepeat;
    double nearest = 9;
    double second = 9;
    Stone stone{};
    for (int i = cellOf(x) - 1; i <= cellOf(x) + 1; ++i) {
        for (int j = cellOf(y) - 1; j <= cellOf(y) + 1; ++j) {
            const double dx = x - (i + 0.15 + 0.7 * scatter(wrap(i, across), wrap(j, down), 1));
            const double dy = y - (j + 0.15 + 0.7 * scatter(wrap(i, across), wrap(j, down), 2));
            const double distance = std::sqrt(dx * dx + dy * dy);
            // This must come before `nearest` changes, as a beaten nearest becomes the second:
            // with 0.6 and 0.9 so far, a distance of 0.4 makes the second 0.6 and then the nearest
            // 0.4.
            second = std::min(second, std::max(nearest, distance));
            if (distance >= nearest) continue;
            nearest = distance;
            stone.tone = scatter(wrap(i, across), wrap(j, down), 3);
            stone.slope = 0.4 * dx + dy;
        }
    }
    stone.gap = second - nearest;
    return stone;
}

/// Cut stones or boards in courses, every other one shifted by `stagger`.
double masonry(double u, double v, int across, int down, double stagger) {
    constexpr double kJoint = 0.022;
    const double y = v * down / kRepeat;
    // Odd courses are shifted by a part of a stone. With a stagger, `down` must be even, or the
    // course after the repeat would be shifted differently from the first one.
    const double x = u * across / kRepeat + stagger * wrap(cellOf(y), 2);
    // The distances are turned back from stones into tiles, so that joints are equally wide on
    // both axes whatever the size of the stones.
    const double left = (x - cellOf(x)) * kRepeat / across;
    const double top = (y - cellOf(y)) * kRepeat / down;
    const double toNear = std::min(left, top);
    const double toFar = std::min(1.0 * kRepeat / across - left, 1.0 * kRepeat / down - top);
    const double wear = 0.02 * (noise(u, v, 36, 7) - 0.5);
    const double face = 0.3 + 0.26 * scatter(wrap(cellOf(x), across), wrap(cellOf(y), down), 4) +
                        0.24 * clouded(u, v, 9, 5) + 0.2 * (1 - ramp(kJoint, 3 * kJoint, toNear)) -
                        0.14 * (1 - ramp(kJoint, 3 * kJoint, toFar));
    return face * ramp(kJoint / 4, kJoint, std::min(toNear, toFar) + wear);
}

// Each pattern gives a shade from 0 (the dark colour) to 1 (the light one) for a point in tiles.

double grass(double u, double v) {
    const double patches = ramp(0.25, 0.75, clouded(u, v, 4, 10));
    // The streaks run aslant because the noise is read along u + v and u - v. Moving u or v by one
    // repeat moves both by a whole repeat, so the seam still closes.
    return 0.26 + 0.34 * patches + 0.14 * ramp(0.55, 0.9, noise(u + v, u - v, 16, 57, 13)) -
           0.12 * ramp(0.5, 0.9, noise(u, v, 31, 14));
}

double soil(double u, double v) {
    return 0.2 + 0.6 * clouded(u, v, 6, 20) + 0.25 * ramp(0.84, 0.93, noise(u, v, 48, 23)) -
           0.2 * ramp(0.8, 0.92, noise(u, v, 39, 24));
}

double cobbles(double u, double v) {
    const Stone stone = stoneAt(u, v, 11, 11);
    const double face = 0.42 + 0.32 * stone.tone - 0.24 * stone.slope + 0.1 * noise(u, v, 42, 30);
    return face * ramp(0.02, 0.17, stone.gap);
}

double rock(double u, double v) {
    // The point is pushed about by noise that repeats itself, which bends the outlines of the
    // stones without opening the seam.
    const Stone stone = stoneAt(u + 0.1 * noise(u, v, 15, 41), v + 0.1 * noise(u, v, 15, 42), 5, 5);
    const double face = 0.25 + 0.2 * stone.tone - 0.12 * stone.slope + 0.36 * clouded(u, v, 9, 43);
    return face * (0.25 + 0.75 * ramp(0, 0.07, stone.gap));
}

double crags(double u, double v) {
    const Stone stone = stoneAt(u, v, 9, 5);
    const double face = 0.36 + 0.3 * stone.tone - 0.34 * stone.slope + 0.16 * noise(u, v, 12, 45, 50);
    return face * (0.2 + 0.8 * ramp(0, 0.14, stone.gap));
}

double ripples(double u, double v) {
    const Stone cell = stoneAt(u + 0.3 * noise(u, v, 9, 60), v + 0.3 * noise(u, v, 9, 61), 6, 6);
    const double crest = (1 - ramp(0, 0.13, cell.gap)) * ramp(0.3, 0.7, noise(u, v, 5, 62));
    return 0.15 + 0.4 * clouded(u, v, 3, 63) + 0.5 * crest;
}

double stars(double u, double v) {
    constexpr int kAcross = 18;
    const double x = u * kAcross / kRepeat;
    const double y = v * kAcross / kRepeat;
    const double dx = x - cellOf(x) - 0.1 - 0.8 * scatter(cellOf(x), cellOf(y), 70);
    const double dy = y - cellOf(y) - 0.1 - 0.8 * scatter(cellOf(x), cellOf(y), 71);
    // The cube makes large stars rare. With the 0.01 added below, a radius stays under 0.085 while
    // centres keep 0.1 from the cell's edges, so a star never crosses into the next cell.
    const double size = 0.075 * std::pow(scatter(cellOf(x), cellOf(y), 72), 3);
    return std::max(0.5 * ramp(0.2, 0.8, clouded(u, v, 3, 73)), ramp(size + 0.01, 0, std::sqrt(dx * dx + dy * dy)));
}

double clouds(double u, double v) {
    return ramp(0.45, 0.85,
                0.55 * noise(u, v, 3, 7, 80) + 0.3 * noise(u, v, 7, 15, 81) + 0.15 * noise(u, v, 18, 33, 82));
}

using Pattern = double (*)(double u, double v);

// The names that a surface may use. A formula may go slightly beyond 0 to 1, as "planks" can with
// its factor of up to 1.1; colorAt clamps the shade.
const std::map<std::string, Pattern> kPatterns = {
    {"grass", grass},
    {"soil", soil},
    {"cobbles", cobbles},
    {"rock", rock},
    {"crags", crags},
    {"ripples", ripples},
    {"stars", stars},
    {"clouds", clouds},
    {"slabs", [](double u, double v) { return masonry(u, v, 3, 3, 0); }},
    {"tiles", [](double u, double v) { return masonry(u, v, 6, 6, 0); }},
    {"paving", [](double u, double v) { return masonry(u, v, 4, 6, 0.5); }},
    {"bricks", [](double u, double v) { return masonry(u, v, 6, 12, 0.5); }},
    {"planks", [](double u, double v) { return masonry(u, v, 2, 12, 0.4) * (0.8 + 0.3 * noise(u, v, 6, 96, 90)); }},
};

// The name must have passed isPattern, since `at` throws for an unknown one. A shade of 0.25 mixes
// dark and middle by 0.5, and one of 0.75 mixes middle and light by 0.5.
Color colorAt(const Surface& surface, double u, double v) {
    const auto shade = static_cast<float>(std::clamp(kPatterns.at(surface.pattern)(u, v), 0.0, 1.0));
    const auto& [dark, middle, light] = surface.colors;
    return shade < 0.5F ? mix(dark, middle, 2 * shade) : mix(middle, light, 2 * shade - 1);
}

Color shaded(Color color, double brightness) {
    for (float* channel : {&color.r, &color.g, &color.b}) *channel = std::min(1.0, *channel * brightness);
    return color;
}

std::string recipeOf(const Surface& surface) {
    std::string recipe = surface.pattern;
    for (const Color& color : surface.colors) recipe += fmt::format(" {}/{}", color.hex(), color.a);
    return recipe;
}

/// `colorOf` takes the centre of each pixel.
template <class Painter>
Picture painted(Size size, std::string recipe, Painter colorOf) {
    // Captures by value, as the painters passed in do, because the drawing may run after the
    // caller's surfaces are gone.
    const auto draw = [=] {
        engine::Image image(size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) image.at(x, y) = colorOf(x + 0.5, y + 0.5).pixel();
        }
        return image;
    };
    return {.size = size, .recipe = std::move(recipe), .draw = draw};
}

/// A pixel of a picture that shows a diamond with two faces below it.
struct BlockPoint {
    double u; ///< On the diamond, from 0 to 1 inside it.
    double v;
    double along; ///< On the faces: from 0 at the left corner to 2 at the right one.
    double down;  ///< Pixels below the diamond's lower edges; negative above them.

    BlockPoint(double pixelX, double pixelY) {
        // x runs from -1 to 1 across the picture and y from 0 to 2 down the diamond. The top
        // corner is thus u, v = 0, 0, the right one 1, 0, the bottom one 1, 1 and the left one 0,
        // 1.
        const double x = pixelX / kDensity / (kDiamondWidth / 2) - 1;
        const double y = pixelY / kDensity / kHalfDiamond;
        u = (y + x) / 2;
        v = (y - x) / 2;
        along = x + 1;
        down = (y - 2 + std::abs(x)) * kHalfDiamond;
    }
};

// The left face is lit and the right one is in shade. A variant moves the pattern by whole tiles.
Color faceColor(const Surface& side, const BlockPoint& point, int variant) {
    const double light = point.along < 1 ? 0.98 : 0.7;
    return shaded(colorAt(side, point.along + variant, point.down / kWallPixelsPerTile), light);
}

Size blockSize(int height) {
    return {static_cast<int>(kDiamondWidth * kDensity), static_cast<int>((2 * kHalfDiamond + height) * kDensity)};
}

}

double scatter(int x, int y, int salt) {
    std::uint64_t bits = static_cast<std::uint32_t>(x) * 0x9E3779B1ULL + static_cast<std::uint32_t>(y) * 0x85EBCA77ULL +
                         static_cast<std::uint32_t>(salt) * 0xC2B2AE3DULL;
    // The mask to 32 bits keeps each product within 64 bits. Changing a number here changes the
    // look of whatever is painted with scatter.
    for (int round = 0; round < 2; ++round) bits = ((bits ^ (bits >> 15)) & 0xFFFFFFFF) * 0x2C1B3C6DULL;
    // Sixteen bits divided by 65536 give at most 0.99998, so the result never reaches 1.
    return static_cast<double>((bits >> 20) & 0xFFFF) / 0x10000;
}

bool isPattern(const std::string& name) {
    return kPatterns.contains(name);
}

Picture groundPicture(const Surface& surface, int column, int row, bool ragged) {
    const double overlap = ragged ? kRaggedOverlap : 0;
    // A plain square is 72 pixels wide; a ragged one is 108, with 18 more on each side.
    const int side = static_cast<int>(kGroundPixelsPerTile * (1 + 2 * overlap));
    const auto recipe = fmt::format("ground {} {} {} {}", recipeOf(surface), column, row, ragged);
    return painted({side, side}, recipe, [=](double pixelX, double pixelY) {
        const double x = pixelX / kGroundPixelsPerTile - overlap;
        const double y = pixelY / kGroundPixelsPerTile - overlap;
        Color color = colorAt(surface, column + x, row + y);
        if (!ragged) return color;
        // The distance to the cell's square, which is 0 inside it and rounds off the corners.
        const double outside = std::hypot(std::max({0.0, -x, x - 1}), std::max({0.0, -y, y - 1}));
        const double reach =
            0.03 + 0.15 * noise(column + x, row + y, 8, 100) + 0.06 * noise(column + x, row + y, 33, 101);
        // `reach` is at most 0.24, so the fade ends at 0.248, just within the overlap of 0.25, and
        // the frame never cuts the ragged edge off.
        color.a = static_cast<float>(ramp(reach + 0.008, reach - 0.008, outside));
        return color;
    });
}

Picture blockPicture(const Surface& top, const Surface& side, int height, int variant) {
    // The outline reaches a little too far, so that neighbours leave no crack between them.
    constexpr double kBleed = 0.012;
    const auto recipe = fmt::format("block {} {} {} {}", recipeOf(top), recipeOf(side), height, variant);
    return painted(blockSize(height), recipe, [=](double pixelX, double pixelY) {
        const BlockPoint point(pixelX, pixelY);
        if (point.down < 0) {
            Color color = shaded(colorAt(top, point.u + variant, point.v), 1 + 0.3 * ramp(-2.5, -0.5, point.down));
            // Only the two upper edges need a test, because a `down` below 0 already means that u
            // and v are both under 1.
            color.a = std::min(point.u, point.v) >= -kBleed ? 1 : 0;
            return color;
        }
        Color color = shaded(faceColor(side, point, variant), 1 - 0.35 * ramp(height * 0.55, height, point.down));
        color.a = static_cast<float>(ramp(height + 0.7, height, point.down));
        return color;
    });
}

Picture cliffPicture(const Surface& side, int height, int variant) {
    const auto recipe = fmt::format("cliff {} {} {}", recipeOf(side), height, variant);
    return painted(blockSize(height), recipe, [=](double pixelX, double pixelY) {
        const BlockPoint point(pixelX, pixelY);
        const double spike = std::abs(std::fmod(point.along * 1.5 + variant * 0.37, 1) - 0.5) * 2;
        // The parts add up to at most 1, so the rock ends between 55% and 100% of the height: from
        // 33 to 60 pixels for a height of 60.
        const double end = height * (0.55 + 0.3 * noise(point.along + variant, 0, 7, 110) + 0.15 * spike);
        // Dark right under the tile, brightest some way down and fading again towards the end.
        const double light = (0.55 + 0.45 * ramp(0, 14, point.down)) * (1 - 0.7 * ramp(10, height, point.down));
        Color color = shaded(faceColor(side, point, variant), light);
        color.a = point.down < -2 ? 0 : static_cast<float>(ramp(end, end - 1.5, point.down));
        return color;
    });
}

Picture backdropPicture(const Surface& surface, int side) {
    // The side covers exactly one repeat, so a pattern that wraps meets itself where two backdrops
    // touch.
    return painted({side, side}, fmt::format("backdrop {} {}", recipeOf(surface), side),
                   [=](double x, double y) { return colorAt(surface, x / side * kRepeat, y / side * kRepeat); });
}

}

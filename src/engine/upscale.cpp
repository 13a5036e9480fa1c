#include "engine/upscale.h"

#include "base/error.h"

#include <algorithm>
#include <cstdlib>

// Each pixel becomes a block of its colour. Then each of its four corners is looked at: where the two neighbours that
// meet there form a line across it, the corner is cut off and takes their colour. The cut is diagonal, or twice as long
// in the direction in which the stair's steps are two pixels long.

namespace engine {
namespace {

constexpr int kSmallestFactor = 2;
constexpr int kLargestFactor = 6;
/// Colours closer than this count as one surface.
constexpr int kAlike = 48;

int distance(Pixel first, Pixel second) {
    const int color = std::abs(first.r - second.r) + std::abs(first.g - second.g) + std::abs(first.b - second.b);
    return color * std::min(first.a, second.a) / 255 + 3 * std::abs(first.a - second.a);
}

bool alike(Pixel first, Pixel second) {
    return distance(first, second) < kAlike;
}

/// Opaque outweighs transparent and dark outweighs light, as an outline does its filling.
int weight(Pixel pixel) {
    return pixel.a * (4 * 255 - pixel.r - pixel.g - pixel.b);
}

/// The pixels around (x, y), mirrored so that the corner in question lies towards (1, 1).
struct Corner {
    const Image& image;
    int x;
    int y;
    int towardsX;
    int towardsY;

    Pixel at(int dx, int dy) const {
        return image.at(std::clamp(x + dx * towardsX, 0, image.width() - 1),
                        std::clamp(y + dy * towardsY, 0, image.height() - 1));
    }

    /// Whether the neighbours' line across this corner matters more than the pixel's own line through it.
    bool isCut() const {
        const Pixel own = at(0, 0);
        if (!alike(at(1, 0), at(0, 1)) || alike(own, at(1, 0)) || alike(own, at(0, 1))) return false;
        if (alike(own, at(1, 1))) return isThinnerThanOwnLine();
        // On a stair the pixel's surface goes on sideways; a box's corner and a lone dot stay square.
        return alike(own, at(1, -1)) || alike(own, at(-1, 1));
    }

    /// Where two diagonals cross, the colour that is rarer round about is the line, and stays connected.
    bool isThinnerThanOwnLine() const {
        int balance = 0;
        for (int dy = -1; dy <= 2; ++dy) {
            for (int dx = -1; dx <= 2; ++dx) balance += alike(at(dx, dy), at(0, 0)) - alike(at(dx, dy), at(1, 0));
        }
        return balance > 0;
    }
};

void cut(const Corner& corner, int factor, Image& result) {
    const Pixel own = corner.at(0, 0);
    const Pixel beside = corner.at(1, 0);
    const Pixel below = corner.at(0, 1);
    const Pixel fill = distance(own, beside) <= distance(own, below) ? beside : below;
    const bool flat = alike(below, corner.at(-1, 1)) && alike(own, corner.at(-1, 0));
    const bool steep = alike(beside, corner.at(1, -1)) && alike(own, corner.at(0, -1));
    const double lengthX = flat && !steep ? 1 : 0.5;
    const double lengthY = steep && !flat ? 1 : 0.5;

    for (int row = 0; row < factor; ++row) {
        for (int column = 0; column < factor; ++column) {
            const double across = (column + 0.5) / lengthX + (row + 0.5) / lengthY;
            // A pixel exactly on the cut goes to the same side all along an edge, or the edge would be jagged.
            if (across > factor || (across == factor && weight(fill) <= weight(own))) continue;
            const int x = corner.x * factor + (corner.towardsX > 0 ? factor - 1 - column : column);
            const int y = corner.y * factor + (corner.towardsY > 0 ? factor - 1 - row : row);
            result.at(x, y) = fill;
        }
    }
}

}

Image upscale(const Image& image, int factor) {
    if (factor < kSmallestFactor || factor > kLargestFactor) fail("cannot upscale a picture {} times", factor);
    Image result(image.width() * factor, image.height() * factor);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) result.at(x, y) = image.at(x / factor, y / factor);
    }

    constexpr std::pair<int, int> kCorners[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            for (const auto& [towardsX, towardsY] : kCorners) {
                const Corner corner{image, x, y, towardsX, towardsY};
                if (corner.isCut()) cut(corner, factor, result);
            }
        }
    }
    return result;
}

}

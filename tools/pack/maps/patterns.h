#pragma once

#include "tools/pack/pictures/color.h"
#include "tools/pack/pictures/picture.h"

#include <array>
#include <string>

/// Painted surfaces: grounds, walls, cliffs and skies, all of which continue without a seam.
namespace pack::maps {

/// Pixels of a picture for each pixel that it covers on the map: enough for the usual zoom.
inline constexpr double kDensity = 1.5;
/// A pattern comes round again after this many tiles.
inline constexpr int kRepeat = 3;
/// How far a ragged ground's frame reaches beyond its cell, in tiles.
inline constexpr double kRaggedOverlap = 0.25;
/// Half the height of a tile's diamond, in pixels on the map.
inline constexpr int kHalfDiamond = 24;

struct Surface {
    std::string pattern;
    std::array<Color, 3> colors; ///< Dark, middle, light.
};

bool isPattern(const std::string& name);

/// The square of ground at (column, row) of the pattern, seen from above.
Picture groundPicture(const Surface& surface, int column, int row, bool ragged);
/// A block on one tile's diamond.
Picture blockPicture(const Surface& top, const Surface& side, int height, int variant);
/// The rock that hangs below one tile's diamond and ends raggedly.
Picture cliffPicture(const Surface& side, int height, int variant);
Picture backdropPicture(const Surface& surface, int side);

/// From 0 to 1, always the same for the same arguments.
double scatter(int x, int y, int salt);

}

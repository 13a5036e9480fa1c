#pragma once

#include <array>
#include <string>
#include <vector>

class Value;

namespace engine {

/// How the grid lies on the screen. The numbers are those of the map files.
enum class Projection { Square = 0, Diamond = 1, DiamondCut = 2 };

/// Red, green and blue as fractions.
using Tint = std::array<float, 3>;

/// Light that a piece of scenery sheds on the cells around it.
struct TileGlow {
    float light = 0;
    float radius = 0; ///< In tiles.
    Tint tint = {1, 1, 1};
};

/// One palette record: the look and the rules of a ground or of an object. docs/content.md lists the keys.
struct TileKind {
    /// A ground has `repeat` x `repeat` frames that continue each other; an object picks one by its place.
    std::vector<std::string> frames;
    int walk = 0;
    bool opaque = false; ///< Blocks the line of sight.
    float selfLight = 0; ///< Never drawn darker than this.
    TileGlow glow;

    int repeat = 1;
    int order = 0;     ///< Grounds of a higher order lap over the edges of lower ones.
    float overlap = 0; ///< How far a ground's frame reaches beyond its cell, in tiles.
    float lip = 0;     ///< Height of the dark bank below a ground's edge, in draw pixels.
    float shimmer = 0; ///< Strength of the ripple of light that runs over a liquid.

    float scale = 1;    ///< Draw pixels per pixel of the frame.
    float foot = 0;     ///< Draw pixels from the frame's bottom up to the cell's centre.
    float jitter = 0;   ///< Greatest shift from the cell's centre, in draw pixels.
    float sway = 0;     ///< How far the wind moves the top, in draw pixels.
    bool under = false; ///< Hangs below the ground, as a cliff does.
    bool fades = false; ///< Turns translucent while it hides something.
    /// How wide and tall its largest picture is drawn, in draw pixels: 0 until the pictures are found.
    float pictureWidth = 0;
    float pictureHeight = 0;
    std::string flame;     ///< Frame that flickers above the object.
    std::string halo;      ///< Frame that shines around it, in the colour of its glow.
    float lightHeight = 0; ///< Height of the flame and the halo.

    /// Throws when the record is not an object.
    static TileKind fromJson(const Value& record);
};

/// The outline of a grid: which cells exist.
struct GridShape {
    Projection projection = Projection::Diamond;
    double ptPerTile = 96;
    int tileW = 0;
    int tileH = 0;
    int solidW = 0;
    int solidH = 0;

    /// Inside the grid and, under `DiamondCut`, not in one of the corners that are cut off.
    bool isLegal(int x, int y) const {
        if (x < 0 || x >= tileW || y < 0 || y >= tileH) return false;
        if (projection != Projection::DiamondCut) return true;
        return x + y >= solidW - 1 && x + y <= tileW + tileH - solidW - 1 && tileH - y + x >= solidH &&
               tileW - x + y >= solidH;
    }

    /// Cells are stored column by column.
    int indexOf(int x, int y) const { return x * tileH + y; }
    int cellCount() const { return tileW * tileH; }
};

/// The four pictures that a cell can hold, back to front. The first indexes the grounds, the others the objects.
enum TileStack { kGroundStack, kDecalStack, kObjectStack, kOrnamentStack, kTileStackCount };

/// Everything that the renderer needs to know of a map.
struct TileLayout {
    GridShape shape;
    std::vector<TileKind> grounds;
    std::vector<TileKind> objects;
    /// For each cell an index into its palette, counted from 1; 0 is none.
    std::array<std::vector<int>, kTileStackCount> stacks;
};

} // namespace engine

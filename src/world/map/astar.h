#pragma once

#include "world/map/path_options.h"

/// A map's path finder. The server repeats its searches, so the order of expansion, the ties and every floating-point
/// step are part of the result. Once warm, a search allocates nothing but its path.
class Astar {
public:
    explicit Astar(Map& map) : map_(map) {}

    Path findPath(Tile& startTile, const Tile& endTile, const PathOptions& options, int smoothLevel);
    /// A random walk that never comes back to a tile.
    Path digPath(Tile& startTile, const DigOptions& options, int smoothLevel);

    /// Until it is cleared, no search leaves these tiles.
    void setPathLimited(TileSet tileMap) { limitedTileMap_ = std::move(tileMap); }
    void clearPathLimited() { limitedTileMap_.reset(); }

private:
    /// The running search.
    struct Mover {
        const Tile* startTile = nullptr;
        int walkLevel = 0;
        int size = 1;
        CornerCutting clippingMode = CornerCutting::None;
        const WalkCheck* occupiedCheckUnit = nullptr;
    };

    void begin(const Mover& mover);
    bool isWalkable(const Tile& tile, int walkLevel) const;
    bool isWalkableAt(int x, int y) const;
    const std::vector<Tile*>& getNeibours(const Tile& tile);
    void expand(Tile& tile, const Tile& endTile);
    void push(Tile& tile);
    Tile& takeFirst();

    Path smooth(Path path, int level) const;
    bool getPointBlock(int x, int y, int walkLevel) const;
    bool getPoint(const Tile& la, const Tile& lb, int walkLevel) const;

    Map& map_;
    Mover mover_;
    std::vector<Tile*> heap_;
    std::vector<Tile*> neighbours_;
    std::optional<TileSet> limitedTileMap_;
};

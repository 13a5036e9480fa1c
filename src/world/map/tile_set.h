/*
 * Pairs a vector, which keeps the order, with a hash set of raw pointers, which answers membership
 * without a scan. Both must change together, as insert, erase and clear do.
 */
#pragma once

#include "base/ref.h"

#include <unordered_set>
#include <vector>

class Tile;

using TileList = std::vector<Ref<Tile>>;

/// Tiles, each once, in the order in which they were added.
class TileSet {
public:
    TileSet() = default;
    // Nulls and repeats drop out: A, B, A, null becomes A, B.
    explicit TileSet(const TileList& tiles) {
        for (const auto& tile : tiles) insert(tile);
    }

    /// False if the tile is absent or here already.
    bool insert(const Ref<Tile>& tile) {
        if (!tile || !members_.insert(tile.get()).second) return false;
        tiles_.push_back(tile);
        return true;
    }

    void erase(const Ref<Tile>& tile) {
        // The vector is scanned only if the set held the tile; the others keep their order.
        if (members_.erase(tile.get()) > 0) std::erase(tiles_, tile);
    }

    void clear() { *this = {}; }

    bool contains(const Tile& tile) const { return members_.contains(&tile); }
    bool contains(const Ref<Tile>& tile) const { return members_.contains(tile.get()); }
    bool empty() const { return tiles_.empty(); }
    std::size_t size() const { return tiles_.size(); }
    const TileList& tiles() const { return tiles_; }
    auto begin() const { return tiles_.begin(); }
    auto end() const { return tiles_.end(); }

private:
    TileList tiles_;
    std::unordered_set<const Tile*> members_;
};

#pragma once

#include "world/map/map_utils.h"

class Map;
struct BattleLight;

/// The ground of a battle that is being prepared around the map's `battleCenterTile`.
class BattleField {
public:
    /// Chooses the area, hands it to the battle and wakes the units in it.
    BattleField(Map& map, int range, bool takesDeadHeroes);

    /// The units that stand in the area.
    const std::vector<Ref<Unit>>& involved() const { return involved_; }
    /// Whether a unit of that size, anchored on the tile, lies wholly inside.
    bool holds(const Tile& corner, int size) const;
    /// The nearest empty tile that holds such a unit, which is then no longer free; absent if there is none.
    Ref<Tile> takeFreeTile(const Tile& near, int size);
    /// The view will leave room for a unit so tall.
    void makeRoomFor(const Unit& unit, double height);

    /// Fences the area off, dims the rest and moves the view in.
    void close(Callback<void()> onArrived);

private:
    /// The light that it tweens in, which the map keeps.
    Ref<BattleLight> dim();
    void moveViewIn(Callback<void()> onArrived);

    Map& map_;
    int range_;
    MapUtils::Spread spread_;
    TileSet area_;
    TileList free_;
    std::vector<Ref<Unit>> involved_;
    double tallest_ = 0;
};

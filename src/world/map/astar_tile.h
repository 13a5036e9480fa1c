#pragma once

#include "base/ref.h"

#include <cstdlib>

class Tile;

/// What a path search notes on a tile. Every value is stamped with the search that wrote it and reads as its default
/// in any other, so that a search starts without touching a tile.
class AstarTile : public Object {
public:
    /// The cost of a diagonal step. The server uses this figure, not the square root of 2.
    static constexpr double kDiagonalCost = 1.4142;
    /// The current search, of whichever map.
    static inline int resetIndex = 0;

    AstarTile(int x, int y) : x(x), y(y) {}

    void reset() { search_ = {}; }

    bool getOpen() const { return current().state == State::Open; }
    bool getClosed() const { return current().state == State::Closed; }
    void setOpen() { edit().state = State::Open; }
    void setClosed() { edit().state = State::Closed; }

    /// Whether the next step into this tile is diagonal or straight.
    void costUp() { edit().gUp = true; }
    void costDown() { edit().gUp = false; }
    double getCost() const { return current().gUp ? kCost * kDiagonalCost : kCost; }

    void setH(int ex, int ey) { edit().h = std::abs(ex - x) + std::abs(ey - y); }
    /// `g` is the cost up to the tile before.
    void setG(double g) { edit().g = g + getCost(); }
    double getH() const { return current().h; }
    double getG() const { return current().g; }
    double getF() const { return getH() + getG(); }

    void setParent(Tile* tile) { edit().parent = tile; }
    Tile* getParent() const { return current().parent; }

    const int x;
    const int y;
    /// The walk level of the map's data: 0 is open ground.
    int walk = 0;

private:
    static constexpr double kCost = 1;

    enum class State : char { Unseen, Open, Closed };

    struct Search {
        int generation = 0;
        State state = State::Unseen;
        bool gUp = false;
        double h = 0;
        double g = 0;
        Tile* parent = nullptr;
    };

    const Search& current() const {
        static constexpr Search kUntouched;
        return search_.generation == resetIndex ? search_ : kUntouched;
    }

    Search& edit() {
        if (search_.generation != resetIndex) search_ = {.generation = resetIndex};
        return search_;
    }

    Search search_;
};

#pragma once

#include "rules/tile_pos.h"

#include <cmath>

/// Visits the cells after `from` up to `to`, each sharing a side with the one before. Where the line turns a corner,
/// `visitCut` gets the cell on the corner's other side. The rounding of its error term is part of seeded results.
template <class Visit, class VisitCut>
void walkTileLine(TilePos from, TilePos to, Visit visit, VisitCut visitCut) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const double slope = dx == 0 ? INFINITY : std::abs(static_cast<double>(dy) / dx);
    const bool alongX = slope < 1;
    const TilePos stepX{dx > 0 ? 1 : -1, 0};
    const TilePos stepY{0, dy > 0 ? 1 : -1};
    const TilePos forward = alongX ? stepX : stepY;
    const TilePos sideways = alongX ? stepY : stepX;
    const double errorPerStep = alongX ? slope : 1 / slope;

    TilePos at = from;
    double error = -0.5;
    for (int steps = std::abs(alongX ? dx : dy); steps > 0; --steps) {
        at = {at.x + forward.x, at.y + forward.y};
        error += errorPerStep;
        visit(at);
        if (error < 0) continue;
        at = {at.x + sideways.x, at.y + sideways.y};
        error -= 1;
        visit(at);
        visitCut(TilePos{at.x - forward.x, at.y - forward.y});
    }
}

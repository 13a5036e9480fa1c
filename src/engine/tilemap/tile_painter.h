#pragma once

#include "base/ref.h"
#include "engine/color.h"
#include "engine/tilemap/tile_grid.h"

#include <optional>

namespace engine {

class Renderer;
struct SpriteFrame;

/// Draws the drawn area of a grid, as quads from the map's one sheet, lit at their corners.
class TilePainter {
public:
    using Place = TileGrid::Place;

    /// The frames of one palette record.
    struct Look {
        std::vector<Ref<const SpriteFrame>> frames;
        Ref<const SpriteFrame> flame;
        Ref<const SpriteFrame> halo;
    };

    struct Palettes {
        std::vector<Look> grounds;
        std::vector<Look> objects;
    };

    explicit TilePainter(const TileGrid& grid) : grid_(grid) {}

    /// Throws when a frame is not loaded.
    /// Also tells each object kind of `layout` how large its pictures are drawn.
    static Palettes findFrames(TileLayout& layout);
    void setPalettes(Palettes palettes) { palettes_ = std::move(palettes); }

    /// Moves flames, leaves and water on.
    void advance(double seconds) { seconds_ += seconds; }

    /// Where a point of the grid, in tiles, lies in a layer.
    Vec2 project(double column, double row) const;
    Vec2 centerOf(Place place) const { return project(place.x + 0.5, place.y + 0.5); }

    /// The part of the object's picture on the place that has pixels, in a layer, with the room that its sway takes;
    /// none where no object stands.
    std::optional<Rect> uprightBox(TileStack stack, Place place) const;
    /// The most that the flame over the object on the place takes as it flickers, in a layer; none without one.
    std::optional<Rect> flameBox(TileStack stack, Place place) const;

    /// Cliffs, grounds and decals.
    void drawGround(Renderer& renderer);
    /// The objects on a run of the grid's drawn places.
    void drawObjects(Renderer& renderer, size_t first, size_t count) const;

private:
    const GridCell& cellAt(Place place) const { return *grid_.getTile(place.x, place.y); }
    const Look& lookOf(TileStack stack, Place place) const;
    bool isOnScreen(Place place, const Rect& screen) const;
    Tint groundTintAt(double column, double row, const GridCell& fallback) const;
    bool bordersLowerGround(Place place) const;
    void drawGroundCell(Renderer& renderer, Place place, bool asLip) const;
    void drawUpright(Renderer& renderer, TileStack stack, Place place) const;
    void drawFire(Renderer& renderer, const TileKind& kind, const Look& look, Vec2 foot, double phase,
                  double strength) const;

    const TileGrid& grid_;
    Palettes palettes_;
    double seconds_ = 0;
    std::vector<Place> shown_;
    std::vector<Place> byOrder_;
};

}

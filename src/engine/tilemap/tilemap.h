#pragma once

#include "engine/node.h"
#include "engine/tilemap/tile_grid.h"

#include <optional>

namespace engine {

class TilePainter;

/// Shows a `TileGrid`: the ground beneath everything, and the objects row by row among whatever stands in the base
/// layer. A node at draw position (x, y) goes to (x, -y) of a layer, and in the base layer has the depth y.
class Tilemap : public Node {
public:
    Tilemap(double viewWidth, double viewHeight);
    ~Tilemap() override;

    /// Makes the frames of a sheet that all maps share available.
    static void loadAssets(const std::string& picture, const std::string& sheet);

    /// Takes a map and its own sheet. A frame that the sheet lacks is an `Error`.
    void load(TileLayout layout, const std::string& picture, const std::string& sheet);

    /// Settings, tiles, the field of view and the light.
    TileGrid& grid() { return grid_; }
    /// The part of the picture of the object on the place that has pixels, on the screen; none where none stands.
    std::optional<Rect> objectOnScreen(TileGrid::Place place) const;
    /// The most that the flame over the object on the place takes on the screen; none without one.
    std::optional<Rect> flameOnScreen(TileGrid::Place place) const;
    /// Whether an object drawn in front of a node of that depth in the base layer, or its flame, covers part of the
    /// box on the screen.
    bool coversInFront(int depth, const Rect& onScreen) const;

    const TileGrid::Scroll& scrollTo(double x, double y, bool refresh);
    /// The picture's scale is the product of the two.
    void setZoom(double zoom);
    void setViewZoom(double viewZoom);
    /// Holds sight and light as they are.
    void pauseUpdate() { grid_.pauseUpdate(); }
    void resumeUpdate() { grid_.resumeUpdate(); }

    // Back to front. The ground is in the tile layer, at depth 0.
    const Ref<Node>& getTileLayer() const { return layers_[0]; }
    const Ref<Node>& getShadowLayer() const { return layers_[1]; }
    const Ref<Node>& getLightLayer() const { return layers_[2]; }
    const Ref<Node>& getLowLayer() const { return layers_[3]; }
    const Ref<Node>& getBaseLayer() const { return layers_[4]; }
    const Ref<Node>& getHighLayer() const { return layers_[5]; }
    const Ref<Node>& getHudLayer() const { return layers_[6]; }
    const Ref<Node>& getMaskLayer() const { return layers_[7]; }

protected:
    void setUp() override;

private:
    class Strip;

    void placeWorld();
    void arrangeRows();

    Size view_;
    Vec2 center_;
    TileGrid grid_;
    Ref<TilePainter> painter_;
    Ref<Node> world_;
    std::array<Ref<Node>, 8> layers_;
    std::vector<Ref<Strip>> rows_;
};

}

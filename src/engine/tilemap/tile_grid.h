#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/tilemap/tile_layout.h"

namespace engine {

/// One coloured light source's share in the light of a cell.
struct CellLight {
    double light = 0;
    Tint tint = {1, 1, 1};
};

/// One cell of a `TileGrid`.
class GridCell {
public:
    /// The shock offset that takes a cell's pictures out of sight.
    static constexpr double kOutOfSight = 10000;

    /// 0 is open ground.
    int getWalk() const { return walk_; }
    /// Whether the cell lies in the area that the game reveals: the view and a margin around it, or the reach set
    /// apart from the view.
    bool getVisible() const { return visible_; }
    /// Whether the cell lies in the drawn area: the revealed area and the view with its margin.
    bool isDrawn() const { return inArea_; }
    /// Whether a line of sight leads here from the centre of the field of view.
    bool getInview() const { return inview_; }
    /// Holds until the field of view is next worked out.
    void setInview(bool inview) { inview_ = inview; }
    /// Something stands here: walls before it fade, and changes of its light are reported.
    void setFilled(bool filled) { filled_ = filled; }
    /// Something is made here whenever the cell is drawn: changes of its light are reported.
    void setHasEvent(bool hasEvent) { hasEvent_ = hasEvent; }

    /// From 0 (dark) to 1 (full), without the light of `setLightBase`.
    double getLightGround() const { return forced_ ? forcedGround_ : light_; }
    double getLightObj() const { return forced_ ? forcedObject_ : light_; }
    /// The light that the game's own sources add, and the part of it that is coloured.
    void setLightBase(double sum, std::span<const CellLight> colours);

    /// Lifts the cell's pictures by that many pixels.
    void setShockOffset(double height) { shockOffset_ = static_cast<float>(height); }
    double getShockOffset() const { return shockOffset_; }

private:
    friend class TileGrid;

    int walk_ = 0;
    bool opaque_ = false;
    bool visible_ = false;
    bool inArea_ = false;
    bool inview_ = false;
    bool filled_ = false;
    bool hasEvent_ = false;
    bool forced_ = false;
    bool relit_ = false;   // The forced light changed since the last update: listed among the relit cells.
    bool changed_ = false; // Listed among the changed cells.
    float light_ = 0;
    float forcedGround_ = 0;
    float forcedObject_ = 0;
    float shockOffset_ = 0;
    float veil_ = 0;
    Tint glow_ = {0, 0, 0};
    Tint added_ = {0, 0, 0};
};

/// The logic of the tile renderer: walk levels, the drawn area, the field of view and the light. It never draws, so a
/// game plays the same with and without a picture. No operation but `load` costs more on a larger map.
class TileGrid {
public:
    struct Place {
        int x = 0;
        int y = 0;
    };

    /// What a scroll revealed and hid, back row first. Valid until the next scroll.
    struct Scroll {
        std::vector<Place> entered;
        std::vector<Place> left;
        /// Whether the drawn area changed.
        bool isRedrawn = false;
    };

    TileGrid(double viewWidth, double viewHeight);

    /// Takes "config_light_min" and its kin; keys that mean nothing here are ignored.
    void setConfig(std::string_view key, double value);
    void setConfig(std::string_view key, std::string_view text);

    /// Throws when a stack does not fit the grid or its palette.
    void load(TileLayout layout);

    /// The cell at a legal place, else null.
    GridCell* getTile(int x, int y) { return shape().isLegal(x, y) ? &cells_[shape().indexOf(x, y)] : nullptr; }
    const GridCell* getTile(int x, int y) const { return const_cast<TileGrid*>(this)->getTile(x, y); }

    /// Centres the view's area on a map point. With `refresh` the light of the whole area settles at once.
    const Scroll& scrollTo(double x, double y, bool refresh);
    /// A revealed area of its own: centred on a map point rather than on the view, as large as a view of that size;
    /// and the view's area as well, where `withView`.
    struct Reach {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool withView = false;
    };
    /// From the next scroll on, what enters and leaves is what enters and leaves the reach, and the cells drawn are
    /// those of the reach and of the view; without a reach, those of the view.
    void setReach(std::optional<Reach> reach) { reach_ = reach; }
    /// Moves the centre of the field of view. `refresh` works the sight out again even within the same tile, and with
    /// `refreshLight` the light settles at once.
    void setFov(double x, double y, bool refresh, bool refreshLight);
    void setZoom(double zoom) { zoom_ = zoom; }
    void setViewZoom(double viewZoom) { viewZoom_ = viewZoom; }
    /// How far the picture has been pushed aside on the screen. The next scroll widens the drawn area to match.
    void setViewShift(double x, double y);

    /// Holds a cell's light at these levels, whatever the field of view asks for, until it is removed.
    void setLightForce(Place place, double ground, double object);
    void removeLightForce(Place place);

    /// Eases the light towards what the field of view asks for. While paused, sight and light stay as they are.
    /// Only the easing walks the whole drawn area.
    void update(double frames);
    void pauseUpdate() { paused_ = true; }
    void resumeUpdate();

    /// The cells on which things may have to show, hide or change brightness since the last call.
    /// Valid until the next call.
    std::span<const Place> getTileVisible();

    // What the view draws from.
    const GridShape& shape() const { return layout_.shape; }
    /// The drawn area, back row first.
    std::span<const Place> drawnPlaces() const { return drawn_; }
    /// The record in one of a legal cell's stacks, or null.
    const TileKind* kindAt(TileStack stack, Place place) const;
    const TileLayout& layout() const { return layout_; }
    double drawScale() const { return zoom_ * viewZoom_; }
    /// The colour by which a cell's ground, or its objects, are multiplied.
    Tint groundTint(const GridCell& cell) const { return tintOf(cell, cell.getLightGround()); }
    Tint objectTint(const GridCell& cell) const { return tintOf(cell, cell.getLightObj()); }
    /// From 0 to 1: how far the cell's object has faded to show what stands behind it.
    static float veilOf(const GridCell& cell) { return cell.veil_; }
    static bool isOpaque(const GridCell& cell) { return cell.opaque_; }

private:
    struct Settings {
        double lightMin = 0.2;
        double lightRadius = 1.7;
        double lightDecay = 1.5;
        double lightRatio = 1;
        double lightGradual = 5;
        double fovMode = 1;
        double topBuff = 0;
        double bottomBuff = 5;
        double sideBuff = 0;
        Tint colour = {1, 1, 1};
    };

    /// A rectangle of the screen-aligned grid: columns and rows, both ends included.
    struct Window {
        int left = 0;
        int right = -1;
        int top = 0;
        int bottom = -1;

        bool operator==(const Window&) const = default;
    };

    GridCell& cellAt(Place place) { return cells_[shape().indexOf(place.x, place.y)]; }
    bool isSquare() const { return shape().projection == Projection::Square; }
    void readCell(Place place);
    void spreadGlow(Place source, const TileGlow& glow);
    Window windowAround(double x, double y, double width, double height, double shiftX, double shiftY) const;
    bool contains(const Window& window, Place place) const;
    void moveWindow(const Window& shown, const Window& revealed, bool isViewRevealed);
    Place fovPlace() const;
    bool blocksSight(int x, int y) const;
    bool hasLineOfSight(Place from, Place to) const;
    bool isInSight(Place eye, Place place) const;
    void refreshSight();
    float targetLight(Place place, const GridCell& cell) const;
    void easeLight(Place place, float share);
    void settleLight(std::span<const Place> places);
    bool hidesSomething(Place place) const;
    void markChanged(Place place);
    void markRelit(Place place);
    void reportRelit();
    void fadeObjects(float frames);
    Tint tintOf(const GridCell& cell, double light) const;

    double viewWidth_;
    double viewHeight_;
    double zoom_ = 1;
    double viewZoom_ = 1;
    double shiftX_ = 0;
    double shiftY_ = 0;
    double fovX_ = 0;
    double fovY_ = 0;
    bool paused_ = false;
    Settings settings_;
    TileLayout layout_;
    std::vector<GridCell> cells_;
    std::optional<Reach> reach_;
    Window window_;
    Window revealed_;
    bool isViewRevealed_ = true;
    std::vector<Place> drawn_;
    /// The places that the last scroll added to the drawn area.
    std::vector<Place> fresh_;
    /// The places of the drawn area whose object fades when it stands before something.
    std::vector<Place> fading_;
    /// The cells whose forced light changed, and that were not drawn since.
    std::vector<Place> relit_;
    Scroll scroll_;
    std::vector<Place> changed_;
    std::vector<Place> reported_;
};

} // namespace engine

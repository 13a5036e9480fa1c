#pragma once

#include "world/clip/clip.h"
#include "world/map/map_point.h"

#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

class Map;
class Tile;
class UnitEffect;
namespace engine {
class Skeleton;
}

/// How a word jumps out of a clip.
struct JumpWordOptions {
    int depth = 0;
    double lastingTime = 15;
    double yOffset = 0;
    bool noRandom = false;
    double jumpHeight = 0;
};

/// A clip that stands on a map: it covers tiles, sorts by depth, casts a shadow and a light, takes its colour from its
/// tiles' light, and is seen only while they are. Every one is registered by its id and its type until it is cleaned
/// up.
class ClipOnMap : public Clip {
public:
    /// One skeleton of a skeletal clip, with its entry in the set.
    struct Limb {
        Ref<engine::Skeleton> node;
        SkeletalSet::Entry params;
    };

    /// Raised when its first tile changes.
    static constexpr EventName kRetile{"retile"};

    explicit ClipOnMap(std::string type = "ClipOnMap");
    ~ClipOnMap() override;

    // ---- The registry. Within a type, clips come in the order of their ids.

    static Ref<ClipOnMap> getUnit(int id);
    static std::vector<Ref<ClipOnMap>> getUnitList(std::initializer_list<std::string_view> types);
    /// The same, not held: for a look that changes nothing, as a question asked of every unit on every frame. They stay
    /// valid until a unit goes.
    static std::vector<const ClipOnMap*> viewUnitList(std::initializer_list<std::string_view> types);
    static void iterateUnits(const Callback<void(ClipOnMap&)>& visit);

    // ---- Place

    /// Puts it on the map, in `customLayer` or else in the layer that its model names.
    virtual void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                         const Ref<engine::Node>& customLayer = {});
    /// Shows it at a map position, which with `setXY` becomes its own. Returns the draw position.
    virtual MapPoint draw(std::optional<double> atX = {}, std::optional<double> atY = {}, bool setXY = false);
    /// The move takes it through `onExit`.
    void changeLayer(engine::Node& newLayer);
    /// Goes one map frame later.
    void delayRemove();

    /// Lets the footprint follow the position, and raises `kRetile` if that changes its first tile.
    virtual void retile();
    /// Leaves its tiles, but stays drawn.
    virtual void removeFromMap();
    virtual void enterTile(const Ref<Tile>& entered);
    virtual void leaveTile(const Ref<Tile>& left);

    MapPoint position() const { return {x, y}; }
    /// The middle of the footprint.
    MapPoint getCenter() const;
    MapPoint getGridCenter() const;
    Ref<Tile> getCenterTile() const;
    /// From centre to centre.
    double getRange(const ClipOnMap& other) const { return getRange(other.getCenter()); }
    double getAngle(const ClipOnMap& other) const { return getAngle(other.getCenter()); }
    double getRange(MapPoint point) const;
    double getAngle(MapPoint point) const;

    // ---- Size

    /// On a map, the map's unit scale comes on top.
    void setScale(double factor) override;
    double getFootWidth() const;
    double getTotalWidth() const { return totalWidth.value_or(width); }
    double getTotalHeight() const { return totalHeight.value_or(height); }
    /// Its figure's box on the screen, from its feet to its head and at least `leastWidth` across; absent while it is
    /// off the map or not shown.
    std::optional<engine::Rect> figureOnScreen(double leastWidth) const;
    /// The box on the screen that its picture is drawn in now, or the pictures of its skeletons on a skeletal clip,
    /// whose own picture shows nothing; absent while it is not shown or shows nothing.
    std::optional<engine::Rect> drawnOnScreen() const;
    /// The same, shown or not, as for a figure beyond the view's edge that is not drawn.
    std::optional<engine::Rect> figureWherever(double leastWidth) const;
    /// The part of its figure on the screen that its face and head take: from the top of the figure down past the
    /// point that its portraits are centred on, by half as much again; absent where its figure is.
    std::optional<engine::Rect> faceOnScreen(double leastWidth) const;
    double setBmpX() override;
    double setBmpY() override;

    // ---- Visibility

    /// It is hidden while any reason holds.
    virtual void setHidden(const std::string& reason, bool hidden);
    bool checkHidden(const std::string& reason) const { return hiddenStack_.contains(reason); }
    bool isHidden() const { return !hiddenStack_.empty(); }
    void clearHidden();
    /// Takes visibility and colour from its tiles, once in a map frame unless forced. True if the visibility changed.
    virtual bool refreshVisible(bool force = false);
    void clearRefreshVisibleFrame() { preRefreshFrame_.reset(); }
    void setVisible(bool shown) override;
    void setOpacity(double value) override;
    void setColor(engine::Color color) override;
    /// How far it is drawn see-through over a figure that it hides, from 0 to 1 (`FigureVeil`). It fades the node and
    /// so all of its picture, on top of `opacity`, which effects set and the light that it casts follows.
    double veil() const { return veil_; }
    void setVeil(double share);
    /// What shows of a figure at its full veil, of 255.
    static constexpr double kSeeThroughOpacity = 110;

    // ---- Light and shadow

    void refreshSelfLight();
    /// A brightness from 0 to 255 in place of the tiles' light.
    void setForceLight(double brightness);
    void clearForceLight();

    /// Replaces the light that it casts, from the next draw on.
    void setCustomLight(double strength, double radius, engine::Color rgb = engine::kWhite);
    /// The colour that the map's light gives to the ground drawn in a box of the screen, or the light forced on the
    /// clip, without the floor of its own fixed light: what its words and its name plate take where they are drawn over
    /// the map, so that they darken with the ground under them, not with that under its feet. White off the map.
    engine::Color lightOver(const engine::Rect& onScreen) const;
    void clearCustomLight();
    virtual void refreshLight(std::optional<MapPoint> at = {});
    /// Takes its light off the tiles and, unless it is about to be refreshed, its coloured spot off the map.
    void clearLight(bool refresh = false);

    virtual void refreshShadow(bool renew = false);
    void refreshShadowZ();
    void setShadowEnabled(bool enabled);

    // ---- Actions and skeletons

    /// An empty action only calls `onOver`. On a skeleton, a callback without a loop count comes after one play.
    void setAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                   std::optional<double> startFrame = {}) override;
    bool hasAction(const std::string& name) const override;
    double getActionTotalFrameTime(const std::string& name) const override;
    int getFrameCount(const std::string& name) const override;
    /// Map frames from the start of the action to its event; absent if no skeleton has the action.
    std::optional<int> getSpineEventTime(const std::string& name, const std::string& event) const;
    double setRotate(double radians) override;

    void loadSpine(const std::string& setName) override;
    /// Builds the skeletons: in the layers of that map or its own, and without either as its children.
    void refreshSpine(Ref<Map> onMap = {});
    void refreshSpineScale();
    void clearSpine();

    // ---- The rest

    /// Applies the keys of a map event's or a story's style.
    void setStyle(const Value& style);
    /// `font` is a family of map glyphs, such as "font_dmg_".
    void jumpWord(const std::string& text, const std::string& font, const JumpWordOptions& options = {});
    /// The interpreter of effect strings, made on first use and destroyed when the clip exits.
    Ref<UnitEffect> getEffectGen();
    /// The copy stands at the same place, at scale 1.
    Ref<Clip> clone(Ref<Clip> copy = {}) override;

    const std::string type;
    const int id;
    const std::string tag;

    Weak<Map> map;
    double x = 0;
    double y = 0;
    int size = 1;   ///< it covers size by size tiles
    Ref<Tile> tile; ///< the first of them, which holds the position
    double drawX = 0;
    double drawY = 0;
    double speed = 0;
    bool noRetile = false;
    bool noFillTile = false;
    bool noEntity = false;
    bool highStand = false; ///< stands `zOffset` high, and takes its shadow up there
    bool alreadyRemoved = false;

    double scaleBeforeMap = 1;
    double mapScale = 1;
    std::optional<double> totalWidth; ///< with avatar layers
    std::optional<double> totalHeight;

    bool visible = true;
    bool alwaysVisible = false;
    double opacity = 255;
    double darkness = 255;      ///< the brightness last taken from its tiles
    bool fixedDarkness = false; ///< its colour is left to others
    double fixedLight = -1;     ///< the least brightness; negative for none
    std::optional<double> forceLight;
    std::optional<ClipLight> customLight;
    Ref<engine::Sprite> shadow;

    std::vector<Limb> skeletons;
    std::string rawAction; ///< the action last asked for, before any mapping

protected:
    using engine::Node::draw;

    void setUp() override;
    void onExit() override;
    void onCleanup() override;

private:
    struct TileLight;

    double pointsPerTile() const;
    MapPoint centerOf(MapPoint corner) const;
    void placeShadow();
    TileLight lightOfTiles() const;
    void takeLight(const TileLight& tileLight);
    void lightTiles(const ClipLight& source, MapPoint center);
    void playOnSkeleton(const std::string& name, int loop, const OnOver& onOver, double startFrame);

    std::set<std::string> hiddenStack_;
    std::vector<Ref<Tile>> lightPreTiles_;
    std::optional<double> preRefreshFrame_;
    Ref<UnitEffect> effectGen_;
    bool hasColorMask_ = false;
    bool isDrawn_ = false;
    double veil_ = 0;
};

/// The layer of the map that a model's `layer` names.
engine::Node& layerOf(const Map& map, int layer);

/// The depth among the nodes of a layer for a draw position's y.
int depthAt(double drawY);

#pragma once

#include "base/value.h"
#include "engine/node.h"
#include "engine/tilemap/tile_grid.h"
#include "engine/tilemap/tile_layout.h"
#include "runtime/event_listener.h"
#include "runtime/frame_looper.h"
#include "world/map/battle_stage.h"
#include "world/map/map_config.h"
#include "world/map/map_light_config.h"
#include "world/map/map_point.h"
#include "world/map/map_switch.h"
#include "world/map/map_top.h"
#include "world/map/path_options.h"

#include <span>

class Astar;
class ClipOnMap;
class MapBackground;
class Monster;
struct AssembledMap;
struct BattleParams;
struct BorderLine;
struct MapEvent;
struct MapFile;
struct TeamCopies;
namespace engine {
class Sprite;
class Tilemap;
}

struct ScrollTweenOptions {
    double frames = 10;
    Callback<void()> onComplete;
    std::string easing = "outQuad";
    bool noFix = false; ///< Lets the view leave the map's picture.
    Callback<void(MapPoint)> onUpdate;
};

/// One walkable tile map, with its view, light and path search.
///
/// Map space is pixels on the tile grid. Draw space is what `mapToDraw` makes of it; its y runs down, so a node in a
/// layer stands at (x, -y). Screen space is the view's pixels from its lower left corner.
class Map : public engine::Node, public EventTarget {
public:
    enum class TYPE { SINGLE = 1, RANTILE = 2, FIXTILE = 3 };
    static constexpr auto TOP_90 = engine::Projection::Square;
    static constexpr auto TOP_45 = engine::Projection::Diamond;
    static constexpr auto TOP_45_Z = engine::Projection::DiamondCut;

    /// The map of the running scene, which sets it.
    static inline Weak<Map> current;

    // Switches of all maps. Set them around an operation with `MapSwitch`.
    static inline bool NO_UNIT_BLOCK = false;
    static inline bool NO_FORCE_WALK = false;
    static inline bool walkOnVislble = true;
    static inline bool NO_BORDER = false;
    /// Off while nothing is drawn, as when a battle is played to its end off screen: what only shows a hit (the effect
    /// on the one hit, the number that rises over it, its sound) is then not made, and a clip's frames count on
    /// without showing their pictures or placing what hangs on the clip. Nothing that the game reads is left.
    static inline bool isDrawn = true;

    using LightConfig = MapLightConfig;

    /// The size is the display's unless given. A fake map is one tile to show a model on: it needs no `load`, and has
    /// no renderer, clock or path finder.
    explicit Map(std::optional<double> width = {}, std::optional<double> height = {}, bool isFake = false);
    ~Map() override;

    // ---- Loading (map_load.cpp)

    /// "#set" is a random floor, "*name" a fixed layout of rooms. A broken or missing file is an `Error` that names it.
    void load(const std::string& nameToLoad);
    void doLoad(const std::string& nameToLoad, const MapFile& file);
    /// The map that `load` would build; with the run's map seed unless one is given.
    static Ref<const MapFile> getMapData(const std::string& nameToLoad, std::optional<std::int64_t> seed = {});
    /// Makes the frames "map_assets_..." available.
    static void loadAssets();
    /// Marks the room that holds the tile, on a map that has rooms.
    void setEventTopType(TilePos tile, const std::string& type, int eventIndex);
    void setBorderLines(std::span<const BorderLine> lines);

    // ---- Tiles and conversions (map.cpp)

    bool isLegalTile(int column, int row) const { return shape_.isLegal(column, row); }
    /// Absent where there is none.
    Ref<Tile> getTile(int column, int row) const;
    Ref<Tile> getTileByTag(std::string_view tag) const;
    /// The same without a share in the tile, for searches.
    Tile* tileAt(int column, int row) const {
        return isLegalTile(column, row) ? tiles_[shape_.indexOf(column, row)].get() : nullptr;
    }
    /// Column by column.
    void forEachTile(const Callback<void(Tile&)>& visit) const;

    MapPoint mapToDraw(double mapX, double mapY) const;
    MapPoint mapToDraw(MapPoint point) const { return mapToDraw(point.x, point.y); }
    MapPoint drawToMap(double drawX, double drawY) const;
    MapPoint drawToMap(MapPoint point) const { return drawToMap(point.x, point.y); }
    /// Where a node that stands on the point goes in a layer.
    engine::Vec2 mapToLayer(double mapX, double mapY) const;
    /// The tile's centre.
    MapPoint tileToMap(double column, double row) const;
    MapPoint tileToMap(const Tile& tile) const { return tileToMap(tile.x, tile.y); }
    MapPoint tileToMap(const Ref<Tile>& tile) const { return tileToMap(*tile); }
    /// Beyond the last column or row it gives that one; before the first, none.
    Ref<Tile> mapToTile(double mapX, double mapY) const;
    Ref<Tile> mapToTile(MapPoint point) const { return mapToTile(point.x, point.y); }
    MapPoint toTileCenter(double mapX, double mapY) const;
    MapPoint toTileCenter(MapPoint point) const { return toTileCenter(point.x, point.y); }
    /// Kept within the grid unless `noLimit`.
    MapPoint screenToMap(engine::Vec2 screen, bool noLimit = false) const;
    engine::Vec2 mapToScreen(double mapX, double mapY) const;
    engine::Vec2 mapToScreen(MapPoint point) const { return mapToScreen(point.x, point.y); }
    /// The part of the picture of the scenery object on the tile that has pixels, on the screen; none where none
    /// stands.
    std::optional<engine::Rect> objectOnScreen(int x, int y) const;
    /// The most that the flame over the scenery object on the tile takes on the screen; none without one.
    std::optional<engine::Rect> flameOnScreen(int x, int y) const;
    /// Whether a scenery object drawn in front of a unit of that depth in the base layer, as a torch or its flame,
    /// covers part of the box on the screen.
    bool isSceneryOver(int depth, const engine::Rect& onScreen) const;
    /// Whether both tiles are of one ground, as the paving of a building's dais.
    bool isOfOneGround(int x, int y, int otherX, int otherY) const;
    /// Between tiles and the grid of a diamond map whose rows follow the screen.
    TilePos tileToArea(TilePos tile) const;
    TilePos areaToTile(TilePos cell) const;

    // ---- Paths (map.cpp)

    /// Never smoothed during a battle.
    Path findPath(const Ref<Tile>& startTile, const Ref<Tile>& endTile, const PathOptions& options = {});
    Path digPath(const Ref<Tile>& startTile, const DigOptions& options);
    void setPathLimited(TileSet tileMap);
    void clearPathLimited();

    // ---- Touch (map.cpp). A handler gets every touch that reaches the map, and replaces one of the same name.

    /// Raised by the steering control, with the centre of the tile that was tapped.
    static constexpr Signal<MapPoint> kTap{"map_tap"};

    void addMapTouch(const std::string& touchName, Callback<void(const engine::Touch&)> callback);
    void removeMapTouch(const std::string& touchName);
    void clearMapTouch();
    bool hitTest(engine::Vec2) const override { return true; }

    // ---- The view (map_view.cpp). Tweens run on the map clock unless they say otherwise.

    /// Keeps the view inside the map's picture unless `noFix`.
    void scrollTo(double toX, double toY, bool refresh = false, bool noFix = false);
    /// Where what the tiles reveal goes by the party, as on a run's maps, the party's steps reveal as a scroll would,
    /// while the view follows another unit or none.
    void revealAroundParty();
    TweenId tweenScrollTo(double toX, double toY, const ScrollTweenOptions& options = {});
    /// Follows the unit as it moves.
    TweenId tweenToUnit(const Ref<ClipOnMap>& unit, double frames = 10, Callback<void()> onComplete = {},
                        std::string_view easing = "outQuad");
    /// Covers 1 / `tight` of the way in each frame until it is there.
    void scrollToUnit(const Ref<ClipOnMap>& unit, double tight = 10, Callback<void()> onComplete = {});
    /// Where a followed unit stands on the screen, from the view's middle: the middle of what the HUD's panels leave
    /// free of the map, so that what lies around the party (loot, a fallen hero, a boss) is not under them. The HUD
    /// sets it; none by default.
    void setFrameShift(engine::Vec2 shift) { frameShift_ = shift; }
    engine::Vec2 frameShift() const { return frameShift_; }
    /// The boxes of the screen, in the view's units, that a screen over the map draws its banners and buttons in: the
    /// numbers that jump over the units keep off them. The screen sets them; none by default.
    void setWordsKeepOff(std::vector<engine::Rect> boxes) { wordsKeepOff_ = std::move(boxes); }
    const std::vector<engine::Rect>& wordsKeepOff() const { return wordsKeepOff_; }
    /// The point to scroll to so that `at` stands at the framed place, at the view zoom given or the present one; the
    /// view held, while one is held outside a fight and no other zoom is given.
    MapPoint framed(MapPoint at, std::optional<double> atViewZoom = {}) const;
    /// Keeps the middle of the view at that point, wherever the followed unit goes, until it is let go.
    void holdView(std::optional<MapPoint> middle) { heldView_ = middle; }
    std::optional<MapPoint> heldView() const { return heldView_; }
    /// Where the middle of the view stands once it has scrolled to `aim`: inside the map's picture, or where it is
    /// locked.
    MapPoint scrolledTo(MapPoint aim) const { return clampedToPicture(scrollLockPosition.value_or(aim)); }
    /// Until it is released, every scroll goes to this point.
    void lockScroll(double atX, double atY) { scrollLockPosition = MapPoint{atX, atY}; }
    void releaseLockScroll() { scrollLockPosition.reset(); }

    void setZoom(double value);
    void setViewZoom(double value, bool noFix = false, bool tweening = false);
    void tweenViewZoom(double value, double frames = 10, Callback<void()> onComplete = {}, bool noFix = false,
                       std::string_view easing = "outQuad");
    /// On the scene's clock, which runs on while map time is paused or slowed.
    void tweenViewZoomLooper(double value, double frames = 10, Callback<void()> onComplete = {}, bool noFix = false,
                             std::string_view easing = "outQuad");

    void setFov(double atX, double atY, bool refresh = false, bool refreshLight = false);
    void setFovOffset(double offsetX, double offsetY, bool refresh = false);
    TweenId tweenFov(double toX, double toY, double frames = 10, std::string_view easing = "outQuad");

    /// The map node stands at the sum of all tags' offsets.
    void setPositionOffset(const std::string& tag, double offsetX, double offsetY);
    /// Only one runs at a time. `isLooper` puts it on the scene's clock; the result then names nothing.
    TweenId setPositionOffsetTween(const std::string& tag, double offsetX, double offsetY, double frameTime = 10,
                                   Callback<void()> onComplete = {}, bool isLooper = false);

    // ---- Settings and light (map_light.cpp)

    /// `changes` is a nested table, as `ConfParser` gives it. Over `frames`, `config` itself changes only at the end.
    void setConfig(const Value& changes, double frames = 0, std::string_view easing = {});
    void recoverConfig(double frames = 0, std::string_view easing = {});
    /// The player's brightness, from 0 to 1.
    void setGamma(double value);
    void setLightRGB(engine::Color color);
    void clearLightRGB();
    engine::Color getLightRGB() const;
    void setLightConfig(LightConfig light);
    LightConfig getLightConfig() const { return {config.light.min, config.light.radius}; }

    /// The darkness around the field of view.
    void refreshMaskConfig();
    void setMaskPosition(double atX, double atY);
    void setMaskColor(engine::Color color);
    /// A flash over the whole screen.
    void setLightMask(double opacity, std::optional<engine::Color> color = {},
                      engine::Blend blend = engine::kBlendBrighten);
    void clearLightMask();
    /// Coloured spots on the ground, `radius` tiles wide.
    Ref<engine::Sprite> addColorMask(const std::string& tag, double atX, double atY, engine::Color color, double radius,
                                     double alpha);
    void changeColorMask(const std::string& tag, double atX, double atY, double alpha);
    void removeColorMask(const std::string& tag);
    /// The tile's light is summed again in the next frame.
    void addTileLightDirty(Tile& tile);

    // ---- Battles (its part `BattleStage`). A battle is fenced off, lit and zoomed to, and starts when the view has
    // arrived.

    /// Raised with true when a battle is prepared, and with false when it is over.
    static constexpr Signal<bool> kBattleStateChange{"battle_state_change"};

    BattleStage& battle() { return battle_; }
    const BattleStage& battle() const { return battle_; }
    bool isBattle() const { return battle_.isBattle(); }
    bool isBattlePrepare() const { return battle_.isBattlePrepare(); }
    /// Of the current or the last battle.
    const Ref<Tile>& battleCenterTile() const { return battle_.battleCenterTile(); }
    double battleZoom() const { return battle_.battleZoom(); }

    /// The party against monsters. `centerMonster`, who started it, may be absent. Nothing happens during a battle.
    void prepareBattle(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData, const Ref<Monster>& centerMonster,
                       const BattleParams& additionalParams) {
        battle_.prepareBattle(centerTile, eventData, centerMonster, additionalParams);
    }
    void prepareBattleCopy(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData,
                           const BattleParams& createParams, const TeamCopies& copies) {
        battle_.prepareBattleCopy(centerTile, eventData, createParams, copies);
    }
    void prepareBattleEmu(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData, const BattleParams& createParams,
                          const TeamCopies& copies) {
        battle_.prepareBattleEmu(centerTile, eventData, createParams, copies);
    }
    /// A side mode's battle brings its mode.
    void battleOn(const BattleMode& mode = MapBattle::kMode) { battle_.battleOn(mode); }
    void battleOff() { battle_.battleOff(); }
    void cancelBattleLight() { battle_.cancelBattleLight(); }
    double getBattleTileLight(const Tile& tile) const { return battle_.getBattleTileLight(tile); }
    /// Applies the run's speed-up to a battle, unless the player has switched it off.
    void refreshSpeedup() { battle_.refreshSpeedup(); }

    // ---- Read freely; changed only through the functions above.

    const double width;
    const double height;
    const bool isFake;
    Ref<engine::Tilemap> tilemap;

    TYPE mapType = TYPE::SINGLE;
    std::string mapName; ///< As given to `load`.
    std::string name;    ///< The title; may be empty.
    std::optional<MapTop> top;
    engine::Projection topType = TOP_45;
    double ptPerTile = 96;
    int tileW = 0;
    int tileH = 0;
    int solidW = 0;
    int solidH = 0;
    double scrollWidth = 0;
    double scrollHeight = 0;
    int areaWidth = 0; ///< What the view shows at the map's zoom, in tiles.
    int areaHeight = 0;
    /// Whether a tile's edge toward the smaller row (0) and toward the smaller column (1) is closed.
    std::map<TilePos, std::array<bool, 2>> borderStack;

    MapConfig config;
    std::optional<MapConfig> originalConfig;
    Value params; ///< All of the map's settings text.
    double gamma = 0;

    double x = 0; ///< The map point in the middle of the view.
    double y = 0;
    double zoom = 1;
    double viewZoom = 1;
    engine::Vec2 positionOffset;
    MapPoint fovPosition;
    MapPoint fovOffset;
    std::optional<MapPoint> scrollLockPosition;

    // Back to front.
    Ref<engine::Node> tileLayer;
    Ref<engine::Node> shadowLayer;
    Ref<engine::Node> lightLayer;
    Ref<engine::Node> lowLayer;
    Ref<engine::Node> baseLayer;
    Ref<engine::Node> highLayer;
    Ref<engine::Node> hudHighLayer;
    Ref<engine::Node> maskLayer;

    std::vector<Ref<MapBackground>> bgStack;
    Ref<engine::Sprite> mask;
    Ref<engine::Sprite> lightMask;

protected:
    void setUp() override;
    void onExit() override;

private:
    void setUpPreview();
    void loadRooms(const Ref<const AssembledMap>& assembled);
    void loadRenderer(const std::string& nameToLoad, const MapFile& file);
    void takeShape(const engine::GridShape& shape);
    void takeLayers();
    void initTiles();
    void clearTiles();
    void closeTileSides();
    void loadBackground();
    Astar& astar();

    /// For tweens, which may outlast the map.
    OnTweenUpdate whileAlive(OnTweenUpdate step);
    void refreshArea();
    MapPoint clampedToPicture(MapPoint point) const;
    engine::Vec2 viewCenter() const;
    void drawAndEraseTiles(bool refresh);
    /// What the tiles reveal goes by, where it is not the view: on a run's maps, the party.
    std::optional<engine::TileGrid::Reach> revealReach() const;

    void sendConfig();
    void sendSetting(const MapConfig::Setting& setting, double value);
    void initMask();
    void refreshAllTileLight();
    void refreshLightAndVisibility();

    engine::GridShape shape_;
    TileList tiles_;
    TileList tileLightDirty_;
    std::unique_ptr<Astar> astar_;
    std::map<std::string, Ref<engine::Sprite>> colorMaskMap_;
    std::map<std::string, engine::Vec2> positionOffsetTagMap_;
    engine::Vec2 frameShift_;
    std::vector<engine::Rect> wordsKeepOff_;
    std::optional<MapPoint> heldView_;
    std::vector<std::pair<std::string, Callback<void(const engine::Touch&)>>> touchHandlers_;
    TweenId scrollTweenID_;
    TweenId unitTweenID_;
    TweenId viewZoomTweenID_;
    TweenId viewZoomTweenLooperID_;
    TweenId offsetTweenID_;
    TweenId offsetTweenLooperID_;
    BattleStage battle_{*this};
};

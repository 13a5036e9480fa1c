#pragma once

#include "base/callback.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "world/map/astar_tile.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ClipOnMap;
class Map;
class Unit;
namespace engine {
class GridCell;
class Sprite;
class TileGrid;
}

/// The units on a tile, by id.
using TileUnits = std::map<int, Ref<Unit>>;

/// For whom a tile is tested: for nobody in particular, for a unit (which does not block itself), or by a function
/// that alone decides about the units on it.
struct WalkCheck {
    using Test = Callback<bool(const Tile& tile, const TileUnits& units)>;

    WalkCheck() = default;
    WalkCheck(const Unit* unit) : unit(unit) {}
    template <class T>
    WalkCheck(const Ref<T>& unit) : unit(unit.get()) {}
    template <std::predicate<const Tile&, const TileUnits&> F>
    WalkCheck(F test) : test(std::move(test)) {}

    const Unit* unit = nullptr;
    Test test;
};

/// Red, green and blue as fractions.
struct LightTint {
    double r = 1;
    double g = 1;
    double b = 1;
};

/// One cell of a loaded map: who stands on it, whether it can be walked on, its light, and its marker sprites.
class Tile : public AstarTile {
public:
    /// The sides, for `getBorder`.
    enum Way { kTowardSmallerX, kTowardLargerY, kTowardLargerX, kTowardSmallerY };

    /// The MD5 digest of `tag`, which orders as its hexadecimal text does.
    using SortTag = std::array<std::uint64_t, 2>;
    /// Told of a unit that entered or left. To remove it, pass a copy of the one that was added.
    using UnitListener = Callback<void(const Ref<Unit>& unit, bool entered)>;

    struct ClipLight {
        double light = 0;
        std::optional<engine::Color> rgb;
    };

    struct Light : LightTint {
        double base = 0; ///< Added by stories; call `refreshLightSum` after changing it.
        double sum = 0;
        std::map<std::string, ClipLight, std::less<>> clipLightMap;
        std::optional<LightTint> originalRGB; ///< The tint without the map's own colour.
    };

    struct UnitLight {
        double light = 1;
        double r = 1;
        double g = 1;
        double b = 1;
    };

    /// `mapTile` is null on the preview map.
    Tile(Map& map, int x, int y, engine::GridCell* mapTile);
    ~Tile() override;

    const std::string& getTag() const { return tag; }

    // ---- Walking

    int getWalk() const;
    /// The highest forced level replaces the tile's own, and may lower it.
    void setForceWalk(std::string_view holder, int level);
    void removeForceWalk(std::string_view holder);
    bool getWalkable(int walkLevel = 0, const WalkCheck& checkUnit = {}, bool noCheckOccupied = false) const;
    bool getBorder(int way) const;
    bool getBorderFull() const;

    /// Reserves the tile for a blocking unit's next step.
    void setOccupied(Unit& unit);
    /// Without a unit, whoever holds the reservation loses it.
    void clearOccupied(const Unit* unit = nullptr);
    /// Whether a unit other than this one holds the reservation.
    bool getOccupied(const Unit* unit) const;

    // ---- Units and other clips

    void addUnit(Unit& unit);
    void removeUnit(Unit& unit);
    void addOther(ClipOnMap& clip);
    void removeOther(ClipOnMap& clip);
    /// By ascending id.
    std::vector<Ref<Unit>> getUnitArr() const;
    bool findUnit(const Unit& unit) const;
    bool isEmpty() const { return unitMap.empty() && otherMap.empty(); }
    bool isEmptyUnit() const { return unitMap.empty(); }
    /// Whether a unit that stands here may stay when others do too.
    bool isMasterUnit(const Unit& testUnit) const;

    /// Both report the units that are here now: those anchored here or, with `multiply`, all. Later calls concern
    /// anchored units only, and end when `obj` has gone.
    void addUnitChangeListener(Object* obj, const UnitListener& func, bool multiply = false);
    void removeUnitChangeListener(Object* obj, const UnitListener& func, bool multiply = false);

    // These reach what is anchored on this tile.
    void setUnitActive(bool active);
    void checkWaking(bool wake);
    void refreshUnitLight();
    void refreshUnitVisible();

    // ---- The renderer

    /// The map calls these when the tile enters and leaves the drawn area.
    void onDraw();
    void onErase();
    /// Whether the tile is in the drawn area.
    bool getVisible() const;
    /// Whether the party can see it. Units show only on tiles that are visible and in view.
    bool getInview() const;
    void setInview(bool inview);
    void setFilled(bool filled, std::string_view fillTag = "default");
    void setHasEvent(bool hasEvent);
    void setShockOffset(double height);

    // ---- Light

    /// Takes effect in the map's next light pass. A clip's id and the same number as text are one source.
    void addClipLight(std::string_view clipID, double strength, std::optional<engine::Color> rgb = {});
    void addClipLight(int clipID, double strength, std::optional<engine::Color> rgb = {});
    void removeClipLight(std::string_view clipID);
    void removeClipLight(int clipID);
    void refreshLightSum();
    double getUnitLight() const;
    UnitLight getUnitLightRGB() const;
    double getGroundLight() const;
    void setLightForce(double groundLight, double objLight);
    void removeLightForce();
    static engine::Color getLightColor(double c, double r, double g, double b);

    // ---- Marker sprites: the frames "map_assets_" + name, shown while any holder keeps them open

    /// Returns the sprite only if it was made now.
    Ref<engine::Sprite> openAsset(const std::string& assetName, const std::string& holder = "default");
    void closeAsset(const std::string& assetName, const std::string& holder = "default");
    /// Where the marker is drawn on the screen; none while it is not open.
    std::optional<engine::Rect> assetBox(const std::string& assetName) const;
    void fadeoutAssets();
    void fadeinAssets();
    void refreshAssetsLight();
    static void clearAssetsByName(const std::string& assetName);
    /// Forgets all markers without touching their sprites.
    static void clear();

    const std::string tag; ///< "12_7"
    const SortTag sortTag;
    const Weak<Map> map;
    engine::GridCell* mapTile; ///< Null on the preview map, and once the map has gone.
    double drawX = 0;
    double drawY = 0;
    Light light;
    TileUnits unitMap;
    std::map<int, Ref<ClipOnMap>> otherMap;
    Weak<Unit> occupiedUnit;
    int assetOpacity = 255;
    bool assetOpacityLocked = false;
    bool relicDisabled = false;

private:
    friend class Map;

    struct Listener {
        Weak<Object> obj;
        UnitListener func;
    };

    engine::GridCell& cell() const;
    engine::TileGrid& grid() const;
    void release();
    void refreshForceWalk();
    void countFilling(const ClipOnMap& clip, int change);
    std::vector<Listener>::const_iterator findListener(const Object* obj, const UnitListener& func) const;
    void reportUnit(Unit& unit, bool entered);
    void reportUnitsTo(const UnitListener& func, bool entered, bool multiply) const;
    std::vector<Ref<Unit>> anchoredUnits() const;
    std::vector<Ref<ClipOnMap>> anchoredOthers() const;

    std::optional<int> forceWalk_;
    std::uint8_t closedSides_ = 0;
    bool lightDirty_ = false;
    int filledCount_ = 0;
    int unitIndex_ = 0;
    std::map<int, int> unitIndexMap_;
    std::vector<std::pair<std::string, int>> forceWalkStack_;
    std::vector<std::string> filledTags_;
    std::vector<Listener> unitChangeListenerStack_;
};

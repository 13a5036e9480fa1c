#pragma once

#include "base/callback.h"
#include "base/value.h"
#include "engine/geometry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/// What a route map's description says: its spots, the links and curved routes between them, and its regions.
/// "File" points count down from the top-left corner; "node" points count up from the bottom-left one.
class RouteMap {
public:
    struct Icon {
        int idx = 0;
        std::string tag;
        /// A file point.
        engine::Vec2 position;
        std::string pic;
        engine::Vec2 offset;
        std::vector<int> link;
        /// Lies flat on a tilted map.
        bool plane = false;
        /// A screen's own hit test for the spot, given a file point.
        Callback<bool(engine::Vec2)> checkTouch;
    };

    struct Region {
        /// Node points.
        std::vector<engine::Vec2> nodes;
        /// The record as it was written.
        Value fields;
    };

    struct RouteCode {
        std::string code;
        /// Along the direction in which the route is stored.
        double percent = 0;
    };

    /// An `Error` that names the file when it is missing or broken.
    void read(const std::string& mapName);

    engine::Size getMapSize() const { return {columns_ * grid_.width, rows_ * grid_.height}; }
    /// In file coordinates: where the view must stay.
    engine::Rect getBorder() const { return border_.value_or(engine::Rect({}, getMapSize())); }

    /// Null for a tag that the map does not have.
    Icon* getIconData(const std::string& tag);
    /// Those of the description that supplies the pictures, by number.
    const std::map<int, Icon>& getIconDatas() const { return icons_; }

    /// A node point.
    std::optional<engine::Vec2> getTagPosition(const std::string& tag) const;
    using TagFilter = Callback<bool(const std::string& tag)>;
    /// The nearest tag within `range` of a node point.
    std::optional<std::string> getNearTag(engine::Vec2 point, double range, const TagFilter& filter = {}) const;
    /// Of the tags that contain `part`.
    std::optional<std::string> getNearTag(engine::Vec2 point, double range, const std::string& part) const;
    /// The spot that a tap at a file point means; null when there is none.
    const Icon* spotAt(engine::Vec2 point) const;

    /// The tags on the way of fewest links, both ends included. `checkOpen` is asked about the spots in between.
    std::optional<std::vector<std::string>> findPath(const std::string& fromTag, const std::string& toTag,
                                                     const Callback<bool(int idx)>& checkOpen = {}) const;
    /// The linked icon that lies closest to a direction, in radians with y up.
    std::optional<int> checkNeibourInAngle(int idx, double direction, double tolerance = std::numbers::pi / 3) const;

    RouteCode getRouteCode(const std::string& fromTag, const std::string& toTag, double percent = 0) const;
    bool hasRoute(const std::string& fromTag, const std::string& toTag) const;
    /// A file point.
    engine::Vec2 bez(const std::string& code, double t) const;
    /// The node point at a curve parameter.
    engine::Vec2 route(const std::string& fromTag, const std::string& toTag, double percent) const;
    /// The point at a share of the route's length, from the top-left corner with y up.
    engine::Vec2 samplingRoute(const std::string& fromTag, const std::string& toTag, double percent) const;
    double samplingRouteLength(const std::string& fromTag, const std::string& toTag) const;

    /// The first region around a node point; null when there is none.
    const Region* inPolygons(engine::Vec2 point) const;
    std::vector<const Region*> inPolygonsAll(engine::Vec2 point, const Region* exceptPolygon = nullptr,
                                             const Callback<bool(const Region&)>& checkFunc = {}) const;
    static bool insidePolygon(engine::Vec2 point, const Region& polygon);

protected:
    /// A column and a row.
    using GridCell = std::pair<int, int>;

    /// From a file point to a node point, and back.
    engine::Vec2 flipped(engine::Vec2 point) const { return {point.x, getMapSize().height - point.y}; }
    /// An `Error` for a tag that the map does not have.
    const Icon& tagged(const std::string& tag) const;

    std::string pictureFolder_;
    int columns_ = 0;
    int rows_ = 0;
    engine::Size grid_;

private:
    /// The curve parameter at each hundredth of a route's length.
    struct Measure {
        std::vector<double> parameters;
        double length = 0;
    };

    void readSpots(const Value& icons);
    void readRegions(const Value& polygons);
    const Measure& measure(const std::string& code) const;
    /// Of the spots that pass, in the blocks that reach from `point` by `reach`, the nearest.
    const Icon* nearestSpot(engine::Vec2 point, double reach, const Callback<bool(const Icon&)>& passes) const;

    std::optional<engine::Rect> border_;
    std::map<int, Icon> icons_;
    /// The map's own tagged icons, which may lie on the pictures of another.
    std::map<std::string, Icon> spots_;
    std::map<GridCell, std::vector<std::string>> tagsInBlock_;
    std::map<std::string, std::vector<engine::Vec2>> routes_;
    mutable std::map<std::string, Measure> measures_;
    std::vector<Region> regions_;
    std::map<GridCell, std::vector<std::size_t>> regionsInBlock_;
};

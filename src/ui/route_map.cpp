/*
 * Loads a map of linked icons, curved routes and polygon regions, and answers questions about
 * nearness, paths, positions along a route and regions around a point. `read` must come first, as
 * it fills the tables that the queries use. Spots are found by tag, while the link graph is walked
 * by icon number. Spots and regions are also sorted into square blocks, so that a query for a
 * point looks only at its surroundings. Spots and route points are stored in the data file's
 * coordinates, region nodes in flipped ones.
 */
#include "ui/route_map.h"

#include "base/error.h"
#include "runtime/cell.h"
#include "runtime/json_parser.h"

#include <algorithm>
#include <deque>

using engine::Vec2;

namespace {

// The side of an index block, and also the reach of the search in `spotAt`, so it must not fall
// below `kTapRadius`.
constexpr double kBlockSize = 100;
constexpr double kTapRadius = 60;
constexpr int kSamples = 100;

std::string folderOf(const std::string& mapName) {
    return "res/scrollmap/" + mapName + "/";
}

Ref<const Value> readDescription(const std::string& mapName) {
    const std::string path = folderOf(mapName) + "data.json";
    const auto description = JsonParser::parse(path);
    if (!description) fail("the route map {} is missing or is not JSON", path);
    return description;
}

Vec2 pointOf(const Value& record) {
    return {record["x"].number(), record["y"].number()};
}

RouteMap::Icon iconOf(const std::string& key, const Value& record) {
    RouteMap::Icon icon{.idx = Cell(key).integer(),
                        .tag = record["tag"].text(),
                        .position = pointOf(record),
                        .pic = record["pic"].text(),
                        .offset = pointOf(record["offset"]),
                        .plane = record["plane"].integer() == 1};
    for (const Value& neighbour : record["link"].items()) icon.link.push_back(Cell(neighbour.text()).integer());
    return icon;
}

// Rounds down rather than toward zero: 250 gives block 2, and -20 gives -1 instead of sharing
// block 0.
int blockOf(double coordinate) {
    return static_cast<int>(std::floor(coordinate / kBlockSize));
}

}

void RouteMap::read(const std::string& mapName) {
    // Both descriptions are read before the reset, so a missing one fails while the old map is
    // still whole. A shared map supplies the background, border, icons and pictures; the spots,
    // regions and routes come from the map's own file.
    const auto own = readDescription(mapName);
    const std::string shared = (*own)["shared"].text();
    const auto source = shared.empty() ? own : readDescription(shared);
    *this = RouteMap();
    pictureFolder_ = folderOf(shared.empty() ? mapName : shared);

    const Value& background = (*source)["background"];
    columns_ = background["width"].integer();
    rows_ = background["height"].integer();
    grid_ = {background["gridWidth"].number(), background["gridHeight"].number()};
    if (grid_.width < 1 || grid_.height < 1) fail("the route map {}data.json has no tile size", pictureFolder_);
    if (const Value& border = (*source)["border"]; border.isObject()) {
        border_ = engine::Rect(pointOf(border), {border["width"].number(), border["height"].number()});
    }

    // Icons without a tag are kept here, since paths may run through them. The number of each spot
    // read next must be among these, as `findPath` looks it up with `at`, which throws if it is
    // absent.
    for (const auto& [key, record] : (*source)["icons"].members()) icons_[Cell(key).integer()] = iconOf(key, record);
    readSpots((*own)["icons"]);
    readRegions((*own)["polygon"]);
    // The keys must have the form that `getRouteCode` builds, smaller number first. A route with
    // no control points gets no entry, so `hasRoute` is false for it.
    for (const auto& [code, controls] : (*own)["bez"].members()) {
        for (const Value& control : controls.items()) routes_[code].push_back(pointOf(control));
    }
}

void RouteMap::readSpots(const Value& icons) {
    for (const auto& [key, record] : icons.members()) {
        const Icon icon = iconOf(key, record);
        if (icon.tag.empty()) continue;
        spots_[icon.tag] = icon;
        tagsInBlock_[{blockOf(icon.position.x), blockOf(icon.position.y)}].push_back(icon.tag);
    }
}

void RouteMap::readRegions(const Value& polygons) {
    for (const Value& record : polygons.items()) {
        Region region{.fields = record};
        // The bounding box starts inside out, and each node then widens it.
        Vec2 low{getMapSize().width, getMapSize().height};
        Vec2 high;
        for (const Value& vertex : record["nodes"].items()) {
            const Vec2 node = region.nodes.emplace_back(flipped(pointOf(vertex)));
            low = {std::min(low.x, node.x), std::min(low.y, node.y)};
            high = {std::max(high.x, node.x), std::max(high.y, node.y)};
        }
        // The region is listed in each block its bounding box touches: x from 120 to 340 and y
        // from 50 to 90 give columns 1 to 3 in row 0. The index noted is the current size, so the
        // region has to be appended after this loop.
        for (int column = blockOf(low.x); column <= blockOf(high.x); ++column) {
            for (int row = blockOf(low.y); row <= blockOf(high.y); ++row)
                regionsInBlock_[{column, row}].push_back(regions_.size());
        }
        regions_.push_back(std::move(region));
    }
}

// ---- Spots

RouteMap::Icon* RouteMap::getIconData(const std::string& tag) {
    // A position changed through this pointer does not reach `tagsInBlock_`, so searches would go
    // on looking in the old block.
    const auto found = spots_.find(tag);
    return found != spots_.end() ? &found->second : nullptr;
}

const RouteMap::Icon& RouteMap::tagged(const std::string& tag) const {
    const auto found = spots_.find(tag);
    if (found == spots_.end()) fail("the route map has no spot \"{}\"", tag);
    return found->second;
}

std::optional<Vec2> RouteMap::getTagPosition(const std::string& tag) const {
    if (!spots_.contains(tag)) return std::nullopt;
    const Icon& icon = tagged(tag);
    return flipped(icon.position + Vec2(-icon.offset.x, icon.offset.y));
}

const RouteMap::Icon* RouteMap::nearestSpot(Vec2 point, double reach, const Callback<bool(const Icon&)>& passes) const {
    const Icon* nearest = nullptr;
    // `reach` only selects blocks and does not limit the distance; `passes` has to do that. Around
    // (250, 130) a reach of 60 covers columns 1 to 3 and rows 0 to 1, so a spot at (399, 199) is
    // examined although it is about 164 away. Of two equally near spots the first one found stays.
    const auto distance = [&](const Icon& icon) { return (icon.position - point).length(); };
    for (int column = blockOf(point.x - reach); column <= blockOf(point.x + reach); ++column) {
        for (int row = blockOf(point.y - reach); row <= blockOf(point.y + reach); ++row) {
            const auto block = tagsInBlock_.find({column, row});
            if (block == tagsInBlock_.end()) continue;
            for (const std::string& tag : block->second) {
                const Icon& icon = tagged(tag);
                if (passes(icon) && (!nearest || distance(icon) < distance(*nearest))) nearest = &icon;
            }
        }
    }
    return nearest;
}

std::optional<std::string> RouteMap::getNearTag(Vec2 point, double range, const TagFilter& filter) const {
    const Vec2 filePoint = flipped(point);
    const Icon* spot = nearestSpot(filePoint, range, [&](const Icon& icon) {
        return (!filter || filter(icon.tag)) && (icon.position - filePoint).length() <= range;
    });
    return spot ? std::optional(spot->tag) : std::nullopt;
}

std::optional<std::string> RouteMap::getNearTag(Vec2 point, double range, const std::string& part) const {
    return getNearTag(point, range, TagFilter([&](const std::string& tag) { return tag.find(part) != tag.npos; }));
}

const RouteMap::Icon* RouteMap::spotAt(Vec2 point) const {
    // A touch on the picture counts even beyond the tap radius, but only if the icon's position
    // lies in a block within reach. Among several hits the nearest position wins.
    return nearestSpot(point, kBlockSize, [&](const Icon& icon) {
        return icon.checkTouch(point) || (icon.position - point).length() <= kTapRadius;
    });
}

// ---- Links

std::optional<std::vector<std::string>> RouteMap::findPath(const std::string& fromTag, const std::string& toTag,
                                                           const Callback<bool(int)>& checkOpen) const {
    const int start = tagged(fromTag).idx;
    const int goal = tagged(toTag).idx;
    // A breadth-first search, so the path found has the fewest links. `cameFrom` also marks what
    // has been seen, and the start is marked from the outset, so a path from a spot to itself
    // gives nullopt. The goal is exempt from `checkOpen`.
    std::map<int, int> cameFrom{{start, start}};
    for (std::deque<int> queue{start}; !queue.empty(); queue.pop_front()) {
        for (const int next : icons_.at(queue.front()).link) {
            if (cameFrom.contains(next) || (next != goal && checkOpen && !checkOpen(next))) continue;
            cameFrom[next] = queue.front();
            queue.push_back(next);
            if (next != goal) continue;

            std::vector<std::string> tags{icons_.at(goal).tag};
            // Walks back from the goal: with 4 reached from 1 and 9 from 4, the tags become 9,
            // then 4 9, then 1 4 9. An icon without a tag adds an empty string.
            for (int at = goal; at != start; at = cameFrom[at]) tags.insert(tags.begin(), icons_.at(cameFrom[at]).tag);
            return tags;
        }
    }
    return std::nullopt;
}

std::optional<int> RouteMap::checkNeibourInAngle(int idx, double direction, double tolerance) const {
    const Icon& icon = icons_.at(idx);
    std::optional<int> best;
    double bestDifference = tolerance;
    for (const int neighbour : icon.link) {
        const Vec2 way = icons_.at(neighbour).position - icon.position;
        // The y is negated so that angles grow counterclockwise with y pointing up. `direction` is
        // in radians from -pi to pi; 3.0 against -3.0 differs by 6.0, which the next line turns
        // into the short way round, about 0.28.
        double difference = std::abs(std::atan2(-way.y, way.x) - direction);
        if (difference > std::numbers::pi) difference = 2 * std::numbers::pi - difference;
        if (best ? difference < bestDifference : difference <= tolerance) {
            best = neighbour;
            bestDifference = difference;
        }
    }
    return best;
}

// ---- Routes

RouteMap::RouteCode RouteMap::getRouteCode(const std::string& fromTag, const std::string& toTag, double percent) const {
    const int from = tagged(fromTag).idx;
    const int to = tagged(toTag).idx;
    percent = std::clamp(percent, 0.0, 1.0);
    // Both directions share one curve: from 7 to 3 at 0.2 becomes "3_&_7" at 0.8.
    return {fmt::format("{}_&_{}", std::min(from, to), std::max(from, to)), from < to ? percent : 1 - percent};
}

bool RouteMap::hasRoute(const std::string& fromTag, const std::string& toTag) const {
    return routes_.contains(getRouteCode(fromTag, toTag).code);
}

Vec2 RouteMap::bez(const std::string& code, double t) const {
    const auto found = routes_.find(code);
    if (found == routes_.end()) fail("the route map has no route {}", code);
    const int degree = static_cast<int>(found->second.size()) - 1;
    Vec2 point;
    double binomial = 1;
    for (int i = 0; i <= degree; ++i) {
        point += found->second[i] * (binomial * std::pow(t, i) * std::pow(1 - t, degree - i));
        // Steps to the next binomial coefficient without factorials; four control points give 1,
        // 3, 3, 1.
        binomial = binomial * (degree - i) / (i + 1);
    }
    return point;
}

Vec2 RouteMap::route(const std::string& fromTag, const std::string& toTag, double percent) const {
    const RouteCode way = getRouteCode(fromTag, toTag, percent);
    return flipped(bez(way.code, way.percent));
}

const RouteMap::Measure& RouteMap::measure(const std::string& code) const {
    if (const auto known = measures_.find(code); known != measures_.end()) return known->second;

    // Curve parameters are not spaced evenly along the curve, so the length is summed over 100
    // short chords and then inverted: `parameters[n]` is the parameter at which n percent of the
    // length is reached.
    std::vector<double> lengthAt{0};
    for (int i = 1; i <= kSamples; ++i) {
        lengthAt.push_back(lengthAt.back() +
                           (bez(code, 1.0 * i / kSamples) - bez(code, (i - 1.0) / kSamples)).length());
    }

    Measure result{std::vector<double>(kSamples + 1), lengthAt.back()};
    for (int i = 1; i <= kSamples && result.length > 0; ++i) {
        // If step 30 runs from 24.6 to 25.8 percent of the length, it fills entry 25 with (29 +
        // 0.4 / 1.2) / 100, about 0.293. A step that reaches no new whole percent fills nothing,
        // so the division never meets equal ends.
        const double from = kSamples * (lengthAt[i - 1] / result.length);
        const double to = kSamples * (lengthAt[i] / result.length);
        for (int entry = static_cast<int>(from) + 1; entry <= static_cast<int>(to); ++entry) {
            result.parameters[entry] = (i - 1 + (entry - from) / (to - from)) / kSamples;
        }
    }
    return measures_[code] = std::move(result);
}

Vec2 RouteMap::samplingRoute(const std::string& fromTag, const std::string& toTag, double percent) const {
    const RouteCode way = getRouteCode(fromTag, toTag, percent);
    const auto& parameters = measure(way.code).parameters;
    // Moves evenly by distance, where `route` takes the percentage as the curve parameter. At
    // 0.254 the place is 25.4, four tenths of the way from entry 25 to 26; at 1 the `min` keeps
    // the second index inside the table.
    const double place = kSamples * way.percent;
    const int entry = static_cast<int>(place);
    const Vec2 point =
        bez(way.code, std::lerp(parameters[entry], parameters[std::min(kSamples, entry + 1)], place - entry));
    return {point.x, -point.y};
}

double RouteMap::samplingRouteLength(const std::string& fromTag, const std::string& toTag) const {
    return measure(getRouteCode(fromTag, toTag).code).length;
}

// ---- Regions

const RouteMap::Region* RouteMap::inPolygons(Vec2 point) const {
    const auto around = inPolygonsAll(point);
    return around.empty() ? nullptr : around.front();
}

std::vector<const RouteMap::Region*> RouteMap::inPolygonsAll(Vec2 point, const Region* exceptPolygon,
                                                             const Callback<bool(const Region&)>& checkFunc) const {
    std::vector<const Region*> around;
    const auto block = regionsInBlock_.find({blockOf(point.x), blockOf(point.y)});
    if (block == regionsInBlock_.end()) return around;
    // Indices were added in file order, so the result keeps that order and `inPolygons` returns
    // the earliest match. The pointers lead into `regions_` and do not outlast another `read`.
    for (const std::size_t index : block->second) {
        const Region& region = regions_[index];
        if (&region != exceptPolygon && (!checkFunc || checkFunc(region)) && insidePolygon(point, region))
            around.push_back(&region);
    }
    return around;
}

bool RouteMap::insidePolygon(Vec2 point, const Region& polygon) {
    if (polygon.nodes.empty()) return false;
    bool inside = false;
    // Counts the edges crossed to the right of the point, where an odd number means inside.
    // Starting from the last node includes the closing edge.
    for (Vec2 previous = polygon.nodes.back(); const Vec2 vertex : polygon.nodes) {
        // Using the same comparison for both ends counts a shared vertex once, and it skips level
        // edges, which would divide by zero below. In a square from (0, 0) to (10, 10), the point
        // (4, 5) crosses only the edge at x = 10, so it is inside.
        const bool spansPoint = (point.y <= vertex.y) != (point.y <= previous.y);
        if (spansPoint &&
            point.x <= (previous.x - vertex.x) * (point.y - vertex.y) / (previous.y - vertex.y) + vertex.x) {
            inside = !inside;
        }
        previous = vertex;
    }
    return inside;
}

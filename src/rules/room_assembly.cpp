/*
 * Builds one map out of a tree of rooms. The tree is walked depth first: each room is read, set
 * beside its parent so that their plugs meet, and its events, links and tile indexes are
 * collected. Once all rooms are placed, a second walk from the entry room sets depths and
 * entrances, and the bounding box gives the shift that brings everything into map coordinates. The
 * rooms are then painted into the grid one after another, and the gaps may be filled with cells of
 * a sampling map. Rooms, links and palettes pile up in one object, which serves a single assembly.
 */
#include "rules/room_assembly.h"

#include "base/error.h"
#include "base/json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>

// Rooms are numbered from 1 but stored from 0, so 0, the mark of a tile between rooms, fails the
// checked access.
const RoomCell& RoomPlan::room(int index) const {
    return checkedAt(map, index - 1);
}

std::optional<int> RoomPlan::roomAt(int x, int y) const {
    if (x < 0 || x >= shape.tileW || y < 0 || y >= shape.tileH) return std::nullopt;
    const int index = tile[shape.indexOf(x, y)];
    return index == 0 ? std::nullopt : std::optional(index);
}

namespace RoomAssembly {
namespace {

// Clockwise, and the values matter: they are the keys of a node's "children", the order of the
// digits in `RoomCell::link` and what `opposite` calculates with.
enum Edge { kTop, kRight, kBottom, kLeft, kEdgeCount };
constexpr TilePos kGridSteps[kEdgeCount] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
// Limits the whole box, margin included: 2000 by 2000 tiles just fit.
constexpr std::int64_t kMostCells = 4'000'000;

using Plugs = std::array<MapEventData*, kEdgeCount>;
using Layers = std::array<int, engine::kTileStackCount>;

// Two steps around the four edges: right (1) gives left (3), and left gives 5 % 4 = 1.
int opposite(int edge) {
    return (edge + 2) % kEdgeCount;
}

TilePos operator+(TilePos a, TilePos b) {
    return {a.x + b.x, a.y + b.y};
}

// All three coordinate pairs move by the same amount, so their distances from one another stay as
// they were.
void shift(MapEventData& event, TilePos by) {
    event.x += by.x;
    event.y += by.y;
    event.ox += by.x;
    event.oy += by.y;
    event.xOffset += by.x;
    event.yOffset += by.y;
}

MapEventLink shifted(const MapEventLink& link, TilePos by) {
    return {{link.nodes[0] + by, link.nodes[1] + by}};
}

BorderLine shifted(const BorderLine& line, TilePos by) {
    return {.from = line.from + by, .to = line.to + by, .horizontal = line.horizontal};
}

// A plug must be one tile thick at its edge. The order of the tests settles the corners: a 1 by 1
// plug at the top right counts as top, at the bottom left as left, at the bottom right as bottom.
std::optional<Edge> edgeOf(const MapEventData& plug, const engine::GridShape& shape) {
    if (plug.y == 0 && plug.h == 1) return kTop;
    if (plug.x == 0 && plug.w == 1) return kLeft;
    if (plug.y == shape.tileH - 1 && plug.h == 1) return kBottom;
    if (plug.x == shape.tileW - 1 && plug.w == 1) return kRight;
    return std::nullopt;
}

/// The first plug of each edge.
Plugs getPlugMapFromMap(MapFile& room) {
    // The pointers lead into `room.eventData`, so they hold only as long as that vector is neither
    // resized nor moved.
    Plugs plugs{};
    for (MapEventData& event : room.eventData) {
        if (event.tag != "plug") continue;
        if (const auto edge = edgeOf(event, room.mapData.shape); edge && !plugs[*edge]) plugs[*edge] = &event;
    }
    return plugs;
}

/// The far ends of the links that start on a plug, in the file's order.
std::vector<TilePos> linkedNodes(const MapFile& room, const MapEventData& plug) {
    std::vector<TilePos> nodes;
    // Links and plug are compared in the room's own coordinates, so the plug must come from the
    // file, not from the shifted copies.
    const TilePos at{plug.x, plug.y};
    for (const MapEventLink& link : room.eventLinkData) {
        if (link.nodes[0] == at) nodes.push_back(link.nodes[1]);
        if (link.nodes[1] == at) nodes.push_back(link.nodes[0]);
    }
    return nodes;
}

// The last matching event decides: a room that lists "enter" and then "go_map" is an "exit".
std::string roomType(const MapFile& room) {
    std::string type;
    for (const MapEventData& event : room.eventData) {
        if (event.tag == "enter") type = "enter";
        if (event.tag == "exit" || event.tag == "go_next" || event.tag == "go_map") type = "exit";
    }
    return type;
}

/// Where a child lies relative to its parent when their plugs meet.
TilePos childOffset(int side, const engine::GridShape& parent, const TileRect& parentPlug,
                    const engine::GridShape& child, const TileRect& childPlug) {
    // Along the shared edge the plugs are lined up; across it the rooms touch without overlapping.
    // With a parent 20 tiles wide, its right plug at y = 6 and the child's plug at y = 2, the
    // child lies at (20, 4), so its plug row 2 falls on the parent's row 6.
    switch (side) {
    case kTop: return {parentPlug.x - childPlug.x, -child.tileH};
    case kRight: return {parent.tileW, parentPlug.y - childPlug.y};
    case kBottom: return {parentPlug.x - childPlug.x, parent.tileH};
    default: return {-child.tileW, parentPlug.y - childPlug.y};
    }
}

/// The palettes of several maps as one, in which equal records share an index.
class MergedPalette {
public:
    /// The merged index for each of the map's own, with 0 for 0.
    std::vector<int> add(const std::vector<Value>& palette) {
        // Index 0 stands for no record, so it maps to itself and real records count from 1.
        std::vector<int> mapping{0};
        for (const Value& record : palette) {
            // Records are equal when their JSON text is. After a palette A, B the next palette B,
            // C gives {0, 2, 3}: B keeps its index and C is appended.
            const auto [entry, isNew] = indexes_.try_emplace(Json::encode(record), std::ssize(records_) + 1);
            if (isNew) records_.push_back(record);
            mapping.push_back(entry->second);
        }
        return mapping;
    }

    const std::vector<Value>& records() const { return records_; }

private:
    std::vector<Value> records_;
    std::map<std::string, int> indexes_;
};

/// One assembly. Rooms are first placed in a frame whose origin is the first room's, then moved onto the map.
class Assembly {
public:
    explicit Assembly(const Sources& sources) : sources_(sources) {}

    AssembledMap combineMapTree(const Value& info, const Value& summary, ViewSize view) {
        addMap(info, {});
        return mergeMap(summary, view);
    }

private:
    // Tells who adjoins whom by position in `rooms_`, counted from 0, unlike `RoomCell::index`.
    // Each join is entered on both sides, which lets the depth walk start at any room.
    struct Neighbour {
        int room;
        const MapEventData* plug; ///< Ours, which leads to it.
    };

    // `file` and the plugs point into `files_` and stay in the file's coordinates, while `events`
    // are copies already moved into the frame. `layers` holds merged palette indexes.
    struct PlacedRoom {
        const MapFile* file;
        RoomCell cell;
        std::vector<MapEventData> events;
        std::vector<Layers> layers;
        std::vector<Neighbour> neighbours;

        TilePos offset() const { return {cell.xOffset, cell.yOffset}; }
        const engine::GridShape& shape() const { return file->mapData.shape; }
    };

    /// How a room hangs on its parent.
    struct Join {
        TilePos offset;
        TilePos gridPos;
        std::optional<int> parent;
        // The new room's own plug, in its file's coordinates; null for the first room.
        const MapEventData* plug = nullptr;
        // The first tile linked to the parent's plug, in the frame. Absent if no link starts
        // there.
        std::optional<TilePos> parentPlugLink;
    };

    // A file used by several rooms is read once. References to it survive later insertions because
    // a `std::map` doesn't move its elements. The right side of the assignment runs first, so a
    // failed read leaves no empty entry behind.
    MapFile& readRoom(const Value& node) {
        const std::string name = node["name"].text();
        const auto known = files_.find(name);
        return known != files_.end() ? known->second : files_[name] = sources_.readMap(name);
    }

    // Places a room and then, side by side, the whole subtree of each child. `makeCell` must run
    // before the room is appended, since it takes its number from the size of `rooms_`.
    void addMap(const Value& info, const Join& join) {
        const int number = static_cast<int>(rooms_.size());
        MapFile& file = readRoom(info);
        const Plugs plugs = getPlugMapFromMap(file);
        rooms_.push_back({.file = &file,
                          .cell = makeCell(file, plugs, join),
                          .events = copyEvents(file, info, join.offset),
                          .layers = mergeLayers(file.mapData),
                          .neighbours = {}});
        if (join.parent) rooms_.back().neighbours.push_back({*join.parent, join.plug});
        // If several rooms have an "enter" event, the one placed last becomes the entry.
        if (std::ranges::count(file.eventData, "enter", &MapEventData::tag) > 0) enterRoom_ = number;
        addLinks(file, join);
        for (int side = 0; side < kEdgeCount; ++side) {
            const Value& child = info["children"][std::to_string(side)];
            if (child.isNull()) continue;
            if (plugs[side]) {
                addChild(number, side, *plugs[side], child);
            } else {
                // Without a plug on this side the child is dropped together with its whole
                // subtree, and the warning names the parent.
                warnUnjoined(info);
            }
        }
    }

    // Joins a child to a placed parent. A child without a plug on the facing edge is dropped with
    // its subtree before anything is recorded, and here the warning names the child.
    void addChild(int parent, int side, MapEventData& parentPlug, const Value& info) {
        MapFile& child = readRoom(info);
        MapEventData* childPlug = getPlugMapFromMap(child)[opposite(side)];
        if (!childPlug) return warnUnjoined(info);

        // This reference is good only until `addMap` below, which can reallocate `rooms_`.
        PlacedRoom& room = rooms_[parent];
        Join join{.offset =
                      room.offset() + childOffset(side, room.shape(), parentPlug, child.mapData.shape, *childPlug),
                  .gridPos = TilePos{room.cell.x, room.cell.y} + kGridSteps[side],
                  .parent = parent,
                  .plug = childPlug,
                  .parentPlugLink = {}};
        // Only the first linked tile is taken; `addLinks` connects the child's side to it.
        if (const auto nodes = linkedNodes(*room.file, parentPlug); !nodes.empty()) {
            join.parentPlugLink = nodes.front() + room.offset();
        }
        // The size of `rooms_` is the position that the child is about to get, so this has to come
        // before `addMap`.
        room.neighbours.push_back({static_cast<int>(rooms_.size()), &parentPlug});
        // Each plug gets the side opposite its own edge, so rooms that share a file agree on the
        // value. The child's plug has to be marked before `addMap` copies its events.
        parentPlug.direction = opposite(side);
        childPlug->direction = side;
        addMap(info, join);
    }

    void warnUnjoined(const Value& node) const {
        sources_.warn("rantile childPlugMap no child " + node["name"].text());
    }

    RoomCell makeCell(const MapFile& file, const Plugs& plugs, const Join& join) {
        RoomCell cell;
        cell.index = static_cast<int>(rooms_.size()) + 1;
        cell.x = join.gridPos.x;
        cell.y = join.gridPos.y;
        // Plugs on the top and bottom only give "1010", whether or not a room is joined there.
        for (const MapEventData* plug : plugs) cell.link += plug ? '1' : '0';
        cell.type = roomType(file);
        cell.xOffset = join.offset.x;
        cell.yOffset = join.offset.y;
        if (join.parent) {
            // Where the tree folds back, a later room has taken the parent's place in the grid.
            const RoomCell& parent = rooms_[*join.parent].cell;
            // The lookup finds an entry because each placed room has written its grid position.
            // `neighbours` keeps the true parent, so depths don't suffer when the grid names
            // another room.
            cell.parent = grid_.at({parent.x, parent.y});
            rooms_[*cell.parent - 1].cell.children.push_back(cell.index);
        }
        grid_[join.gridPos] = cell.index;
        return cell;
    }

    // Works on a copy, so that one file can serve several rooms at different offsets. A node's
    // `abyssEventID` goes to all events of its room.
    static std::vector<MapEventData> copyEvents(const MapFile& file, const Value& info, TilePos offset) {
        std::vector<MapEventData> events = file.eventData;
        for (MapEventData& event : events) {
            shift(event, offset);
            if (info.has("abyssEventID")) event.abyssEventID = info["abyssEventID"].integer();
        }
        return events;
    }

    /// The room's own links, and those that run through the plug by which it is joined.
    void addLinks(const MapFile& file, const Join& join) {
        for (const MapEventLink& link : file.eventLinkData) addLink(shifted(link, join.offset));
        // Absent for the first room too, which is why `join.plug` can be dereferenced below.
        if (!join.parentPlugLink) return;
        // Bridges the two plugs: if the child's plug is linked to tile A and the parent's to tile
        // B, A is linked straight to B.
        for (const TilePos node : linkedNodes(file, *join.plug)) addLink({{node + join.offset, *join.parentPlugLink}});
    }

    void addLink(const MapEventLink& link) {
        // Keeps the first of equal links, so the order of discovery is preserved.
        if (std::ranges::find(links_, link) == links_.end()) links_.push_back(link);
    }

    /// The map's cells, with indexes into the merged palettes.
    std::vector<Layers> mergeLayers(const MapData& data) {
        const std::vector<int> grounds = grounds_.add(data.tileMap);
        const std::vector<int> objects = objects_.add(data.objMap);
        std::vector<Layers> cells(data.shape.cellCount());
        for (int stack = 0; stack < engine::kTileStackCount; ++stack) {
            // The ground stack indexes `tileMap`, all other stacks index `objMap`; the two
            // palettes are numbered separately.
            const auto& mapping = stack == engine::kGroundStack ? grounds : objects;
            for (size_t cell = 0; cell < cells.size(); ++cell) {
                // Both accesses are checked, so a stack that is too short or an index beyond its
                // palette fails instead of painting a wrong tile.
                cells[cell][stack] = checkedAt(mapping, checkedAt(data.stacks[stack], cell));
            }
        }
        return cells;
    }

    /// Gives every room its depth and entrance. The rooms form a tree, so one walk out from the entry finds them all.
    void getEventDepth(int room, std::optional<int> cameFrom, int depth) {
        rooms_[room].cell.depth = depth;
        for (const Neighbour& neighbour : rooms_[room].neighbours) {
            // The entry room has no `cameFrom`, and an empty optional equals no number, so it
            // walks to all its neighbours and gets no entrance.
            if (neighbour.room == cameFrom) {
                // Copied after all rooms are joined, so the plug already carries its direction.
                rooms_[room].cell.entrance = *neighbour.plug;
            } else {
                getEventDepth(neighbour.room, room, depth + 1);
            }
        }
    }

    /// The rooms' bounding box in the frame, with the margin.
    TileRect bounds(ViewSize view) const {
        TilePos least{INT_MAX, INT_MAX};
        TilePos most{INT_MIN, INT_MIN};
        for (const PlacedRoom& room : rooms_) {
            const TilePos end = room.offset() + TilePos{room.shape().tileW, room.shape().tileH};
            least = {std::min(least.x, room.cell.xOffset), std::min(least.y, room.cell.yOffset)};
            most = {std::max(most.x, end.x), std::max(most.y, end.y)};
        }
        // The first room's tile size counts for the whole map.
        const int margin = marginFor(view, rooms_.front().shape().ptPerTile);
        // Rooms from x = -20 to 40 with a margin of 10 give x = -30 and a width of 60 + 20 = 80.
        const TileRect box{least.x - margin, least.y - margin, most.x - least.x + 2 * margin,
                           most.y - least.y + 2 * margin};
        // Multiplied in 64 bits, since 50,000 by 50,000 would overflow an `int`. The check comes
        // before the grid is allocated.
        if (std::int64_t{box.w} * box.h > kMostCells) fail("the rooms spread over {} by {} tiles", box.w, box.h);
        return box;
    }

    AssembledMap mergeMap(const Value& summary, ViewSize view) {
        if (!enterRoom_) fail("no room has an \"enter\" event");
        getEventDepth(*enterRoom_, std::nullopt, 0);
        const TileRect box = bounds(view);
        // Moves the corner of the box to (0, 0): with a box at x = -30, a room at -20 ends up at
        // 10.
        const TilePos toMap{-box.x, -box.y};

        AssembledMap result;
        MapFile& file = result.file;
        file.setup = MapSetup::fromJson(summary["setup"]);
        file.mapData = emptyGrid(box);
        file.mapData.name = file.setup.name;
        file.maxDepth = 0;
        result.rooms.shape = file.mapData.shape;
        result.rooms.tile.resize(file.mapData.shape.cellCount());
        for (PlacedRoom& room : rooms_) {
            // From here on the room's offset is in map coordinates, and painting, entrances and
            // borders rely on that. Its events and the links are still in the frame and need
            // `toMap`.
            room.cell.xOffset += toMap.x;
            room.cell.yOffset += toMap.y;
            paintRoom(room, result);
            addEvents(room, toMap, file);
            for (const BorderLine& line : room.file->mapData.border) {
                file.mapData.border.push_back(shifted(line, room.offset()));
            }
            result.rooms.map.push_back(room.cell);
        }
        for (const MapEventLink& link : links_) file.eventLinkData.push_back(shifted(link, toMap));
        if (const std::string sampling = summary["sampling"].text(); !sampling.empty()) fillGaps(sampling, result);
        // The palettes are stored last because `fillGaps` can still add records to them.
        file.mapData.tileMap = grounds_.records();
        file.mapData.objMap = objects_.records();
        return result;
    }

    MapData emptyGrid(const TileRect& box) const {
        const MapData& root = rooms_.front().file->mapData;
        MapData data;
        data.texture = root.texture;
        data.bgs = root.bgs;
        data.tileType = root.tileType;
        data.shape = root.shape;
        data.shape.tileW = data.shape.solidW = box.w;
        data.shape.tileH = data.shape.solidH = box.h;
        // New cells are 0, which is empty in both palettes.
        for (auto& stack : data.stacks) stack.resize(data.shape.cellCount());
        return data;
    }

    // Writes every stack, zeros included, so nothing of an earlier content shows through.
    static void paintCell(MapData& data, int cell, const Layers& layers) {
        for (size_t stack = 0; stack < layers.size(); ++stack) data.stacks[stack][cell] = layers[stack];
    }

    // Where rooms overlap, the later one takes the tiles and their room number; the events of both
    // remain.
    static void paintRoom(const PlacedRoom& room, AssembledMap& result) {
        for (int x = 0; x < room.shape().tileW; ++x) {
            for (int y = 0; y < room.shape().tileH; ++y) {
                const int cell = result.rooms.shape.indexOf(x + room.cell.xOffset, y + room.cell.yOffset);
                paintCell(result.file.mapData, cell, room.layers[room.shape().indexOf(x, y)]);
                result.rooms.tile[cell] = room.cell.index;
            }
        }
    }

    static void addEvents(const PlacedRoom& room, TilePos toMap, MapFile& file) {
        for (MapEventData event : room.events) {
            shift(event, toMap);
            event.depth = room.cell.depth;
            // The entry room has no entrance, so its events keep the `enterEvent` they were read
            // with.
            if (const auto& plug = room.cell.entrance) {
                event.enterEvent = {plug->x + room.cell.xOffset, plug->y + room.cell.yOffset, plug->w, plug->h};
            }
            file.maxDepth = std::max(file.maxDepth, room.cell.depth);
            file.eventData.push_back(std::move(event));
        }
    }

    // Each free cell takes all layers of one sampled cell, so ground and objects stay matched. The
    // room number stays 0, and `roomAt` still finds no room there.
    void fillGaps(const std::string& sampling, AssembledMap& result) {
        const std::vector<Layers> samples = mergeLayers(sources_.readMap(sampling).mapData);
        for (int cell = 0; cell < result.rooms.shape.cellCount(); ++cell) {
            if (result.rooms.tile[cell] != 0) continue;
            const int pick = sources_.pickSample(static_cast<int>(samples.size()));
            paintCell(result.file.mapData, cell, checkedAt(samples, pick));
        }
    }

    const Sources& sources_;
    std::map<std::string, MapFile> files_;
    std::vector<PlacedRoom> rooms_;
    // The number of the latest room at each grid position.
    std::map<TilePos, int> grid_;
    std::optional<int> enterRoom_;
    std::vector<MapEventLink> links_;
    MergedPalette grounds_;
    MergedPalette objects_;
};

}

AssembledMap combine(const Value& info, const Value& summary, ViewSize view, const Sources& sources) {
    return Assembly(sources).combineMapTree(info, summary, view);
}

int marginFor(ViewSize view, double ptPerTile) {
    // Equals width * height / diagonal, the distance from a corner of the view to its diagonal. A
    // view of 800 by 600 gives 480 points, and at 50 points per tile 9.6 is rounded up to 10
    // tiles.
    const double reach = std::cos(std::numbers::pi / 2 - std::atan2(view.width, view.height)) * view.height;
    return static_cast<int>(std::ceil(reach / ptPerTile));
}

}

/*
 * Turns the blocks of the ".map" files into JSON for maps, room sets and fixed layouts. Builder
 * gathers the blocks first, merges extensions and fills in copies, and build() then goes through
 * them in order and writes what their kinds call for. A plan is a grid of letters that is walked
 * from its first room into a tree of nodes, and this walk is also what causes the files of rooms
 * to be written. The sources are changed only before the writing starts.
 */
#include "tools/pack/maps/maps.h"

#include "base/json.h"
#include "base/zlib.h"
#include "tools/pack/maps/map_source.h"
#include "tools/pack/maps/tilesets.h"
#include "tools/pack/pack.h"

#include <algorithm>
#include <set>

namespace pack::maps {
namespace {

/// The room of a plan that is placed first.
constexpr char kRootKey = 'E';

struct Side {
    int dx;
    int dy;
    char join;
};
// The order matters: a side's index is its position in the `joins` text that compileMap reads and
// its key among a node's children, and the opposite side must be two further on.
constexpr Side kSides[] = {{0, -1, '|'}, {1, 0, '-'}, {0, 1, '|'}, {-1, 0, '-'}};

std::string packed(const Value& json) {
    return Zlib::compress(Json::encode(json), Zlib::Framing::Wrapped);
}

class Builder {
public:
    explicit Builder(Pack& pack) : pack_(pack), tilesets_(pack) {}

    void build() {
        readSources();
        for (const MapSource& source : sources_) {
            if (source.kind == "map") {
                writeMap(source.name, compileMap(source, tilesets_), source.place);
            } else if (source.kind == "rooms") {
                writeRoomSet(source);
            } else if (source.kind == "fixed") {
                writeFixed(source);
            } else if (source.kind == "floor") {
                // A floor is written along with its room set, so this lookup serves only to fail
                // when there is no such set.
                find(source.name, {"rooms"}, source.place);
            } else if (source.kind != "room" && source.kind != "extend") {
                // Rooms and extensions write nothing here: a room is written once a plan uses it,
                // and an extension is already part of its target.
                failAt(source.place, "unknown declaration \"{}\"", source.kind);
            }
        }
    }

private:
    /// A plan's grid being walked from its first room.
    struct Walk {
        const MapSource& plan;
        std::map<char, std::string> keys;
        std::set<std::pair<int, int>> visited;
    };

    void readSources() {
        for (const SourceFile& file : pack_.sources("**.map")) {
            for (const Block& block : file.blocks()) sources_.push_back(MapSource::read(pack_, block));
        }
        for (const MapSource& source : sources_) {
            // find returns the first match, so a room that gets back another block shares its name
            // with an earlier room or map.
            if (source.kind == "room" && &find(source.name, {"room", "map"}, source.place) != &source) {
                failAt(source.place, "\"{}\" is declared twice", source.name);
            }
            if (source.kind != "extend") continue;
            MapSource& target = find(source.name, {"map", "room"}, source.place);
            target.statements.insert(target.statements.end(), source.statements.begin(), source.statements.end());
            target.settings += source.settings;
        }
        // Copies wait for the loop above, because copyBase takes the statements and settings of
        // the base as they stand at that moment.
        for (MapSource& source : sources_) {
            if (source.kind == "map" && !source.option("like").empty()) copyBase(source);
        }
    }

    /// "map camp_festival like=camp": the grid, title, options, settings and events of that map, extensions included,
    /// under what the map itself says.
    void copyBase(MapSource& copy) {
        const MapSource& base = find(copy.option("like"), {"map"}, copy.place);
        // Refusing a base that is itself a copy makes the order in which copies are filled
        // irrelevant, and also stops a map that names itself.
        if (!base.option("like").empty()) failAt(copy.place, "{} is itself a copy", base.name);
        if (copy.grid.empty()) copy.grid = base.grid;
        if (copy.title.empty()) copy.title = base.title;
        // try_emplace leaves a key that the copy already has, so the copy's own value wins.
        for (const auto& [key, value] : base.options) copy.options.try_emplace(key, value);
        copy.settings = base.settings + copy.settings;
        copy.statements.insert(copy.statements.begin(), base.statements.begin(), base.statements.end());
    }

    // The reference points into `sources_`, so it stays valid only while that vector doesn't grow,
    // which holds once the files are read. The error names just the first of `kinds`.
    MapSource& find(const std::string& name, std::initializer_list<std::string_view> kinds, const Place& place) {
        for (MapSource& source : sources_) {
            if (source.name == name && std::ranges::count(kinds, source.kind) > 0) return source;
        }
        failAt(place, "no {} \"{}\"", *kinds.begin(), name);
    }

    void writeMap(const std::string& name, const Value& map, const Place& place) {
        pack_.write("res/map/" + name + "/data.json", packed(map), place);
    }

    Value summaryOf(const MapSource& source) {
        const std::string sampling = source.option("sampling");
        if (!sampling.empty()) find(sampling, {"map"}, source.place);
        return Value::object({{"sampling", sampling}, {"setup", source.setup()}});
    }

    void writeRoomSet(const MapSource& set) {
        Value layouts = Value::array();
        for (const MapSource& floor : sources_) {
            if (floor.kind != "floor" || floor.name != set.name) continue;
            // The set's keys are the starting point and the floor's are laid over them: if both
            // give "h", the floor's room is used.
            Walk walk{floor, keysOf(floor, keysOf(set)), {}};
            layouts.push(Value::object({{"root", rootOf(walk)}}));
        }
        if (layouts.size() == 0) failAt(set.place, "{} has no floor", set.name);
        Value summary = summaryOf(set);
        summary.set("amount", layouts.size());
        pack_.write("res/rantile/" + set.name + "/summary.json", Json::encode(summary), set.place);
        pack_.write("res/rantile/" + set.name + "/maps.json", packed(layouts), set.place);
    }

    void writeFixed(const MapSource& plan) {
        Walk walk{plan, keysOf(plan), {}};
        Value layout = summaryOf(plan);
        layout.set("root", rootOf(walk));
        // The count is only known after rootOf, whose walk fills `visited`.
        layout.set("count", walk.visited.size());
        pack_.write("res/fixtile/" + plan.name + ".json", Json::encode(layout), plan.place);
    }

    /// Lines such as "key h=crypt_hall b=crypt_lair:3001".
    static std::map<char, std::string> keysOf(const MapSource& source, std::map<char, std::string> keys = {}) {
        for (const Line& line : source.statements) {
            const auto all = words(line.text);
            if (all[0] != "key") failAt(line.place, "expected \"key\"");
            for (size_t i = 1; i < all.size(); ++i) {
                const Option option = parseOption(all[i]);
                if (option.name.size() != 1 || option.value.empty()) failAt(line.place, "expected letter=room");
                keys[option.name[0]] = option.value;
            }
        }
        return keys;
    }

    Value rootOf(Walk& walk) {
        Value root;
        size_t rooms = 0;
        for (int y = 0; y < std::ssize(walk.plan.grid); ++y) {
            for (int x = 0; x < std::ssize(walk.plan.grid[y]); ++x) {
                if (std::isalpha(static_cast<unsigned char>(walk.plan.at(x, y)))) ++rooms;
                // Only the first such letter in reading order starts a walk; a later one is an
                // ordinary room that must be reached through joins.
                if (walk.plan.at(x, y) == kRootKey && root.isNull()) root = roomNode(walk, x, y, std::nullopt);
            }
        }
        // Comparing the letters in the grid with the cells visited catches rooms that are cut off,
        // and also a plan without a first room, where nothing was visited.
        if (rooms == 0 || walk.visited.size() != rooms)
            failAt(walk.plan.place, "not all rooms are joined to {}", kRootKey);
        return root;
    }

    // Rooms lie two cells apart with the join between them. In a row "E-h", the room at 0,0 sees
    // "-" on side 1 and goes on to 2,0 with parent side 3; their joins are "0100" and "0001".
    Value roomNode(Walk& walk, int x, int y, std::optional<int> parentSide) {
        const Place& place = walk.plan.place;
        if (!walk.visited.emplace(x, y).second) failAt(place, "the rooms form a ring at {},{}", x, y);
        const auto key = walk.keys.find(walk.plan.at(x, y));
        if (key == walk.keys.end()) failAt(place, "no key for \"{}\" at {},{}", walk.plan.at(x, y), x, y);

        Value node = Value::object();
        std::string joins;
        for (int side = 0; side < std::ssize(kSides); ++side) {
            const auto [dx, dy, join] = kSides[side];
            const bool joined = walk.plan.at(x + dx, y + dy) == join;
            // The side towards the parent is recorded before it is skipped below, or the doorway
            // that leads back would be shut.
            joins += joined ? '1' : '0';
            if (!joined || side == parentSide) continue;
            // A join that leads to a blank or off the grid fails in this call, as no key is found
            // there.
            node.edit("children").set(std::to_string(side), roomNode(walk, x + 2 * dx, y + 2 * dy, (side + 2) % 4));
        }
        const auto room = split(key->second, ":");
        node.set("name", roomFile(find(room[0], {"room", "map"}, place), joins));
        if (room.size() > 1) node.set("abyssEventID", parseInteger(room[1], place));
        return node;
    }

    /// A room has one file for each set of joins that it is used with, in which its other doorways are shut.
    std::string roomFile(const MapSource& room, const std::string& joins) {
        if (room.kind == "map") return room.name;
        const std::string name = room.name + "_" + joins;
        // insert succeeds only the first time a name comes up, so a room used with the same joins
        // in several plans is compiled and written once.
        if (roomFiles_.insert(name).second) writeMap(name, compileMap(room, tilesets_, joins), room.place);
        return name;
    }

    Pack& pack_;
    Tilesets tilesets_;
    std::vector<MapSource> sources_;
    std::set<std::string> roomFiles_;
};

}
}

void pack::buildMaps(Pack& pack) {
    maps::Builder(pack).build();
}

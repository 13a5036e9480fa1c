/*
 * Reads a map from its text block and compiles it into the record of its setup, tiles, events and
 * links. MapSource::read() sorts the lines into grid, title, settings and statements, and leaves
 * the statements unparsed. A Compiler then works on that source for one choice of open doorways,
 * given as `joins`: it pushes the plugs, adds the statements in their order, and finally builds
 * the tile stacks and resolves the links. A place must therefore be named above the events and
 * borders that use it, while a link may point to something further down.
 */
#include "tools/pack/maps/map_source.h"

#include "tools/pack/maps/patterns.h"
#include "tools/pack/maps/tilesets.h"
#include "tools/pack/pack.h"
#include "tools/pack/texts/texts.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <array>

namespace pack::maps {
namespace {

constexpr int kPointsPerTile = 96;
// The position in this list is written to the record as `topType`, so the order must stay: without
// the option a map is a `diamond`, which is 1.
constexpr std::array<std::string_view, 3> kViews = {"square", "diamond", "cut"};
/// A room has a doorway on each of its four sides.
constexpr int kDoorways = 4;
/// In the order of `Scenery::Role`.
constexpr std::array<std::string_view, 4> kStacks = {"tileStack", "tileSpStack", "objStack", "objSpStack"};

using Cell = std::array<std::string, kStacks.size()>;

// In tiles, with x and y at the top left corner. A single tile unless a size is given.
struct Area {
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
};

// `3x2` with the separator `x` gives 3 and 2. More or fewer parts than two are an error.
std::pair<int, int> parsePair(std::string_view text, std::string_view separator, const Place& place) {
    const auto parts = split(text, separator);
    if (parts.size() != 2) failAt(place, "expected two numbers joined by \"{}\", not \"{}\"", separator, text);
    return {parseInteger(parts[0], place), parseInteger(parts[1], place)};
}

std::string settingLine(const Option& option) {
    return option.name + "=" + unquoted(option.value) + "\n";
}

// Good for one compile(), since events, borders and links pile up in it. It keeps references to
// the source and the tilesets and a view of `joins`, so these must outlive it. `joins` needs a
// character for each of the four sides, as addPlugs() reads them all.
class Compiler {
public:
    Compiler(const MapSource& source, const Tilesets& tilesets, std::string_view joins)
        : source_(source), tilesets_(tilesets), tileset_(tilesets.tileset(source.option("tiles"), source.place)),
          joins_(joins), height_(static_cast<int>(source.grid.size())) {
        if (source.grid.empty()) failAt(source.place, "{} has no grid", source.name);
        // The first row gives the width, because read() has made sure that the rows are equally
        // long.
        width_ = static_cast<int>(source.grid.front().size());
    }

    Value compile() {
        // The plugs come first in the list of events. The links have to wait until the statements
        // are done, as each needs an event at its target.
        addPlugs();
        for (const Line& line : source_.statements) addStatement(line);
        return Value::object(
            {{"setup", source_.setup()}, {"mapData", mapData()}, {"eventData", events_}, {"eventLinkData", links()}});
    }

private:
    struct Link {
        Area from;
        std::string to;
        Place place;
    };

    /// The digits 0 to 3 are the doorways to the top, right, bottom and left, and 4 to 7 the lanes that lead to them.
    char characterAt(int x, int y) const {
        const char character = source_.at(x, y);
        // An empty tile and one outside the grid both come out as `_`, as at() gives a space for
        // the latter.
        if (character < '0' || character > '7') return character == ' ' ? '_' : character;
        // With joins of `1010`, a `6` is the lane to side 2, which is open, and becomes the open
        // doorway. A `5` belongs to side 1, which is shut, and becomes the shut lane.
        const int side = (character - '0') % kDoorways;
        if (joins_[side] == '1') return tileset_.openDoorway;
        return character - '0' < kDoorways ? tileset_.shutDoorway : tileset_.shutLane;
    }

    Cell cellAt(int x, int y) const {
        const auto entry = tileset_.legend.find(characterAt(x, y));
        if (entry == tileset_.legend.end()) {
            failAt(source_.place, "\"{}\" at {},{} is not in the legend of {}", characterAt(x, y), x, y, tileset_.name);
        }
        Cell cell;
        // The role of a piece picks its slot. Of two pieces with the same role, the later one in
        // the legend stays.
        for (const std::string& name : entry->second) cell[static_cast<int>(scenery(name).role)] = name;
        auto& [ground, decal, object, ornament] = cell;
        // Without ground there is neither a cliff nor a strewn decal.
        if (ground.empty()) return cell;
        // The ground ends here towards the right or the bottom. The edge of the grid counts too,
        // and the cliff replaces a decal from the legend.
        if (!tileset_.cliff.empty() && (characterAt(x + 1, y) == '_' || characterAt(x, y + 1) == '_')) {
            decal = tileset_.cliff;
        } else if (decal.empty() && object.empty()) {
            decal = strewnDecal(scenery(ground), x, y);
        }
        return cell;
    }

    const Scenery& scenery(const std::string& name) const { return tilesets_.scenery(name, tileset_.place); }

    // Each share is taken off the number until it falls below zero. With shares of 0.1 and 0.05, a
    // number of 0.12 leaves 0.02 and then -0.03, which picks the second decal; 0.5 never gets
    // below zero and picks none. The map's name goes into the seed, so the name must not be empty.
    std::string strewnDecal(const Scenery& ground, int x, int y) const {
        double chance = scatter(x, y, static_cast<int>(source_.name.size()) + source_.name.back());
        for (const auto& [decal, share] : ground.strewn) {
            chance -= share;
            if (chance < 0) return decal;
        }
        return {};
    }

    /// The index of a piece in a palette, counted from 1; it is added if it is new.
    int paletteIndex(std::vector<std::string>& palette, const std::string& name) const {
        // 0 stands for no piece, which is why real pieces count from 1.
        if (name.empty()) return 0;
        if (std::ranges::find(palette, name) == palette.end()) palette.push_back(name);
        return static_cast<int>(std::ranges::find(palette, name) - palette.begin()) + 1;
    }

    // Keeps the order of the palette, so that the number n in a stack means the nth record.
    Value paletteRecords(const std::vector<std::string>& palette) const {
        Value records = Value::array();
        for (const std::string& name : palette) records.push(tilesets_.record(tileset_, name));
        return records;
    }

    Value mapData() const {
        const auto view = std::ranges::find(kViews, source_.option("view", "diamond"));
        if (view == kViews.end()) failAt(source_.place, "\"view\" is one of {}", kViews);
        // Without the option, the solid part is the whole grid.
        const std::string solid = source_.option("solid", fmt::format("{}x{}", width_, height_));
        const auto [solidW, solidH] = parsePair(solid, "x", source_.place);

        std::vector<std::string> grounds;
        std::vector<std::string> objects;
        std::array<std::vector<int>, kStacks.size()> stacks;
        // Goes down one column after the other, so the tile x,y stands at x * height + y in each
        // stack. In a grid 3 wide and 2 high, the tile 2,1 is at position 5.
        for (int x = 0; x < width_; ++x) {
            for (int y = 0; y < height_; ++y) {
                const Cell cell = cellAt(x, y);
                // Grounds have a palette of their own. Decals, objects and ornaments share the
                // other, so their numbers all refer to `objMap`.
                for (size_t i = 0; i < cell.size(); ++i)
                    stacks[i].push_back(paletteIndex(i ? objects : grounds, cell[i]));
            }
        }
        Value data = Value::object({{"name", source_.title},
                                    {"texture", tileset_.name},
                                    {"ptPerTile", kPointsPerTile},
                                    {"topType", view - kViews.begin()},
                                    {"tileW", width_},
                                    {"tileH", height_},
                                    {"solidW", solidW},
                                    {"solidH", solidH},
                                    {"tileMap", paletteRecords(grounds)},
                                    {"objMap", paletteRecords(objects)},
                                    {"border", borders_}});
        for (size_t i = 0; i < stacks.size(); ++i) data.set(kStacks[i], fmt::format("{}", fmt::join(stacks[i], ",")));
        return data;
    }

    /// A plug over the cells of each open doorway that lie on its edge.
    void addPlugs() {
        // In the order of the doorway digits: top, right, bottom, left.
        const Area edges[] = {
            {0, 0, width_, 1}, {width_ - 1, 0, 1, height_}, {0, height_ - 1, width_, 1}, {0, 0, 1, height_}};
        for (int side = 0; side < std::ssize(edges); ++side) {
            std::optional<Area> plug;
            for (int x = edges[side].x; x < edges[side].x + edges[side].w; ++x) {
                for (int y = edges[side].y; y < edges[side].y + edges[side].h; ++y) {
                    // Asks the source and not characterAt(), which has already replaced the
                    // digits. The lanes, 4 to 7, get no plug.
                    if (source_.at(x, y) != '0' + side) continue;
                    // The scan goes upwards in x and y, so the first tile found is the corner and
                    // later ones only widen the plug. A `0` at 4, 5 and 6 of the top row gives the
                    // area 4,0 of 3x1.
                    plug = plug ? Area{plug->x, plug->y, x - plug->x + 1, y - plug->y + 1} : Area{x, y};
                }
            }
            if (joins_[side] != '1') continue;
            if (plug) events_.push(eventRecord("plug", *plug));
            // Only a room has to have a doorway on each side that is joined.
            if (!plug && source_.kind == "room") failAt(source_.place, "{} has no doorway {}", source_.name, side);
        }
    }

    // `ox` and `oy` are where links() looks for an event. The name is the tag until addEvent()
    // sets another.
    static Value eventRecord(const std::string& tag, const Area& area) {
        return Value::object({{"tag", tag},
                              {"x", area.x},
                              {"y", area.y},
                              {"w", area.w},
                              {"h", area.h},
                              {"ox", area.x},
                              {"oy", area.y},
                              {"name", tag},
                              {"info", ""},
                              {"condition", ""},
                              {"param", ""}});
    }

    /// "12,7", "12,7/3x2" or "@place".
    Area parseArea(const std::string& text, const Place& place) const {
        if (text.starts_with('@')) {
            const auto known = places_.find(text.substr(1));
            if (known == places_.end()) failAt(place, "{} has no place {}", source_.name, text);
            // The area was checked against the grid when the place was named.
            return known->second;
        }
        const auto parts = split(text, "/");
        Area area;
        std::tie(area.x, area.y) = parsePair(parts.at(0), ",", place);
        if (parts.size() > 1) std::tie(area.w, area.h) = parsePair(parts[1], "x", place);
        // The far edge may touch the border of the grid: 12,7/3x2 fits a width of 15 but not one
        // of 14.
        if (area.x < 0 || area.y < 0 || area.w < 1 || area.h < 1 || area.x + area.w > width_ ||
            area.y + area.h > height_) {
            failAt(place, "{} lies outside the grid", text);
        }
        return area;
    }

    void addStatement(const Line& line) {
        const auto all = words(line.text);
        if (all.size() < 2) failAt(line.place, "expected an event and where it lies");
        if (all[0] == "place" && all.size() == 3) {
            addPlace(all[1], parseArea(all[2], line.place), line.place);
        } else if (all[0] == "border" && all.size() == 3) {
            addBorder(all[1], parseArea(all[2], line.place), line.place);
        } else {
            addEvent(all, line.place);
        }
    }

    void addPlace(const std::string& name, const Area& area, const Place& place) {
        if (!places_.try_emplace(name, area).second) failAt(place, "the place {} is named twice", name);
        // Looks at the top left tile of the area only. A piece blocks if its `walk` is above 0.
        for (const std::string& piece : cellAt(area.x, area.y)) {
            const bool blocks = !piece.empty() && scenery(piece).record["walk"].number() > 0;
            if (blocks) failAt(place, "the place {} is blocked by {}", name, piece);
        }
    }

    void addBorder(const std::string& side, const Area& area, const Place& place) {
        if (side == "top") {
            // Both ends are included: an area of 12,7/3x1 gives x1 12, x2 14 and y 7.
            borders_.push(Value::object({{"x1", area.x}, {"x2", area.x + area.w - 1}, {"y", area.y}}));
        } else if (side == "left") {
            borders_.push(Value::object({{"y1", area.y}, {"y2", area.y + area.h - 1}, {"x", area.x}}));
        } else {
            failAt(place, "a border closes the \"top\" or the \"left\" of its tiles");
        }
    }

    // Options that begin with a colon and are known here set fields of the event or a link. The
    // others become lines of `info`: `to=cave :name=Gate` gives the info `to=cave` and the name
    // `Gate`.
    void addEvent(const std::vector<std::string>& all, const Place& place) {
        const Area area = parseArea(all[1], place);
        Value event = eventRecord(all[0], area);
        std::string info;
        for (size_t i = 2; i < all.size(); ++i) {
            const Option option = parseOption(all[i]);
            if (option.name == ":link") {
                // The target stays text until links() parses it, as its event may not have been
                // read yet.
                links_.push_back({area, option.value, place});
            } else if (option.name == ":name" || option.name == ":condition" || option.name == ":param") {
                event.set(option.name.substr(1), unquoted(option.value));
            } else {
                info += settingLine(option);
            }
        }
        event.set("info", info);
        events_.push(std::move(event));
    }

    Value links() const {
        const auto node = [](const Area& area) { return Value::object({{"x", area.x}, {"y", area.y}}); };
        Value links = Value::object();
        for (const auto& [from, target, place] : links_) {
            const Area to = parseArea(target, place);
            const bool anchored = std::ranges::any_of(events_.items(), [&](const Value& event) {
                // The target has to be the very corner of an event. A tile inside a larger event
                // does not count, nor does a named place where no event lies.
                return event["ox"].integer() == to.x && event["oy"].integer() == to.y;
            });
            if (!anchored) failAt(place, "no event lies at {}", target);
            // The key joins both corners: a link from 12,7 to 3,4 is called `12_7_3_4`.
            links.set(fmt::format("{}_{}_{}_{}", from.x, from.y, to.x, to.y),
                      Value::object({{"nodes", Value::array({node(from), node(to)})}}));
        }
        return links;
    }

    const MapSource& source_;
    const Tilesets& tilesets_;
    const Tileset& tileset_;
    std::string_view joins_;
    int width_ = 0;
    int height_;
    std::map<std::string, Area> places_;
    Value events_ = Value::array();
    Value borders_ = Value::array();
    std::vector<Link> links_;
};

}

MapSource MapSource::read(Pack& pack, const Block& block) {
    const auto head = words(block.head.text);
    if (head.size() < 2) failAt(block.head.place, "expected a kind and a name");
    MapSource source;
    source.kind = head[0];
    source.name = head[1];
    source.place = block.head.place;
    for (size_t i = 2; i < head.size(); ++i) {
        const Option option = parseOption(head[i]);
        source.options[option.name] = option.value;
    }
    for (const Line& line : block.body) {
        if (line.text.starts_with('|')) {
            if (line.text.size() < 2 || !line.text.ends_with('|')) failAt(line.place, "a row ends with a bar");
            // Only the bars go. Spaces next to them are empty tiles and count towards the length
            // of the row.
            source.grid.push_back(line.text.substr(1, line.text.size() - 2));
            if (source.grid.back().size() != source.grid.front().size()) failAt(line.place, "rows differ in length");
        } else if (line.text.starts_with("title ")) {
            const Phrase title = parsePhrase(trimmed(line.text.substr(line.text.find(' '))));
            source.title = title.source;
            // Hands the title to the pack's texts as well, besides keeping its source for the
            // record.
            pack.texts().addSourceText(title, line.place);
        } else if (line.text.starts_with("set ")) {
            for (const std::string& word : words(line.text.substr(line.text.find(' ')))) {
                const Option option = parseOption(word);
                source.settings += settingLine(option);
                // A name with a single underscore, such as `bg_far`, names a picture, which the
                // pack must then have. One with a second underscore, such as `bg_far_speed`, is an
                // ordinary setting.
                if (matches("bg_*", option.name) && !matches("bg_*_*", option.name)) {
                    pack.require({"res/image/map_bg/" + option.value + ".png"}, line.place);
                }
            }
        } else {
            // Kept in order, since the Compiler parses and checks them later.
            source.statements.push_back(line);
        }
    }
    return source;
}

std::string MapSource::option(const std::string& key, const std::string& fallback) const {
    const auto found = options.find(key);
    // An option that is given but empty stays empty; the fallback is for a missing one.
    return found == options.end() ? fallback : found->second;
}

// Takes positions outside the grid, so the Compiler can ask for the neighbours of a tile at the
// edge.
char MapSource::at(int x, int y) const {
    return y >= 0 && y < std::ssize(grid) && x >= 0 && x < std::ssize(grid[y]) ? grid[y][x] : ' ';
}

Value MapSource::setup() const {
    return Value::object({{"name", title}, {"params", settings}});
}

// Starts a new Compiler for each call and leaves the source as it was, so one source can be
// compiled for several sets of open doorways.
Value compileMap(const MapSource& source, const Tilesets& tilesets, std::string_view joins) {
    return Compiler(source, tilesets, joins).compile();
}

}

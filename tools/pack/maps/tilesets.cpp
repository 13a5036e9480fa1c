/*
 * Reads the declarations in ".tiles" sources into scenery and tile sets, and writes a sprite sheet
 * for each tile set and a picture for each backdrop. A block becomes a Declaration, whose options
 * the reading functions take out one by one; what is left at the end is an error. Sheets wait
 * until all sources are read, so a legend or a "strewn" list may name scenery that is declared
 * later. record() and writeSheet() both get their frame names from frameName(), which is what
 * keeps palette records and sheets in agreement.
 */
#include "tools/pack/maps/tilesets.h"

#include "tools/pack/maps/patterns.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/studio.h"

#include <algorithm>
#include <set>

namespace pack::maps {
namespace {

constexpr int kBlockVariants = 3;
constexpr int kBackdropSide = 512;

/// The options of one declaration. Each is taken once, so that what is left over is misspelt.
class Declaration {
public:
    // Where an option is written twice, the later value stands. The map sorts the names, so
    // finish() reports the alphabetically first leftover.
    Declaration(Pack& pack, const Block& block) : place(block.head.place), pack_(pack) {
        const auto all = words(block.joined());
        if (all.size() < 2) failAt(place, "expected a kind and a name");
        kind = all[0];
        name = all[1];
        for (size_t i = 2; i < all.size(); ++i) {
            const Option option = parseOption(all[i]);
            options_[option.name] = unquoted(option.value);
        }
    }

    // Extracting removes the entry, so a second take of the same option finds nothing and finish()
    // no longer sees it.
    std::optional<std::string> take(const std::string& option) {
        auto entry = options_.extract(option);
        return entry ? std::optional(entry.mapped()) : std::nullopt;
    }

    std::string need(const std::string& option) {
        if (auto value = take(option)) return *value;
        failAt(place, "{} {} needs \"{}\"", kind, name, option);
    }

    /// "pattern,dark,middle,light"
    Surface surface(const std::string& option) {
        const auto parts = split(need(option), ",");
        if (parts.size() != 4 || !isPattern(parts[0])) failAt(place, "\"{}\" is a pattern and three colours", option);
        return {.pattern = parts[0], .colors = {color(parts[1]), color(parts[2]), color(parts[3])}};
    }

    Color color(const std::string& text) const { return pack_.studio().color(text, place); }

    // Call it after the readers have taken their options, or it refuses valid ones.
    void finish() const {
        if (!options_.empty()) failAt(place, "unknown option \"{}\"", options_.begin()->first);
    }

    std::string kind;
    std::string name;
    Place place;

private:
    Pack& pack_;
    std::map<std::string, std::string> options_;
};

/// The options that go into the palette record as they are.
void copyOptions(Declaration& declaration, Value& record) {
    // An option that is not written leaves the record as it was, so a default set earlier
    // survives.
    for (const char* key : {"walk", "order", "lip", "shimmer", "selfLight", "foot", "jitter", "sway", "lightHeight"}) {
        if (const auto value = declaration.take(key)) record.set(key, parseNumber(*value, declaration.place));
    }
    for (const char* key : {"opaque", "fades"}) {
        // Presence alone counts here; a value written with it is not looked at.
        if (declaration.take(key)) record.set(key, true);
    }
    // These name other scenery. They stay scenery names until record() turns them into frame names
    // for one tile set.
    for (const char* key : {"flame", "halo"}) {
        if (const auto value = declaration.take(key)) record.set(key, *value);
    }
    // "0.5,120," and a colour give light 0.5, radius 120 and the colour's red, green and blue; its
    // alpha is dropped.
    if (const auto glow = declaration.take("glow")) {
        const auto parts = split(*glow, ",");
        if (parts.size() != 3) failAt(declaration.place, "\"glow\" is a strength, a radius and a colour");
        const engine::Pixel color = declaration.color(parts[2]).pixel();
        record.set("glow", Value::object({{"light", parseNumber(parts[0], declaration.place)},
                                          {"radius", parseNumber(parts[1], declaration.place)},
                                          {"rgb", Value::array({color.r, color.g, color.b})}}));
    }
}

void readGround(Declaration& declaration, Scenery& ground) {
    const Surface surface = declaration.surface("surface");
    const bool ragged = declaration.take("ragged").has_value();
    ground.role = Scenery::Role::Ground;
    ground.record = Value::object({{"repeat", kRepeat}, {"overlap", ragged ? kRaggedOverlap : 0}});
    // Columns are the outer loop, so the picture for a cell has index column * kRepeat + row. Were
    // kRepeat 4, column 1 and row 2 would be picture 6; whoever picks frames by cell has to count
    // the same way.
    for (int column = 0; column < kRepeat; ++column) {
        for (int row = 0; row < kRepeat; ++row) ground.pictures.push_back(groundPicture(surface, column, row, ragged));
    }
    // The percentage becomes a share: "pebble:5" is kept as 0.05. The decal's name is first looked
    // up when a sheet with this ground is written.
    for (const std::string& item : split(declaration.take("strewn").value_or(""), ",")) {
        const auto parts = split(item, ":");
        if (parts.size() != 2) failAt(declaration.place, "\"strewn\" lists decal:percent");
        ground.strewn.emplace_back(parts[0], parseNumber(parts[1], declaration.place) / 100);
    }
}

void readBlock(Declaration& declaration, Scenery& block) {
    const int height = parseInteger(declaration.need("height"), declaration.place);
    const Surface side = declaration.surface("side");
    // A cliff takes no "top", so one written for it is left over and refused by finish(). Its foot
    // replaces the default from readScenery(): at height 40 it is kHalfDiamond + 40.
    if (declaration.kind == "cliff") {
        block.role = Scenery::Role::Decal;
        block.record.set("under", true);
        block.record.set("foot", kHalfDiamond + height);
        for (int i = 0; i < kBlockVariants; ++i) block.pictures.push_back(cliffPicture(side, height, i));
    } else {
        const Surface top = declaration.surface("top");
        for (int i = 0; i < kBlockVariants; ++i) block.pictures.push_back(blockPicture(top, side, height, i));
    }
}

void readDrawing(Pack& pack, Declaration& declaration, Scenery& drawing) {
    const auto description = declaration.take("picture").value_or("art/" + declaration.name + ".svg");
    // The picture is asked for twice: first for its natural size, then at kDensity times that, cut
    // to whole pixels. The record's scale of 1 / kDensity brings it back to its natural size on
    // the map.
    const Size natural = pack.studio().picture(description, declaration.place).size;
    const Size size{static_cast<int>(natural.width * kDensity), static_cast<int>(natural.height * kDensity)};
    drawing.pictures.push_back(pack.studio().picture(description, declaration.place, size));
    // An "object" keeps the default role.
    if (declaration.kind == "decal") drawing.role = Scenery::Role::Decal;
    if (declaration.kind == "ornament") drawing.role = Scenery::Role::Ornament;
}

Scenery readScenery(Pack& pack, Declaration& declaration) {
    Scenery scenery;
    scenery.place = declaration.place;
    scenery.record = Value::object({{"scale", 1 / kDensity}, {"foot", kHalfDiamond}});
    if (declaration.kind == "ground") {
        readGround(declaration, scenery);
    } else if (declaration.kind == "block" || declaration.kind == "cliff") {
        readBlock(declaration, scenery);
    } else if (declaration.kind == "object" || declaration.kind == "decal" || declaration.kind == "ornament") {
        readDrawing(pack, declaration, scenery);
    } else {
        failAt(declaration.place, "unknown declaration \"{}\"", declaration.kind);
    }
    // This comes last so that a written option, such as "foot", replaces what the readers worked
    // out.
    copyOptions(declaration, scenery.record);
    return scenery;
}

Tileset readTileset(const Block& block, Declaration& declaration) {
    Tileset tileset;
    tileset.name = declaration.name;
    tileset.place = declaration.place;
    tileset.cliff = declaration.take("cliff").value_or("");
    // With two characters the last serves twice: ".x" shuts both doorway and lane with 'x', while
    // ".x-" shuts the doorway with 'x' and the lane with '-'.
    if (const auto doorway = declaration.take("doorway")) {
        if (doorway->size() != 2 && doorway->size() != 3)
            failAt(declaration.place, "\"doorway\" is joined, not joined, and perhaps a lane not joined");
        tileset.openDoorway = doorway->at(0);
        tileset.shutDoorway = doorway->at(1);
        tileset.shutLane = doorway->back();
    }
    // Entered first, with no pieces, so '_' stands for an empty cell and a legend line for it is
    // refused as a repeat.
    tileset.legend['_'] = {};
    for (const Line& line : block.body) {
        const auto names = words(line.text);
        // The size is in bytes, so a character that takes several bytes in UTF-8 is refused.
        if (names[0].size() != 1) failAt(line.place, "a legend line begins with one character");
        if (!tileset.legend.try_emplace(names[0][0], names.begin() + 1, names.end()).second) {
            failAt(line.place, "\"{}\" is in the legend already", names[0]);
        }
    }
    return tileset;
}

// Frames count from 1: index 0 of "grass" in "forest" is "tiles_forest_grass_1".
std::string frameName(const Tileset& tileset, const std::string& scenery, size_t index) {
    return fmt::format("tiles_{}_{}_{}", tileset.name, scenery, index + 1);
}

}

Tilesets::Tilesets(Pack& pack) {
    for (const SourceFile& file : pack.sources("**.tiles")) {
        for (const Block& block : file.blocks()) {
            const bool isTileset = block.head.text.starts_with("tileset ");
            // The body of a tile set is its legend. Its declaration gets the head alone, since
            // legend lines would otherwise be taken for options.
            Declaration declaration(pack, isTileset ? Block{block.head, {}} : block);
            bool isNew = true;
            if (isTileset) {
                isNew = tilesets_.try_emplace(declaration.name, readTileset(block, declaration)).second;
            } else if (declaration.kind == "backdrop") {
                writePicture(pack, "res/image/map_bg/" + declaration.name + ".png",
                             backdropPicture(declaration.surface("surface"), kBackdropSide), declaration.place);
            } else {
                isNew = scenery_.try_emplace(declaration.name, readScenery(pack, declaration)).second;
            }
            // The second declaration is read in full before the clash shows, so an error inside it
            // is reported first. Scenery and tile sets have separate names and may share one.
            if (!isNew) failAt(declaration.place, "\"{}\" is declared twice", declaration.name);
            declaration.finish();
        }
    }
    for (const auto& [name, tileset] : tilesets_) writeSheet(pack, tileset);
}

const Tileset& Tilesets::tileset(const std::string& name, const Place& place) const {
    const auto found = tilesets_.find(name);
    if (found == tilesets_.end()) failAt(place, "no tile set \"{}\"", name);
    return found->second;
}

const Scenery& Tilesets::scenery(const std::string& name, const Place& place) const {
    const auto found = scenery_.find(name);
    if (found == scenery_.end()) failAt(place, "no scenery \"{}\"", name);
    return found->second;
}

Value Tilesets::record(const Tileset& tileset, const std::string& name) const {
    const Scenery& piece = scenery(name, tileset.place);
    // A copy, because one piece may be in several tile sets, and its frames have another name in
    // each.
    Value record = piece.record;
    for (size_t i = 0; i < piece.pictures.size(); ++i) record.edit("frames").push(frameName(tileset, name, i));
    for (const char* key : {"flame", "halo"}) {
        if (record.has(key)) record.set(key, frameName(tileset, record[key].text(), 0));
    }
    return record;
}

void Tilesets::writeSheet(Pack& pack, const Tileset& tileset) const {
    std::set<std::string> names;
    std::vector<SpriteFrame> frames;
    const auto add = [&](const auto& self, const std::string& name, const Place& place) -> void {
        // The name is noted before its pieces are followed, so scenery that refers back to itself
        // ends here, and a piece used by several characters is packed once. An empty name, as from
        // a tile set without a cliff, adds nothing.
        if (name.empty() || !names.insert(name).second) return;
        const Scenery& piece = scenery(name, place);
        for (size_t i = 0; i < piece.pictures.size(); ++i) {
            frames.push_back({frameName(tileset, name, i), piece.pictures[i], piece.place});
        }
        // Decals, flames and halos are drawn from the same sheet, though no legend line need name
        // them. A name that is not declared fails at the place of the piece that uses it.
        for (const auto& [decal, share] : piece.strewn) self(self, decal, piece.place);
        for (const char* key : {"flame", "halo"}) self(self, piece.record[key].text(), piece.place);
    };
    add(add, tileset.cliff, tileset.place);
    for (const auto& [character, pieces] : tileset.legend) {
        for (const std::string& name : pieces) add(add, name, tileset.place);
    }
    const std::string folder = "res/map/" + tileset.name;
    writeSpriteSheet(pack, folder + "/texture.png", folder + "/texture.plist", frames, tileset.place);
}

}

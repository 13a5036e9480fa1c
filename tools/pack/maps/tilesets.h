#pragma once

#include "base/value.h"
#include "tools/pack/pictures/picture.h"

#include <map>
#include <string>
#include <vector>

namespace pack::maps {

/// A ground or an object: its palette record, still without the frames' names, and its pictures.
struct Scenery {
    enum class Role { Ground, Decal, Object, Ornament };

    Role role = Role::Object;
    Place place;
    Value record;
    std::vector<Picture> pictures;
    /// Decals that a ground is strewn with, each with its share of the cells.
    std::vector<std::pair<std::string, double>> strewn;
};

/// What the characters of a grid stand for. All maps of one tile set share its picture sheet.
struct Tileset {
    std::string name;
    Place place;
    std::map<char, std::vector<std::string>> legend;
    /// Hangs below the ground wherever it ends; may be empty.
    std::string cliff;
    /// What a room's doorway and the lane that leads to it become when it is joined; what the doorway becomes when it
    /// is not, and what the lane then becomes.
    char openDoorway = '.';
    char shutDoorway = '_';
    char shutLane = '_';
};

/// All that the ".tiles" files declare.
class Tilesets {
public:
    /// Reads them, and puts their sheets and backdrops into the pack.
    explicit Tilesets(Pack& pack);

    const Tileset& tileset(const std::string& name, const Place& place) const;
    const Scenery& scenery(const std::string& name, const Place& place) const;
    /// The palette record of a piece of scenery in a tile set's sheet.
    Value record(const Tileset& tileset, const std::string& name) const;

private:
    void writeSheet(Pack& pack, const Tileset& tileset) const;

    std::map<std::string, Scenery> scenery_;
    std::map<std::string, Tileset> tilesets_;
};

}

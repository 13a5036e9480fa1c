#pragma once

#include <span>
#include <string>
#include <string_view>

class Value;

/// A map's settings. The names are the keys of its settings text: "light.min = 0.4".
struct MapConfig {
    struct Light {
        double color_base = 1;
        std::string color_rgb; ///< "r,g,b"; empty is white.
        double decay = 1.5;
        double gradual = 5;
        double min = 0.2;
        double radius = 1.7;
        double ratio = 1;
    } light;

    struct Scale {
        double battle = 1.3;
        double map = 1.2;
        double range = 4; ///< Of a battle, in tiles.
        double unit = 1.4;
    } scale;

    struct Pathfinding {
        double smoothLevel = 0;
    } pathfinding;

    struct Engine {
        double bottom_buff = 5;
        double bottom_cut = 0;
        double fov_mode = 1;
        double onepiece = 0;
        double side_buff = 0;
        double top_buff = 0;
    } engine;

    double online = 0;

    /// One of the numbers above.
    struct Setting {
        std::string_view section; ///< Empty for `online`.
        std::string_view key;
        double& (*in)(MapConfig&);

        /// "config_light_min", as the renderer knows it.
        std::string flatKey() const;
        /// Its entry in a table of changes; null if there is none.
        const Value& find(const Value& changes) const;
    };
    static std::span<const Setting> numbers();

    /// Takes the values of a nested table whose keys are known here, and ignores the rest.
    void merge(const Value& changes);
    /// All of it, as such a table.
    Value toValue() const;
};

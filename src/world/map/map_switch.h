#pragma once

#include <type_traits>
#include <utility>

/// Sets one of the map's settings for as long as it lives, and gives back what it held however the scope ends:
/// `MapSetting straight(map->config.pathfinding.smoothLevel, 2.0);`.
template <class T>
class MapSetting {
public:
    [[nodiscard]] MapSetting(T& setting, std::type_identity_t<T> value)
        : setting_(setting), before_(std::exchange(setting, value)) {}
    MapSetting(const MapSetting&) = delete;
    MapSetting& operator=(const MapSetting&) = delete;
    ~MapSetting() { setting_ = before_; }

private:
    T& setting_;
    T before_;
};

/// One of the map's switches, so: `MapSwitch ghost(Map::NO_UNIT_BLOCK, true);`.
using MapSwitch = MapSetting<bool>;

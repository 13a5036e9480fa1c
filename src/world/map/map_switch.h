#pragma once

#include <utility>

/// Sets one of the map's switches for as long as it lives: `MapSwitch ghost(Map::NO_UNIT_BLOCK, true);`
class MapSwitch {
public:
    [[nodiscard]] MapSwitch(bool& flag, bool value) : flag_(flag), before_(std::exchange(flag, value)) {}
    MapSwitch(const MapSwitch&) = delete;
    MapSwitch& operator=(const MapSwitch&) = delete;
    ~MapSwitch() { flag_ = before_; }

private:
    bool& flag_;
    bool before_;
};

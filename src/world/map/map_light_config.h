#pragma once

/// How far a map's light reaches: `Map::LightConfig`.
struct MapLightConfig {
    double min = 0;
    double radius = 0;
};

#pragma once

#include "engine/image.h"

#include <string>

namespace pack {

/// Channels run from 0 to 1. Red, green and blue are not multiplied by alpha.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    static Color of(engine::Pixel pixel);
    engine::Pixel pixel() const;
    /// "#rrggbb", without the alpha.
    std::string hex() const;
    float brightness() const;
};

/// From `from` at 0 to `to` at 1.
Color mix(const Color& from, const Color& to, float amount);

}

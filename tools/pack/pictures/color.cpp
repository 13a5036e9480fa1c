/*
 * Converts colours between the bytes of an image and floats, and mixes them.
 */
#include "tools/pack/pictures/color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace pack {

Color Color::of(engine::Pixel pixel) {
    return {pixel.r / 255.0F, pixel.g / 255.0F, pixel.b / 255.0F, pixel.a / 255.0F};
}

engine::Pixel Color::pixel() const {
    // Clamping waits until here, so a channel may leave 0 to 1 during arithmetic. Adding 0.5
    // rounds to the nearest byte: 0.5 becomes 128.
    const auto byte = [](float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255 + 0.5F); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

std::string Color::hex() const {
    const engine::Pixel bytes = pixel();
    return fmt::format("#{:02x}{:02x}{:02x}", bytes.r, bytes.g, bytes.b);
}

float Color::brightness() const {
    return 0.299F * r + 0.587F * g + 0.114F * b;
}

Color mix(const Color& from, const Color& to, float amount) {
    // The amount is not limited: 1.5 goes past `to` by half the distance.
    const auto between = [&](float a, float b) { return a + (b - a) * amount; };
    return {between(from.r, to.r), between(from.g, to.g), between(from.b, to.b), between(from.a, to.a)};
}

}

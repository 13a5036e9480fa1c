#pragma once

#include <cstdint>

#include "engine/geometry.h"

namespace engine {

/// Channels run from 0 to 255; other numbers are cut to that range. The alpha is not multiplied in.
struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color() = default;
    constexpr Color(const Number auto& r, const Number auto& g, const Number auto& b, double a = 255)
        : r(channel(r)), g(channel(g)), b(channel(b)), a(channel(a)) {}

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;

    /// This colour tinted by another, channel by channel.
    constexpr Color operator*(Color tint) const {
        Color result;
        result.r = product(r, tint.r);
        result.g = product(g, tint.g);
        result.b = product(b, tint.b);
        result.a = product(a, tint.a);
        return result;
    }

    static constexpr std::uint8_t channel(double value) {
        return value >= 255 ? 255 : value > 0 ? static_cast<std::uint8_t>(value) : 0;
    }

    static constexpr std::uint8_t product(unsigned first, unsigned second) {
        return static_cast<std::uint8_t>((first * second + 127) / 255);
    }
};

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kTransparent{0, 0, 0, 0};

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    DstColor,
    OneMinusDstColor,
};

/// How what is drawn (the source, with its alpha multiplied in) combines with what is already there.
struct Blend {
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const Blend&) const = default;
};

inline constexpr Blend kBlendNormal{};
inline constexpr Blend kBlendAdd{BlendFactor::SrcAlpha, BlendFactor::One};
inline constexpr Blend kBlendBrighten{BlendFactor::DstColor, BlendFactor::One};

}

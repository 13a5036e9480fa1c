#pragma once

#include <cmath>
#include <concepts>
#include <numbers>

/// Positions are in design units. The origin is the lower-left corner, and y points up.
namespace engine {

/// Any number, so that `{column, row}` makes a point without casts.
template <class T>
concept Number = std::convertible_to<T, double>;

struct Vec2 {
    double x = 0;
    double y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(const Number auto& x, const Number auto& y) : x(x), y(y) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(double divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    constexpr bool operator==(const Vec2&) const = default;

    double length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(const Number auto& width, const Number auto& height) : width(width), height(height) {}

    constexpr Vec2 center() const { return {width / 2, height / 2}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr Rect() = default;
    constexpr Rect(const Number auto& x, const Number auto& y, const Number auto& width, const Number auto& height)
        : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vec2 origin, Size size) : Rect(origin.x, origin.y, size.width, size.height) {}

    constexpr double right() const { return x + width; }
    constexpr double top() const { return y + height; }
    constexpr Vec2 origin() const { return {x, y}; }
    constexpr Size size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;

    /// The edges count as inside.
    constexpr bool contains(Vec2 point) const {
        return point.x >= x && point.x <= right() && point.y >= y && point.y <= top();
    }

    /// What both cover; without width or height if they are apart.
    Rect intersection(const Rect& other) const;
};

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    constexpr Vec2 apply(Vec2 point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }

    /// The upright box around the mapped rectangle.
    Rect bounds(const Rect& rect) const;

    /// `inner` first, then this.
    constexpr Affine operator*(const Affine& inner) const {
        const Vec2 offset = apply({inner.tx, inner.ty});
        return {a * inner.a + c * inner.b,
                b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,
                b * inner.c + d * inner.d,
                offset.x,
                offset.y};
    }

    /// A map that flattens the plane has no inverse: the result then sends every point far away.
    Affine inverse() const;
};

constexpr double toRadians(double degrees) {
    return degrees * std::numbers::pi / 180;
}
constexpr double toDegrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

}

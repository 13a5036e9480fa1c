/*
 * Computes repeatable 3D gradient noise from a table of random draws. A point is split into a
 * wrapped cell and a fraction within it; chained table lookups pick a gradient for each of the
 * cell's eight corners, and the results are blended along x, then y, then z.
 */
#include "runtime/perlin.h"

#include "runtime/cell.h"
#include "runtime/math_util.h"
#include "runtime/random.h"

#include <cmath>

Perlin::Perlin(int size, Random& random) {
    if (size < 1) fail("a noise table needs a positive size, not {}", size);
    for (int index = 0; index < size; ++index) table_.push_back(random.getInt(1, size));
}

int Perlin::hashAt(int index) const {
    return table_[static_cast<std::size_t>(index) % table_.size()];
}

int Perlin::cellOf(double coordinate) const {
    // The floored modulo keeps negative coordinates in range: with a size of 256, -0.25 lies in
    // cell 255.
    return toInteger(MathUtil::floorMod(std::floor(coordinate), static_cast<double>(table_.size())));
}

double Perlin::noise(double x, double y, double z) const {
    const int cellX = cellOf(x);
    const int cellY = cellOf(y);
    const int cellZ = cellOf(z);
    x -= std::floor(x);
    y -= std::floor(y);
    z -= std::floor(z);

    const auto corner = [&](int dx, int dy, int dz) {
        const int hash = hashAt(hashAt(hashAt(cellX + dx) + cellY + dy) + cellZ + dz);
        return grad(hash, x - dx, y - dy, z - dz);
    };
    const auto edge = [&](int dy, int dz) { return lerp(fade(x), corner(0, dy, dz), corner(1, dy, dz)); };
    const auto layer = [&](int dz) { return lerp(fade(y), edge(0, dz), edge(1, dz)); };
    return lerp(fade(z), layer(0), layer(1));
}

double Perlin::fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Perlin::lerp(double t, double a, double b) {
    return a + t * (b - a);
}

double Perlin::grad(int hash, double x, double y, double z) {
    // Hash 9 gives z - y: a is y and b is z, the odd h negates a, and divisibility by 3 keeps b
    // positive.
    const int h = hash % 16;
    const double a = h < 8 ? x : y;
    const double b = h < 4 ? y : (h == 12 || h == 14) ? x : z;
    // The second sign goes by 3, not by a bit: every client must come to the same weather.
    return (h % 2 == 0 ? a : -a) + (h % 3 == 0 ? b : -b);
}

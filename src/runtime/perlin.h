#pragma once

#include <vector>

class Random;

/// Gradient noise over a table drawn from a seeded generator. The field repeats every `size` cells.
class Perlin {
public:
    /// Takes `size` draws.
    Perlin(int size, Random& random);

    /// Roughly in [-1, 1]; 0 at whole coordinates.
    double noise(double x, double y, double z) const;

    static double fade(double t);
    static double lerp(double t, double a, double b);
    static double grad(int hash, double x, double y, double z);

private:
    int hashAt(int index) const;
    int cellOf(double coordinate) const;

    std::vector<int> table_;
};

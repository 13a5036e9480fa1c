/*
 * Computes easing curves from a table with one "in" function per family, and finds curves by name.
 * The other forms come from mirroring and joining that function. The values of `Ease`, the order
 * of the table and the order of `Form` are one encoding: `ease` takes a value apart by division
 * and `findEase` rebuilds it by counting, so a new family or form has to go into the same place in
 * each.
 */
#include "engine/easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "base/error.h"

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.3;

// The quarter-period shift puts the sine at -1 when t is 1, so the curve arrives at exactly the
// height of 1.
double elastic(double t, double period) {
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - period / 4) * 2 * kPi / period);
}

double back(double t, double overshoot) {
    return t * t * ((overshoot + 1) * t - overshoot);
}

/// A fall and three ever smaller hops, each a parabola.
double bounceOut(double t) {
    const auto hop = [t](double peakTime, double peak) {
        const double fromPeak = t - peakTime / 2.75;
        return 7.5625 * fromPeak * fromPeak + peak;
    };
    // 7.5625 is 2.75 squared, so neighbouring hops meet at 1: at t = 1 / 2.75 the first gives 1
    // and the second 0.25 + 0.75.
    if (t < 1 / 2.75) return hop(0, 0);
    if (t < 2 / 2.75) return hop(1.5, 0.75);
    if (t < 2.5 / 2.75) return hop(2.25, 0.9375);
    return hop(2.625, 0.984375);
}

using Curve = double (*)(double);

/// A family's other forms are mirrored and joined from its "in" form.
struct Family {
    std::string_view name;
    Curve in;
    /// Where the halves of the "in-out" form differ from `in`.
    Curve half = nullptr;
};

/// In the order of `Ease`.
constexpr std::array<Family, 10> kFamilies{{
    {"quad", [](double t) { return t * t; }},
    {"cubic", [](double t) { return t * t * t; }},
    {"quart", [](double t) { return t * t * t * t; }},
    {"quint", [](double t) { return t * t * t * t * t; }},
    {"sine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"expo", [](double t) { return std::pow(2, 10 * (t - 1)); }},
    {"circ", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {"elastic", [](double t) { return elastic(t, kElasticPeriod); },
     [](double t) { return elastic(t, kElasticPeriod * 1.5); }},
    {"back", [](double t) { return back(t, kOvershoot); }, [](double t) { return back(t, kOvershoot * 1.525); }},
    {"bounce", [](double t) { return 1 - bounceOut(1 - t); }},
}};

enum Form { In, Out, InOut, OutIn, FormCount };
constexpr std::array<std::string_view, FormCount> kFormNames{"in", "out", "inout", "outin"};

// Pins both ends, because some curves miss them: expo gives 2^-10, about 0.001, at 0.
double rising(Curve curve, double t) {
    return t <= 0 ? 0 : t >= 1 ? 1 : curve(t);
}

double settling(Curve curve, double t) {
    return 1 - rising(curve, 1 - t);
}

// The rest must match whole, so "inoutquad" is not taken for "in" followed by "quad".
bool isJoined(std::string_view name, std::string_view first, std::string_view second) {
    return name.starts_with(first) && name.substr(first.size()) == second;
}

}

double ease(Ease curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (curve == Ease::Linear) return t;

    // `Linear` is 0 and has no row, hence the 1. `OutCubic` is 6, so its index is 5: row 5 / 4 = 1
    // and form 5 % 4 = 1.
    const int index = static_cast<int>(curve) - 1;
    const Family& family = kFamilies[index / FormCount];
    const Curve half = family.half ? family.half : family.in;
    switch (index % FormCount) {
    case In: return rising(family.in, t);
    case Out: return settling(family.in, t);
    // Each half runs the curve at double speed and half height. For quad at 0.75, `settling` gives
    // 0.75 at 0.5, and the result is (1 + 0.75) / 2 = 0.875.
    case InOut: return t < 0.5 ? rising(half, 2 * t) / 2 : (1 + settling(half, 2 * t - 1)) / 2;
    default: return t < 0.5 ? settling(family.in, 2 * t) / 2 : (1 + rising(family.in, 2 * t - 1)) / 2;
    }
}

std::optional<Ease> findEase(std::string_view name) {
    std::string lower(name);
    for (char& letter : lower) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower.empty() || lower == "linear") return Ease::Linear;

    int index = 1;
    for (const Family& family : kFamilies) {
        for (const std::string_view form : kFormNames) {
            if (isJoined(lower, form, family.name) || isJoined(lower, family.name, form))
                return static_cast<Ease>(index);
            ++index;
        }
    }
    return {};
}

Ease easeNamed(std::string_view name) {
    if (const auto curve = findEase(name)) return *curve;
    fail("there is no easing named \"{}\"", name);
}

}

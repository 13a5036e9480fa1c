/*
 * Draws pseudo-random numbers from two sources: a seeded congruential generator whose state is one
 * double below 65536, and a process-wide Mersenne Twister. Both scale integers in the same way,
 * and a shuffle takes whichever source it is handed. Seeded draws advance one state, so the number
 * and order of calls decide later results.
 */
#include "runtime/random.h"

#include "runtime/cell.h"
#include "runtime/config.h"
#include "runtime/math_util.h"

#include <cmath>
#include <numeric>
#include <random>

namespace {

constexpr double kMultiplier = 1103515245;
constexpr double kIncrement = 12345;
constexpr double kModulus = 65536;
constexpr double kBenchDraw = 0.5;

/// In doubles, not in wider integers: large seeds round twice here, and the server rounds them alike.
double step(double state) {
    const double product = kMultiplier * state;
    const double sum = product + kIncrement;
    return MathUtil::floorMod(sum, kModulus);
}

int scaleDraw(double draw, int min, int max) {
    // Bounds 1 and 6 with a draw of 0.5 give 1 + floor(6 * 0.5) = 4.
    return toInteger(min + std::floor((static_cast<double>(max) - min + 1) * draw));
}

std::mt19937_64& unseededEngine() {
    static std::mt19937_64 engine;
    return engine;
}

}

double RandomSource::next() const {
    if (generator_) return generator_->next();
    return draw_ ? draw_() : Unseeded::next();
}

void Random::setSeed(double seed) {
    // Seed 0 leaves state 12345; the first draw steps again, to 5758, and returns about 0.088.
    state_ = step(seed);
}

double Random::next(bool realDraw) {
    if (CONFIG.isBench && !realDraw) return kBenchDraw;
    state_ = step(state_);
    return state_ / kModulus;
}

int Random::nextInt(int min, int max) {
    return scaleDraw(next(), min, max);
}

double Random::getGauss() {
    if (std::exchange(secondHalfDue_, !secondHalfDue_)) return secondHalf_;
    for (;;) {
        // Real draws, because the bench value 0.5 would make both coordinates 0 and the loop
        // endless.
        const double first = 2 * next(true) - 1;
        const double second = 2 * next(true) - 1;
        const double radius = first * first + second * second;
        if (radius <= 0 || radius >= 1) continue;
        const double factor = std::sqrt(-2 * std::log(radius) / radius);
        secondHalf_ = second * factor;
        return first * factor;
    }
}

double Random::nextGauss(double max) {
    if (!(max > 0)) fail("a Gaussian draw needs a positive bound, not {}", max);
    for (;;) {
        const double draw = getGauss();
        if (std::abs(draw) <= max) return std::abs(draw / max);
    }
}

double Random::gauss(double range) {
    return nextGauss(range) / range;
}

std::vector<std::size_t> Random::randomIndices(std::size_t count, const RandomSource& source) {
    std::vector<std::size_t> left(count);
    std::iota(left.begin(), left.end(), 0);
    std::vector<std::size_t> order;
    order.reserve(count);
    while (!left.empty()) { // the last pick is forced, and costs its draw all the same
        // Draws of 0.5 over three elements pick 1, then 2, then 0. Erasing keeps the rest in
        // order, on which later picks depend.
        const int index = toInteger(std::floor(static_cast<double>(left.size()) * source.next()));
        order.push_back(checkedAt(left, index));
        left.erase(left.begin() + index);
    }
    return order;
}

namespace Unseeded {

void seed(std::uint64_t seed) {
    unseededEngine().seed(seed);
}

double next() {
    constexpr int kMantissaBits = 53;
    // 53 bits fit a double exactly, so the result cannot round up to 1.
    return std::ldexp(static_cast<double>(unseededEngine()() >> (64 - kMantissaBits)), -kMantissaBits);
}

int nextInt(int min, int max) {
    return scaleDraw(next(), min, max);
}

}

#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ranges>
#include <utility>
#include <vector>

class Random;

/// Where draws in [0, 1) come from: a generator, a function, or (by default) the unseeded source. Only a parameter.
class RandomSource {
public:
    RandomSource() = default;
    RandomSource(Random& generator) : generator_(&generator) {}
    /// Null is the unseeded source.
    RandomSource(Random* generator) : generator_(generator) {}
    template <class Draw>
        requires std::is_invocable_r_v<double, Draw&>
    RandomSource(Draw draw) : draw_(std::move(draw)) {}

    double next() const;

private:
    Random* generator_ = nullptr;
    std::function<double()> draw_;
};

/// The seeded generator, which the server repeats bit for bit. In bench mode every plain draw is 0.5.
class Random {
public:
    explicit Random(double seed = 0) { setSeed(seed); }

    /// Restarts the sequence. The second half of a Gaussian pair stays due.
    void setSeed(double seed);
    double state() const { return state_; }

    /// In [0, 1). A real draw is made even in bench mode.
    double next(bool realDraw = false);
    /// Both bounds are included. Always one draw.
    int nextInt(int min, int max);
    int getInt(int min, int max) { return nextInt(min, max); }

    /// A standard normal deviate.
    double getGauss();
    /// The size of a deviate that is at most `max`, as a share of `max`.
    double nextGauss(double max = 3);
    double gauss(double range);

    /// The list shuffled, at one draw for each element.
    template <class List>
    auto order(const List& list) {
        return randomOrder(list, *this);
    }

    template <class List>
    static auto randomOrder(const List& list, const RandomSource& source = {}) {
        const auto first = std::ranges::begin(list);
        std::vector<std::iter_value_t<decltype(first)>> shuffled;
        for (const std::size_t index : randomIndices(std::size(list), source)) {
            shuffled.push_back(*std::next(first, static_cast<std::ptrdiff_t>(index)));
        }
        return shuffled;
    }

    /// 0 to `count` - 1, shuffled.
    static std::vector<std::size_t> randomIndices(std::size_t count, const RandomSource& source = {});

private:
    double state_ = 0;
    bool secondHalfDue_ = false;
    double secondHalf_ = 0;
};

/// The process-wide source of cosmetic randomness.
namespace Unseeded {

void seed(std::uint64_t seed);
/// In [0, 1).
double next();
/// Both bounds are included.
int nextInt(int min, int max);

/// A span of whole numbers, both ends included, from which a cosmetic wait or amount is drawn.
struct Range {
    int least;
    int most;

    int draw() const { return nextInt(least, most); }
};

}

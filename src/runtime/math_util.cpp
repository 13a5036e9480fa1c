/*
 * Rounding, angle and sharing helpers, followed by the means of a list. The means are built from
 * the local `sumOf` and `countOf` where they need a sum or a count. The count is a double, so that
 * a division such as `1 / countOf(values)` keeps its fraction.
 */
#include "runtime/math_util.h"

#include "runtime/cell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <tuple>

namespace {

template <class Term>
double sumOf(average::Numbers values, Term term) {
    double sum = 0;
    for (const double value : values) sum += term(value);
    return sum;
}

double sumOf(average::Numbers values) {
    return sumOf(values, std::identity());
}

double countOf(average::Numbers values) {
    return static_cast<double>(values.size());
}

}

namespace MathUtil {

// The surplus digits decide the step: 12678 at length 2 has 3 too many, so it is rounded to the
// nearest 1000 and gives 13000. A number that is short enough only loses its fraction.
double cutDigit(double number, int length) {
    const double whole = std::floor(number);
    const auto surplus = std::ssize(numberText(whole)) - length;
    if (surplus <= 0) return whole;
    const double step = std::pow(10.0, static_cast<double>(surplus));
    return std::floor(whole / step + 0.5) * step;
}

double angleWithinPI(double angle) {
    using std::numbers::pi;
    // Takes off any number of turns at once: 1.5 pi becomes -0.5 pi here, and -1.5 pi becomes 0.5
    // pi below. Exactly pi and -pi stay as they are.
    if (angle > pi) return floorMod(angle + pi, 2 * pi) - pi;
    if (angle < -pi) return pi - floorMod(pi - angle, 2 * pi);
    return angle;
}

// Each entry first gets its exact share rounded down; the units left over then go one each to the
// highest ranked. A total of 6 with the weights 1 and 9 has exact shares of 0.6 and 5.4, so 0 and
// 5 with 1 left. The ranks are 0.06 and 0.36, so the result is 0 and 6, where the plain fraction
// would give 1 and 5.
std::vector<int> integerDivision(int total, const std::vector<double>& weights) {
    std::vector<int> shares(weights.size());
    const double totalWeight = sumOf(weights);
    if (totalWeight == 0) return shares;

    // The rest goes by the fraction times the entry's own share, not by the plain fraction: the server ranks so too.
    std::vector<std::tuple<double, int, std::size_t>> ranking;
    int rest = total;
    for (std::size_t index = 0; index < weights.size(); ++index) {
        const double exact = total * weights[index] / totalWeight;
        shares[index] = toInteger(std::floor(exact));
        rest -= shares[index];
        const double key = (exact - shares[index]) * weights[index] / totalWeight;
        // Negated so that the ascending sort puts the highest rank first. Ties go to the smaller
        // share, then to the earlier entry.
        ranking.emplace_back(-key, shares[index], index);
    }
    std::ranges::sort(ranking);
    for (const auto& entry : ranking) {
        if (rest-- > 0) ++shares[std::get<std::size_t>(entry)];
    }
    return shares;
}

double floorMod(double number, double divisor) {
    // Unlike `std::fmod`, -1 by 24 gives 23.
    return number - std::floor(number / divisor) * divisor;
}

}

namespace average {

double arithmetic(Numbers values) {
    return sumOf(values) / countOf(values);
}

double geometric(Numbers values) {
    return std::pow(std::accumulate(values.begin(), values.end(), 1.0, std::multiplies()), 1 / countOf(values));
}

double harmonic(Numbers values) {
    return countOf(values) / sumOf(values, [](double value) { return 1 / value; });
}

double quadratic(Numbers values) {
    return std::sqrt(sumOf(values, [](double value) { return value * value; }) / countOf(values));
}

double generalized(Numbers values, double power) {
    // Powers of 1, 2 and -1 give the arithmetic, quadratic and harmonic means. The power must not
    // be 0, as its inverse is taken.
    const double sum = sumOf(values, [power](double value) { return std::pow(value, power); });
    return std::pow(sum / countOf(values), 1 / power);
}

double weighted(Numbers values, Numbers weights) {
    // `inner_product` goes by the length of `values` alone and would read past a shorter list of
    // weights.
    if (values.size() != weights.size()) fail("{} weights for {} values", weights.size(), values.size());
    return std::inner_product(values.begin(), values.end(), weights.begin(), 0.0) / sumOf(weights);
}

double midrange(Numbers values) {
    if (values.empty()) fail("an empty list has no midrange");
    return (std::ranges::min(values) + std::ranges::max(values)) / 2;
}

double energetic(Numbers values) {
    // Averages the powers behind the levels: 60 and 70 give about 67.4, not 65.
    return 10 * std::log10(sumOf(values, [](double value) { return std::pow(10.0, value / 10); }) / countOf(values));
}

}

#pragma once

#include <span>
#include <vector>

namespace MathUtil {

/// Rounded to its `length` leading digits.
double cutDigit(double number, int length);
/// The same direction between -pi and pi.
double angleWithinPI(double angle);
/// `total` shared out by the weights, in their order. All shares are 0 when the weights add up to 0.
std::vector<int> integerDivision(int total, const std::vector<double>& weights);

/// The remainder with the sign of the divisor.
double floorMod(double number, double divisor);

}

/// The means of a list.
namespace average {

using Numbers = std::span<const double>;

double arithmetic(Numbers values);
double geometric(Numbers values);
double harmonic(Numbers values);
double quadratic(Numbers values);
double generalized(Numbers values, double power);
double weighted(Numbers values, Numbers weights);
double midrange(Numbers values);
/// Of levels in decibels.
double energetic(Numbers values);

}

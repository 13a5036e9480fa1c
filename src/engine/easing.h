#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// The standard easing curves: each family in its four forms.
enum class Ease : std::uint8_t {
    // clang-format off
    Linear,
    InQuad, OutQuad, InOutQuad, OutInQuad,
    InCubic, OutCubic, InOutCubic, OutInCubic,
    InQuart, OutQuart, InOutQuart, OutInQuart,
    InQuint, OutQuint, InOutQuint, OutInQuint,
    InSine, OutSine, InOutSine, OutInSine,
    InExpo, OutExpo, InOutExpo, OutInExpo,
    InCirc, OutCirc, InOutCirc, OutInCirc,
    InElastic, OutElastic, InOutElastic, OutInElastic,
    InBack, OutBack, InOutBack, OutInBack,
    InBounce, OutBounce, InOutBounce, OutInBounce,
    // clang-format on
};

/// The curve's value when the fraction `t` of the time has passed: exactly 0 up to 0, and exactly 1 from 1 on.
double ease(Ease curve, double t);

/// Reads "linear", "outQuad" or "quadOut", in any case. The empty name is linear.
std::optional<Ease> findEase(std::string_view name);

/// The same, but an unknown name is an `Error`.
Ease easeNamed(std::string_view name);

}

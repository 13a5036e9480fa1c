/*
 * Looks up codex names, and turns a noise value into a weather and an hour into a blended daylight
 * colour by searching the ordered tables of the header.
 */
#include "runtime/misc_config.h"

#include "runtime/math_util.h"

#include <algorithm>
#include <cmath>

namespace MiscConfig {

const char* FISH_TYPE(int type) {
    switch (type) {
    case 1: return "料理鱼";
    case 2: return "深渊特产鱼";
    default: return "";
    }
}

const char* MONSTER_CLASS(int monsterClass) {
    switch (monsterClass) {
    case 1: return "普通怪";
    case 2: return "喽啰";
    case 11: return "精英怪";
    case 12: return "首领怪";
    default: return "";
    }
}

int weatherAt(double noise) {
    // The last step is left out of the search, so any noise above 0.9 falls to it, even one above
    // 1.
    return std::ranges::lower_bound(WEATHERS.begin(), WEATHERS.end() - 1, noise, {}, &WeatherStep::ran)->weather;
}

HourColor hourColorAt(double hour) {
    hour = MathUtil::floorMod(hour, HOUR_COLOR.back().hour);
    // Leaving out both ends guarantees a neighbour on each side. Hour 5 lies between 4 and 6 with
    // a share of 0.5, so `dark` is 150 and `star` 100.
    const auto to = std::ranges::upper_bound(HOUR_COLOR.begin() + 1, HOUR_COLOR.end() - 1, hour, {}, &HourColor::hour);
    const auto from = to - 1;
    const double share = 1 - (hour - from->hour) / (to->hour - from->hour);
    const auto blend = [share](int first, int second) {
        return engine::Color::channel(std::floor(first * share + second * (1 - share)));
    };
    return {hour,
            {blend(from->color.r, to->color.r), blend(from->color.g, to->color.g), blend(from->color.b, to->color.b)},
            blend(from->dark, to->dark),
            blend(from->star, to->star)};
}

}

/*
 * Keeps named tracks of keys and reads a smooth value between them at a given time. Names and
 * numbers are checked as they are stored, so reading reports no errors: a missing track gives the
 * caller's fallback. A track is kept under its full name, prefix included, so one motion can move
 * the body and its limbs separately.
 */
#include "tools/pack/models/motion.h"

#include <algorithm>
#include <cmath>

namespace pack::models {
namespace {

constexpr std::string_view kTrackNames[] = {"x",       "y", "rot", "s",   "sx",   "sy",  "alpha",
                                            "flash",   "r", "a",   "fan", "flat", "aim", "stagger",
                                            "scatter", "n", "add", "w",   "h"};

}

void Motion::set(const Option& option, const Place& place) {
    // Only what follows the first dot is checked: `arm.rot` passes as `rot`, whatever the prefix
    // says.
    const std::string track = option.name.substr(option.name.find('.') + 1);
    if (std::ranges::find(kTrackNames, track) == std::end(kTrackNames)) {
        failAt(place, "\"{}\" is neither a motion nor a track", option.name);
    }
    std::vector<double> keys;
    for (const std::string& key : split(option.value, ",")) keys.push_back(parseNumber(key, place));
    // A track has at least one key, which at() needs for its `size() - 1`.
    tracks_[option.name] = keys.empty() ? std::vector{1.0} : keys;
}

void Motion::merge(const Motion& other) {
    for (const auto& [name, keys] : other.tracks_) tracks_[name] = keys;
}

double Motion::at(const std::string& name, double time, double fallback) const {
    const auto track = tracks_.find(name);
    if (track == tracks_.end()) return fallback;
    const std::vector<double>& keys = track->second;
    const std::size_t last = keys.size() - 1;
    if (last == 0) return keys[0];

    const double position = std::clamp(time, 0.0, 1.0) * static_cast<double>(last);
    // At time 1 the index stays one below the last key and `t` becomes 1, so that keys[index + 1]
    // exists.
    const std::size_t index = std::min(static_cast<std::size_t>(position), last - 1);
    // The curve rests at a key where it turns round, so that it never overshoots; so do the ends of a loop.
    const auto slope = [&](std::size_t key) {
        const bool loops = keys.front() == keys.back();
        const double before = key > 0 ? keys[key] - keys[key - 1]
                              : loops ? keys[last] - keys[last - 1]
                                      : keys[1] - keys[0];
        const double after = key < last ? keys[key + 1] - keys[key] : loops ? keys[1] - keys[0] : before;
        // The harmonic mean leans towards the smaller step: for keys 0,10,40 the middle slope is
        // 2*10*30/40 = 15, not 20.
        return before * after > 0 ? 2 * before * after / (before + after) : 0;
    };
    const double t = position - static_cast<double>(index);
    const double rise = keys[index + 1] - keys[index];
    return keys[index] + rise * t * t * (3 - 2 * t) + t * (1 - t) * (slope(index) * (1 - t) - slope(index + 1) * t);
}

}

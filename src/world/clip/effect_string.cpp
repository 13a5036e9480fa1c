/*
 * Reads the compact text forms used for effects. An effect string is cut at ";" into entries, each
 * entry at "#" into attributes and description, and the description at ":" into code and
 * parameters. Parameters splits its text once and converts on request, with the numeric and easing
 * lookups all built on text().
 */
#include "world/clip/effect_string.h"

#include "runtime/string_util.h"

#include <algorithm>

namespace {

using StringUtil::splitViews;
using StringUtil::trimmedView;

/// Of the attributes, only the delay has a meaning. One that is no number is none.
double parseAttr(std::string_view attributes) {
    double delay = 0;
    for (const std::string_view item : splitViews(attributes, ",")) {
        const auto pieces = splitViews(item, "=");
        // The last delay given wins, even a malformed one, which sets it back to 0.
        if (trimmedView(pieces[0]) == "delay") delay = pieces.size() == 2 ? toNumber(pieces[1]).value_or(0) : 0;
    }
    return delay;
}

// "delay=40#sfx:chest_drop" becomes 40, "sfx" and "chest_drop". Without a "#" the first part is
// the description and the delay is 0.
EffectEntry parseEntry(std::string_view text) {
    const auto parts = splitViews(text, "#");
    const bool hasAttributes = parts.size() > 1;
    const auto description = splitViews(trimmedView(parts[hasAttributes ? 1 : 0]), ":");
    return {hasAttributes ? parseAttr(parts[0]) : 0, std::string(description[0]),
            std::string(description.size() > 1 ? description[1] : "")};
}

}

std::vector<EffectEntry> parseEffectString(std::string_view effectStr) {
    std::vector<EffectEntry> entries;
    // Would otherwise become an entry whose code is "0".
    if (effectStr == "0") return entries;
    for (const std::string_view text : splitViews(effectStr, ";")) {
        if (EffectEntry entry = parseEntry(text); !entry.code.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

Parameters::Parameters(std::string_view text, std::string_view separator)
    : items_(StringUtil::split(text, separator)) {}

std::string Parameters::text(int position, std::string_view fallback) const {
    // The position must be 1 or more, as only the upper end is compared.
    return position <= count() && !items_[position - 1].empty() ? items_[position - 1] : std::string(fallback);
}

std::optional<double> Parameters::number(int position) const {
    return toNumber(text(position));
}

std::optional<int> Parameters::integer(int position) const {
    constexpr double kLargest = 1e9;
    const auto value = number(position);
    if (!value) return {};
    // Clamped first, because converting a double beyond the range of int is undefined: 5e9 gives
    // 1000000000. Fractions are cut towards zero.
    return static_cast<int>(std::clamp(*value, -kLargest, kLargest));
}

engine::Ease Parameters::easing(int position, engine::Ease fallback) const {
    const std::string name = text(position);
    return name.empty() ? fallback : engine::findEase(name).value_or(fallback);
}

/*
 * Ties a map's numeric settings to their section and key through one table, which both merging and
 * exporting walk. The text setting `color_rgb` does not fit a table of doubles, so both treat it
 * separately.
 */
#include "world/map/map_config.h"

#include "base/value.h"
#include "runtime/cell.h"

#include <optional>

namespace {

// The same tokens give the key strings and the member access, so a key cannot drift from its
// field.
#define SETTING(section, key) {#section, #key, [](MapConfig& config) -> double& { return config.section.key; }}
constexpr MapConfig::Setting kNumbers[] = {
    SETTING(light, color_base),
    SETTING(light, decay),
    SETTING(light, gradual),
    SETTING(light, min),
    SETTING(light, radius),
    SETTING(light, ratio),
    SETTING(scale, battle),
    SETTING(scale, map),
    SETTING(scale, range),
    SETTING(scale, unit),
    SETTING(pathfinding, smoothLevel),
    SETTING(engine, bottom_buff),
    SETTING(engine, bottom_cut),
    SETTING(engine, fov_mode),
    SETTING(engine, onepiece),
    SETTING(engine, side_buff),
    SETTING(engine, top_buff),
    {"", "online", [](MapConfig& config) -> double& { return config.online; }},
};
#undef SETTING

// Text that is no number gives nothing, and `merge` then leaves the present value alone.
std::optional<double> numberIn(const Value& value) {
    if (value.isNumber()) return value.number();
    return toNumber(value.text());
}

}

std::string MapConfig::Setting::flatKey() const {
    // An empty section also drops its underscore: "config_online".
    return "config_" + std::string(section) + (section.empty() ? "" : "_") + std::string(key);
}

const Value& MapConfig::Setting::find(const Value& changes) const {
    return (section.empty() ? changes : changes[section])[key];
}

std::span<const MapConfig::Setting> MapConfig::numbers() {
    return kNumbers;
}

void MapConfig::merge(const Value& changes) {
    for (const Setting& setting : kNumbers) {
        if (const auto number = numberIn(setting.find(changes))) setting.in(*this) = *number;
    }
    if (const Value& color = changes["light"]["color_rgb"]; color.isText()) light.color_rgb = color.text();
}

Value MapConfig::toValue() const {
    // `in` needs a mutable config, so this const method reads through a copy.
    MapConfig values = *this;
    Value table;
    for (const Setting& setting : kNumbers) {
        (setting.section.empty() ? table : table.edit(setting.section)).set(setting.key, setting.in(values));
    }
    table.edit("light").set("color_rgb", light.color_rgb);
    return table;
}

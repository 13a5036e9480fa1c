// The styles that map events and stories give to clips.
#include "runtime/color_util.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/effect_string.h"
#include "world/map/map.h"

namespace {

// A "layer" of this value selects the map's tile layer; other numbers go to layerOf.
constexpr int kTileLayer = -1;

// setStyle calls apply just for keys that the style has, so the defaults inside these functions
// fill in missing parts of a value, not missing keys.
struct StyleKey {
    std::string_view name;
    void (*apply)(ClipOnMap& clip, const Value& value);
};

// Counts from the clip's current x and y; a missing number counts as 0 and leaves that axis alone.
void shift(ClipOnMap& clip, const Value& value) {
    const Parameters by(value.text());
    clip.draw(clip.x + by.number(1, 0), clip.y + by.number(2, 0), true);
}

void showWord(ClipOnMap& clip, const Value& value) {
    const Parameters word(value.text());
    clip.jumpWord(word.text(1), word.text(2));
}

// An axis without a value gets 1, so a value with just x = -1 flips the clip sideways and keeps it
// upright.
void mirror(ClipOnMap& clip, const Value& value) {
    clip.setScaleX(value["x"].number(1));
    clip.setScaleY(value["y"].number(1));
}

void fixLight(ClipOnMap& clip, const Value& value) {
    clip.fixedLight = value.number(-1);
    clip.refreshVisible(true);
}

void playEndlessly(ClipOnMap& clip, const Value& value) {
    clip.setAction(value.text());
    clip.refreshShadow();
}

void playOnce(ClipOnMap& clip, const Value& value) {
    clip.playOnce(value.text());
    clip.refreshShadow();
}

void castLight(ClipOnMap& clip, const Value& value) {
    const Parameters light(value.text());
    // Missing colour parts count as 255, so the first two numbers alone give white light.
    clip.light = {.light = light.number(1, 0),
                  .radius = light.number(2, 0),
                  .rgb = {light.number(3, 255), light.number(4, 255), light.number(5, 255)}};
    clip.draw();
}

void mapAction(ClipOnMap& clip, const Value& value) {
    const Parameters actions(value.text());
    // One name alone removes its mapping; a second name sets what it maps to.
    if (actions.text(2).empty()) return clip.removeMappedAction(actions.text(1));
    clip.setMappedAction(actions.text(1), actions.text(2));
}

void faceTile(ClipOnMap& clip, const Value& value) {
    const Parameters tile(value.text());
    // The map turns the tile into a map position, so the clip must already be on a map.
    clip.setAngle(clip.getAngle(clip.map->tileToMap(tile.integer(1, 0), tile.integer(2, 0))));
}

void shiftDepth(ClipOnMap& clip, const Value& value) {
    clip.zorderOffset = value.number();
    // The offset is kept even without a map; only the redraw needs one.
    if (clip.map) clip.draw();
}

void moveToLayer(ClipOnMap& clip, const Value& value) {
    const auto map = clip.map.lock();
    const int layer = static_cast<int>(value.integer(Clip::kBaseLayer));
    clip.moveToParent(layer == kTileLayer ? *map->tileLayer : layerOf(*map, layer));
}

/// In the order in which they are applied.
constexpr StyleKey kStyleKeys[] = {
    {"offset", shift},
    {"color", [](ClipOnMap& clip, const Value& value) { clip.setColor(ColorUtil::getC3B(value.text())); }},
    {"jumpword", showWord},
    {"opacity", [](ClipOnMap& clip, const Value& value) { clip.setOpacity(value.number(255)); }},
    {"mirror", mirror},
    {"alwaysVisible", [](ClipOnMap& clip, const Value& value) { clip.alwaysVisible = value.number() == 1; }},
    {"fixedLight", fixLight},
    {"syncFrame", [](ClipOnMap& clip, const Value& value) { clip.syncFrame = value.number() == 1; }},
    {"angle", [](ClipOnMap& clip, const Value& value) { clip.setAngle(engine::toRadians(value.number())); }},
    {"action", playEndlessly},
    {"actionOnce", playOnce},
    {"scale", [](ClipOnMap& clip, const Value& value) { clip.setScale(value.number(1)); }},
    {"light", castLight},
    {"mapAction", mapAction},
    {"face", faceTile},
    {"rotate", [](ClipOnMap& clip, const Value& value) { clip.setRotate(engine::toRadians(value.number())); }},
    {"speed", [](ClipOnMap& clip, const Value& value) { clip.speed = value.number(); }},
    {"zorder", shiftDepth},
    {"layer", moveToLayer},
};

}

void ClipOnMap::setStyle(const Value& style) {
    // The table is walked, not the style, so its order decides, whatever the order of the style's
    // keys: with both "angle" and "face", the tile wins because faceTile sets the angle later. A
    // key that the table lacks is passed over silently.
    for (const StyleKey& key : kStyleKeys) {
        if (style.has(key.name)) key.apply(*this, style[key.name]);
    }
}

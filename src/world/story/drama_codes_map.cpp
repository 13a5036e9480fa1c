#include "runtime/conf_parser.h"
#include "world/clip/effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/story/drama_code.h"
#include "world/unit/unit.h"

namespace DramaManager {
namespace {

constexpr std::string_view kCameraEasing = "outQuad";
constexpr double kLightFalloff = 1.4142;

// The camera's codes end alike: frames, and then an easing.

void scroll(MapPoint to, const Args& args) {
    const double frames = args.number(1, 0);
    if (frames <= 0) return theMap()->scrollTo(to.x, to.y);
    theMap()->tweenScrollTo(to.x, to.y, {.frames = frames, .easing = args.text(2, kCameraEasing), .noFix = true});
}

void moveFov(MapPoint to, const Args& args) {
    const double frames = args.number(1, 0);
    if (frames <= 0) return theMap()->setFov(to.x, to.y);
    theMap()->tweenFov(to.x, to.y, frames, args.text(2, kCameraEasing));
}

void zoom(const Args& args) {
    const double value = args.positive(0);
    const double frames = args.number(1, 0);
    if (frames <= 0) return theMap()->setViewZoom(value);
    theMap()->tweenViewZoom(value, frames, {}, false, args.text(2, kCameraEasing));
}

void configure(const Args& args) {
    theMap()->setConfig(ConfParser::parse(args.text(0), ";"), args.number(1, 0), args.text(2, "linear"));
}

void light(const Args& args) {
    const auto center = args.tile(0);
    const double amount = args.number(1, 1);
    const double radius = args.number(2, 1);
    const double reach = std::ceil(radius);
    const auto isReached = [&](int offset) { return offset >= -reach && offset <= reach + 1; };
    theMap()->forEachTile([&](Tile& tile) {
        const int dx = tile.x - center->x;
        const int dy = tile.y - center->y;
        if (!isReached(dx) || !isReached(dy)) return;
        const double nearness = std::max(0.0, 1 - std::hypot(dx, dy) / radius);
        tile.light.base += center == &tile ? amount : std::max(0.0, amount * std::pow(nearness, kLightFalloff));
        tile.refreshLightSum();
    });
}

void groundClip(const Args& args) {
    const std::string& tag = args.text(0);
    const MapPoint at = args.tileCenter(1);
    const auto clip = MapEffect::createGroundClip(tag, at.x, at.y, args.text(2));
    if (args.numberIf(3)) clip->setAction("idle", args.integer(3), [tag] { MapEffect::removeGroundClip(tag); });
    if (const auto scale = args.numberIf(4)) clip->setScale(*scale);
}

void groundArc(const Args& args) {
    const MapPoint at = args.tileCenter(1);
    MapEffect::createGroundArc(args.text(0), at.x, at.y, args.text(2),
                               {.interval = toInteger(args.number(3, 0)),
                                .seed = args.numberIf(4),
                                .total = toInteger(args.number(5, 0)),
                                .angle = args.radians(6)});
}

template <auto restyle>
void restyleGroundClip(const Args& args) {
    restyle(MapEffect::getGroundClip(args.text(0)), args.text(1));
}

constexpr Code kDramaCodesMapCodes[] = {
    {"map-nofocus", [](const Args&) { Unit::setFocusUnit({}, true); }},
    {"unit-focus", [](const Args& args) { Unit::setFocusUnit(args.clip(0)); }},
    {"map-scroll", [](const Args& args) { scroll(args.tileCenter(0), args); }},
    {"map-scrollunit", [](const Args& args) { scroll(args.unitPosition(0), args); }},
    {"map-zoomin", zoom},
    {"map-fov", [](const Args& args) { moveFov(args.tileCenter(0), args); }},
    {"map-fovunit", [](const Args& args) { moveFov(args.unitPosition(0), args); }},
    {"map-config", configure},
    {"map-config-recover", [](const Args& args) { theMap()->recoverConfig(args.number(0, 0), args.text(1, "")); }},
    {"map-effect", [](const Args& args) { MapEffect::castEffect(args.text(0)); }},
    {"light", light},
    {"bullet-time", [](const Args& args) { MapEffect::bulletTime("drama", args.number(0), args.number(1, 0)); }},
    {"ground-clip", groundClip},
    {"ground-clip-remove", [](const Args& args) { MapEffect::removeGroundClip(args.text(0)); }},
    {"ground-arc", groundArc},
    {"ground-arc-remove", [](const Args& args) { MapEffect::removeGroundArc(args.text(0)); }},
    {"ground-clip-style", restyleGroundClip<initClipWithParam>},
    {"ground-clip-style-new", restyleGroundClip<initClipWithStyle>},
    {"ground-clip-effect", restyleGroundClip<initClipWithEffect>},
    {"box", ignore},
    {"smap-move", ignore},
    {"smap-move-sync", ignore},
    {"smap-model", ignore},
    {"smap-model-pic", ignore},
    {"smap-zoom", ignore},
};

}

std::span<const Code> mapCodes() {
    return kDramaCodesMapCodes;
}

}

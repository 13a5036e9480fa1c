/*
 * Builds a `TileKind` from one JSON palette record, handing a default to the reader for fields
 * such as scale and repeat, whose neutral value is 1. The glow is read by a helper that scales its
 * colour to the range that tints use.
 */
#include "engine/tilemap/tile_layout.h"

#include "base/error.h"
#include "base/value.h"

namespace engine {
namespace {

float real(const Value& value, double fallback = 0) {
    return static_cast<float>(value.number(fallback));
}

// Colours are written from 0 to 255 and kept from 0 to 1. The fallback of 255 becomes 1, so a glow
// without a colour is white.
TileGlow glowFromJson(const Value& record) {
    TileGlow glow{.light = real(record["light"]), .radius = real(record["radius"])};
    for (size_t channel = 0; channel < glow.tint.size(); ++channel) {
        glow.tint[channel] = real(record["rgb"][channel], 255) / 255;
    }
    return glow;
}

}

TileKind TileKind::fromJson(const Value& record) {
    if (!record.isObject()) fail("a palette record is not an object");
    TileKind kind;
    for (const Value& frame : record["frames"].items()) kind.frames.push_back(frame.text());
    kind.walk = static_cast<int>(record["walk"].integer());
    kind.opaque = record["opaque"].boolean();
    kind.selfLight = real(record["selfLight"]);
    kind.glow = glowFromJson(record["glow"]);
    kind.repeat = static_cast<int>(record["repeat"].integer(1));
    kind.order = static_cast<int>(record["order"].integer());
    kind.overlap = real(record["overlap"]);
    kind.lip = real(record["lip"]);
    kind.shimmer = real(record["shimmer"]);
    kind.scale = real(record["scale"], 1);
    kind.foot = real(record["foot"]);
    kind.jitter = real(record["jitter"]);
    kind.sway = real(record["sway"]);
    kind.under = record["under"].boolean();
    kind.fades = record["fades"].boolean();
    kind.flame = record["flame"].text();
    kind.halo = record["halo"].text();
    kind.lightHeight = real(record["lightHeight"]);
    // Zero and negative repeats are refused; the other numbers are taken without a range check.
    if (kind.repeat < 1) fail("a palette record repeats every {} tiles", kind.repeat);
    return kind;
}

}

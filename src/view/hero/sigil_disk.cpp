/*
 * Builds the disk of a hero's sigils from filled polygons. createSigilDisk() draws two pieces for
 * a position, a wide one in the sigil's colour and a narrower one over it in the position's
 * colour, so that only the rim of the first remains in clear view. sigilSectorOutline() supplies
 * the points for both, with the notches on the wide piece alone.
 */
#include "view/hero/sigil_disk.h"

#include "base/error.h"
#include "engine/shape_node.h"
#include "model/hero/info_hero.h"
#include "model/sigil/info_sigil.h"
#include "runtime/csv_parser.h"
#include "runtime/misc_config.h"

#include <cmath>
#include <numbers>

namespace {

using engine::Color;
using engine::Vec2;
using std::numbers::pi;

// The middle's radius is the diameter divided by this: a disk 140 wide has a rim out to 70 and a
// middle out to 50.
constexpr double kInnerDivisor = 2.8;
constexpr double kArcStep = pi / 64;
/// The rim dips this far at a sector's edges, and is back up within that angle.
constexpr double kNotchDepth = 5;
constexpr double kNotchAngle = pi / 16;

constexpr int kFillAlpha = 230;
constexpr Color kBorder{28, 20, 15};
constexpr Color kEmpty{128, 128, 128};

// Colour codes count from 1, so code 1 reads the first entry of the palette.
Color paletteColor(int code) {
    return checkedAt(MiscConfig::sigilColor, code - 1).withAlpha(kFillAlpha);
}

void drawPiece(engine::ShapeNode& disk, const std::vector<Vec2>& outline, Color fill) {
    disk.fillPolygon(outline, fill);
    disk.strokePath(outline, 1, kBorder, true);
}

}

std::vector<Vec2> sigilSectorOutline(int index, int count, double radius, bool isNotched) {
    const double span = 2 * pi / count;
    // Half a span is taken off so that position 0 is centred on the top. With four positions it
    // runs from pi/4 to 3pi/4, and position 1 from -pi/4 to pi/4, on the right.
    const double start = pi / 2 - index * span - span / 2;
    // Rounding up keeps a step no wider than kArcStep: four positions take 32 steps each, three
    // take 43.
    const int steps = static_cast<int>(std::ceil(span / kArcStep));
    const bool isCircle = count == 1;

    std::vector<Vec2> outline;
    if (!isCircle) outline.push_back({});
    // A full circle skips step 0, which would repeat the point of the last step. It has no centre
    // point either, as that would draw a line inwards.
    for (int step = isCircle ? 1 : 0; step <= steps; ++step) {
        const double along = span * step / steps;
        // Goes from 0 at the nearer edge to 1 at kNotchAngle away from it. The sine below turns
        // that into a rounded rise, from a reach of radius - 5 at the edge to the full radius.
        const double risen = isNotched && !isCircle ? std::min(std::min(along, span - along) / kNotchAngle, 1.0) : 1;
        const double reach = radius + kNotchDepth * (std::sin(pi / 2 * risen) - 1);
        outline.push_back(Vec2{std::cos(start + along), std::sin(start + along)} * reach);
    }
    return outline;
}

Ref<engine::Node> createSigilDisk(const proto::heroInfo& hero, double diameter) {
    const Row set = InfoHero::getSigilSet(hero, true);
    if (!set) return {};
    // The id of the set's row serves as the number of positions, and so fixes the width of the
    // sectors.
    const int count = set.id();
    const auto positions = InfoSigil::getSigilList(hero, true).positions;
    const Color empty = count == 1 ? kEmpty : kEmpty.withAlpha(kFillAlpha);

    const auto disk = make<engine::ShapeNode>();
    for (int index = 0; index < count; ++index) {
        const InfoSigil::Position& position = checkedAt(positions, index);
        const Color worn = position.info
                               ? paletteColor(CsvParser::getCsvData("sigil", position.info->base_id).integer("color"))
                               : empty;
        drawPiece(*disk, sigilSectorOutline(index, count, diameter / 2, true), worn);
        drawPiece(*disk, sigilSectorOutline(index, count, diameter / kInnerDivisor, false),
                  paletteColor(position.color));
    }
    return disk;
}

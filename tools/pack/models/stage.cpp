/*
 * Turns an action and a time into a list of placed pictures. at() goes through the action's parts
 * in order: a part without a description stands for the body and gives one figure for each limb
 * that has a look, any other part gives a fan of copies. Both take their transforms from pose()
 * and their pictures from pictureOf(), which keeps each picture once and hands out its index in
 * pictures(). Counts and sizes are read at time 0 only, so the list keeps its length and order
 * through the action.
 */
#include "tools/pack/models/stage.h"

#include "tools/pack/pictures/studio.h"

#include <algorithm>
#include <cmath>

namespace pack::models {
namespace {

using engine::Affine;
using engine::Vec2;

Affine shift(Vec2 by) {
    return {.tx = by.x, .ty = by.y};
}

Affine turn(double degrees) {
    const double cosine = std::cos(engine::toRadians(degrees));
    const double sine = std::sin(engine::toRadians(degrees));
    return {cosine, -sine, sine, cosine};
}

double fraction(double number) {
    // Lies from 0 up to but not including 1, for negative numbers too: -0.25 gives 0.75.
    return number - std::floor(number);
}

}

double rotationOf(const Affine& place) {
    // Reads back the sine and cosine that turn() puts into `c` and `d`. The result lies between
    // -180 and 180, so a turn of 270 comes back as -90.
    return engine::toDegrees(std::atan2(place.c, place.d));
}

Stage::Stage(const ModelSource& model, Studio& studio)
    : model_(model), studio_(studio), unit_(model.size.height / 100.0) {}

std::size_t Stage::pictureOf(const Look& look, Size size) {
    const auto key = fmt::format("{}x{} {}", size.width, size.height, look.description);
    // The index offered here is the one that push_back() below fills, so the map and the list must
    // grow together.
    const auto [known, isNew] = pictureByKey_.emplace(key, pictures_.size());
    if (isNew) {
        pictures_.push_back(
            studio_.picture(look.description, look.place, Size{size.width * kDetail, size.height * kDetail}));
    }
    return known->second;
}

Affine Stage::pose(const Motion& motion, const std::string& prefix, double time) const {
    const auto track = [&](const char* name, double fallback) { return motion.at(prefix + name, time, fallback); };
    const Affine stretch{.a = track("s", 1) * track("sx", 1), .d = track("s", 1) * track("sy", 1)};
    // Stretched first, then turned, then moved, so a turn does not bend the way of `x` and `y`. In
    // a model 50 pixels high, `y=20` is 10 pixels.
    return shift(Vec2{track("x", 0), track("y", 0)} * unit_) * turn(track("rot", 0)) * stretch;
}

Vec2 Stage::jointOf(const Limb& limb) const {
    // From the picture's top left corner, y down, to the foot point at the middle of its bottom
    // edge, y up: in a 40x60 model the joint 10,15 becomes -10,45.
    return {limb.joint.x - model_.size.width / 2.0, model_.size.height - limb.joint.y};
}

/// From the resting body to where the limb is.
Affine Stage::limbPose(const Limb& limb, const Motion& motion, double time) const {
    // Follows the parents up to a limb whose parent names no limb; that one hangs on the body,
    // which the tracks without a prefix move.
    const auto parent = std::ranges::find(model_.limbs, limb.parent, &Limb::name);
    const Affine carrier = parent == model_.limbs.end() ? pose(motion, "", time) : limbPose(*parent, motion, time);
    return carrier * shift(jointOf(limb)) * pose(motion, limb.name + ".", time) * shift(-jointOf(limb));
}

Affine Stage::jointAt(const Limb& limb, const Action& action, double time) const {
    const auto body =
        std::ranges::find_if(action.parts, [](const Part& part) { return part.look.description.empty(); });
    // Without a body part in the action, the empty motion leaves the limb at rest.
    return limbPose(limb, body == action.parts.end() ? Motion{} : body->motion, time) * shift(jointOf(limb));
}

void Stage::addBody(std::vector<Figure>& figures, const Motion& motion, double time) {
    for (const Limb& limb : model_.limbs) {
        // A limb without a look is not drawn, yet it still carries its children through
        // limbPose().
        if (limb.look.description.empty()) continue;
        // Limb pictures are as large as the whole model, so their middle is half its height above
        // the foot point.
        figures.push_back({.picture = pictureOf(limb.look, model_.size),
                           .place = limbPose(limb, motion, time) * shift({0, model_.size.height / 2.0}),
                           .alpha = motion.at("alpha", time, 1) * motion.at(limb.name + ".alpha", time, 1),
                           .flash = motion.at("flash", time),
                           .isBody = true});
    }
}

/// The copies stand in a fan. Their delays and distances follow two irrational steps, which looks random.
void Stage::addCopies(std::vector<Figure>& figures, const Part& part, double time) {
    constexpr double kDelayStep = 0.618;
    constexpr double kDistanceStep = 0.755;
    const Motion& motion = part.motion;
    const auto pixels = [this](double length) { return std::max(1, static_cast<int>(std::lround(length * unit_))); };
    const double width = motion.first("w", 100);
    const std::size_t picture = pictureOf(part.look, {pixels(width), pixels(motion.first("h", width))});

    const int count = static_cast<int>(motion.first("n", 1));
    for (int copy = 0; copy < count; ++copy) {
        // Each copy runs through the same motion with its own delay and wraps round: at time 0.5
        // copy 1 is at 0.118. Time 1 brings it back to where it was at 0.
        const double own = motion.has("stagger") ? fraction(time + fraction(copy * kDelayStep)) : time;
        // Dividing by the count keeps the last copy off the first in a full circle: six copies
        // stand 60 degrees apart.
        const double degrees = motion.at("a", own) + motion.first("fan", 360) * copy / count;
        // Scatter only draws copies inwards. With `scatter=0.5` copy 1 stands at 0.6225 of `r`,
        // while copy 0 keeps all of it.
        const double reach = motion.at("r", own) * (1 - motion.first("scatter") * fraction(copy * kDistanceStep));
        const Vec2 way{std::cos(engine::toRadians(degrees)),
                       std::sin(engine::toRadians(degrees)) * motion.first("flat", 1)};
        // The shift is taken out of the pose and added again at the end, so that aiming turns the
        // picture but not its `x` and `y`.
        const Affine posed = pose(motion, "", own);
        const Affine aimed = turn(motion.has("aim") ? -engine::toDegrees(std::atan2(way.y, way.x)) : 0) *
                             Affine{posed.a, posed.b, posed.c, posed.d};
        figures.push_back({.picture = picture,
                           .place = shift(way * (reach * unit_) + Vec2{posed.tx, posed.ty}) * aimed,
                           .alpha = motion.at("alpha", own, 1),
                           .flash = motion.at("flash", own),
                           .adds = motion.has("add")});
    }
}

std::vector<Figure> Stage::at(const Action& action, double time) {
    std::vector<Figure> figures;
    for (const Part& part : action.parts) {
        if (part.look.description.empty()) {
            addBody(figures, part.motion, time);
        } else {
            addCopies(figures, part, time);
        }
    }
    return figures;
}

}

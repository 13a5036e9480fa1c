/*
 * Draws lightning between two clips as a chain of bent, jittering animation pieces with a glow
 * behind them. Bolts::strike queues the bolts and starts one loop; Bolts::update counts each bolt
 * down and redraws it through Bolt::draw, which lays the pieces between the current places of both
 * ends. Nothing is drawn before the first update. The sprites hang in the map's base layer, so a
 * bolt has to go through removeSprites before it is dropped.
 */
#include "runtime/geom_plane.h"
#include "runtime/math_util.h"
#include "runtime/random.h"
#include "runtime/shader.h"
#include "ui/animation.h"
#include "world/battle/war_machine.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/projectiles.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

/// The animations are drawn upright, this long.
constexpr double kDrawnLength = 100;
constexpr int kGlowBehind = 1000;
/// A bolt runs from chest to chest.
constexpr double kChest = 3.0 / 5;
constexpr double kTargetDarkening = 0.5;

/// A piece of a bolt and the glow behind it.
class Stroke {
public:
    Stroke(engine::Node& layer, const std::string& boltName, const std::string& glowName)
        : glow_(animation(layer, glowName)), bolt_(animation(layer, boltName)) {}

    /// `at` is a draw position.
    void place(MapPoint at, double drawY, double stretch = 1, double degrees = 0) const {
        for (const auto& [node, behind] : {std::pair{bolt_, 0}, std::pair{glow_, kGlowBehind}}) {
            // Draw positions count y downwards and nodes count it upwards, hence the sign.
            node->setPosition(at.x, -at.y);
            node->setScaleY(stretch);
            node->setRotation(degrees);
            node->setDepth(depthAt(drawY) - behind);
        }
    }

    void remove() const {
        glow_->removeFromParent();
        bolt_->removeFromParent();
    }

private:
    static Ref<Animation> animation(engine::Node& layer, const std::string& name) {
        const auto node = make<Animation>();
        node->load(name);
        // The result is source times background plus background, so a bolt brightens what lies
        // behind it: 0.5 over 0.4 gives 0.6, while black stays black.
        node->setBlendFunc(engine::BlendFactor::DstColor, engine::BlendFactor::One);
        node->setLooper(MapFrameManager::core());
        layer.addChild(node);
        return node;
    }

    Ref<Animation> glow_;
    Ref<Animation> bolt_;
};

/// A straight part of a bolt, and how far its end is bent off the line.
struct Section {
    double length;
    Stroke stroke;
    double kinkLength = 0;
    double kinkAngle = 0;

    MapPoint jitterKink() {
        // The bend drifts a little at each draw instead of jumping. A section of length 100 starts
        // with a kink of 30 to 50, which then changes by at most 5 and turns by at most 18 degrees
        // per draw.
        kinkLength += (Unseeded::next() - 0.5) * length * 0.1;
        kinkAngle += (Unseeded::next() - 0.5) * pi / 5;
        return MapPoint{std::cos(kinkAngle), std::sin(kinkAngle)} * kinkLength;
    }
};

}

struct Bolt {
    /// False if either end has gone.
    bool draw(double passed);
    void reshape(double distance);
    void placeSections(const Anchor::Body& from, const Anchor::Body& to);
    void removeSprites();

    Weak<Map> map;
    Anchor caster;
    Anchor target;
    LightningOptions options;
    Callback<void()> callback;
    // Filled from the member above it, so `options` has to stay declared before `time`; strike
    // leaves this one out of its initialiser.
    double time = options.time;
    double sinceReshape = 0;
    std::vector<Section> sections;
    std::optional<Stroke> ball;
};

bool Bolt::draw(double passed) {
    const auto from = caster.body();
    const auto to = target.body();
    if (!from || !to) return false;
    // Without a shakeTime the first shape lasts for the whole bolt. With a shakeTime of 10 and one
    // frame per tick, draws 1, 11 and 21 make a new one.
    if (sections.empty() || sinceReshape >= options.shakeTime.value_or(options.time)) {
        reshape(GeomPlane::distance(from->position, to->position));
    }
    sinceReshape += passed;
    placeSections(*from, *to);
    return true;
}

void Bolt::reshape(double distance) {
    removeSprites();
    sinceReshape = 0;
    // A distance of 250 with a sectionLen of 100 gives 3 sections. Both limits of 1 matter: one
    // keeps the divisor above zero, the other leaves a section to draw when the ends coincide.
    const double count = std::max(1.0, std::ceil(distance / std::max(1.0, options.sectionLen)));
    std::vector<double> weights(static_cast<std::size_t>(count));
    for (double& weight : weights) weight = Unseeded::nextInt(50, 100);

    engine::Node& layer = *map->baseLayer;
    for (const int length : MathUtil::integerDivision(static_cast<int>(std::ceil(distance)), weights)) {
        sections.push_back({static_cast<double>(length), Stroke(layer, options.solidAnim, options.shadeAnim)});
        sections.back().kinkLength = (Unseeded::next() * 0.2 + 0.3) * length;
        sections.back().kinkAngle = Unseeded::next() * 2 * pi;
    }
    ball.emplace(layer, options.solidAnim + "_ball", options.shadeAnim + "_ball");
}

void Bolt::placeSections(const Anchor::Body& from, const Anchor::Body& to) {
    const double distance = std::max(1.0, GeomPlane::distance(from.position, to.position));
    MapPoint ground = map->mapToDraw(from.position);
    MapPoint raised = ground - MapPoint{0, from.height * kChest};
    double along = 0;
    for (Section& section : sections) {
        const MapPoint kink = section.jitterKink();
        along += section.length;
        const double share = along / distance;
        const MapPoint onLine = from.position + (to.position - from.position) * share;
        // The last section ends on the line itself, without a kink, so that the bolt meets its
        // target.
        const MapPoint nextGround = map->mapToDraw(&section == &sections.back() ? onLine : onLine + kink);
        const MapPoint nextRaised = nextGround - MapPoint{0, std::lerp(from.height, to.height, share) * kChest};

        // The depth comes from the ground below the piece, not from its raised place, so it sorts
        // among things standing there. A piece 150 long is stretched by 1.5, and the 90 degrees
        // make up for the upright drawing.
        section.stroke.place((raised + nextRaised) / 2, (ground.y + nextGround.y) / 2,
                             GeomPlane::distance(raised, nextRaised) / kDrawnLength,
                             engine::toDegrees(GeomPlane::angle(raised, nextRaised)) + 90);
        ground = nextGround;
        raised = nextRaised;
    }
    ball->place(raised, ground.y);
}

void Bolt::removeSprites() {
    for (const Section& section : std::exchange(sections, {})) section.stroke.remove();
    if (ball) ball->remove();
    ball.reset();
}

void Bolts::strike(const Ref<Map>& map, const Callback<void()>& callback, const Anchor& caster, const Anchor& target,
                   const LightningOptions& options) {
    if (!target.clip() || options.num < 1) return;
    Shader::subtract(target.clip(), kTargetDarkening);
    for (int i = 0; i < options.num; ++i) {
        // Only the first bolt carries the callback, so a strike of several bolts reports once.
        bolts_.push_back(make<Bolt>(Bolt{map, caster, target, options, i == 0 ? callback : nullptr}));
    }
    if (!loop_) loop_ = WarMachine::startLoop(this, &Bolts::update);
}

void Bolts::update(const Tick& tick) {
    // Iterates over a copy, because bolts are erased on the way and a callback may strike again.
    for (const auto& bolt : std::vector(bolts_)) {
        bolt->time -= tick.passed;
        const bool hasOwner = owner_.position().has_value();
        // The callback belongs to a bolt that ran its full time. If the owner or either end has
        // gone, the bolt is cleared away without it.
        const bool isOver = hasOwner && bolt->time <= 0;
        if (hasOwner && !isOver && bolt->draw(tick.passed)) continue;

        std::erase(bolts_, bolt);
        Shader::recover(bolt->target.clip());
        bolt->removeSprites();
        if (isOver) bolt->callback();
    }
    if (bolts_.empty()) MapFrameManager::stopLoop(std::exchange(loop_, {}));
}

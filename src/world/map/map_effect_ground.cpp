/*
 * Manages things placed on the ground: clips that stand in for tiles, clips and repeating arcs
 * known by a tag, and emitters or skeletal clips bound to a tile. The bound ones are recorded by
 * tile position and come and go with the drawing of the tile, through `onDrawTile` and
 * `onEraseTile`. Arcs run on the map's frame clock, each with a loop of its own whose id is kept
 * in its record.
 */
#include "engine/particle_emitter.h"
#include "engine/tilemap/tile_grid.h"
#include "runtime/global.h"
#include "runtime/resources.h"
#include "world/clip/arc_effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_effect_state.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"

namespace MapEffect {
namespace {

// `counter` is the place within the interval, and 0 means that the next tick starts an arc.
struct GroundArc {
    std::string tag;
    MapPoint point;
    std::string text;
    GroundArcOptions options;
    std::optional<Random> random;
    int counter = 0;
    int started = 0;
    LoopId loop;
};

/// Something that exists while its tile is drawn.
struct Fixture {
    // Kept while the tile is out of view, so that the node can be made again from it.
    Value info;
    Ref<engine::Node> live;
};

using Fixtures = std::map<TilePos, Fixture>;
using MakeFixture = Ref<engine::Node> (*)(const Tile& tile, const Value& info);

struct GroundState {
    std::map<TilePos, Ref<Effect>> collapseClips;
    std::map<std::string, Ref<Effect>> groundClips;
    std::map<std::string, Ref<GroundArc>> groundArcs;
    Fixtures particles;
    Fixtures spines;
} ground;

void startArc(GroundArc& arc) {
    // A seeded arc draws a fresh seed for each start, so the arcs differ from one another yet the
    // series repeats for the same seed.
    const auto seed = arc.random ? std::optional(arc.random->getInt(1, 65535)) : std::nullopt;
    make<ArcEffect>(detail::map(), arc.point, arc.options.angle, arc.text, seed)->start();
    ++arc.started;
}

void groundArcLoop(GroundArc& arc) {
    if (arc.counter != 0) {
        // With an interval of 3, the first tick starts an arc and sets 1, the next two count to 2
        // and 3, which becomes 0, and the fourth starts another. With 0 or 1 the counter is
        // already past the interval, so only the first arc comes.
        if (++arc.counter == arc.options.interval) arc.counter = 0;
        return;
    }
    arc.counter = 1;
    startArc(arc);
    // A total of 0 never ends the series here. The tag leads back to this same arc, since
    // `createGroundArc` clears a tag before reusing it.
    if (arc.options.total != 0 && arc.started >= arc.options.total) removeGroundArc(arc.tag);
}

Ref<engine::Node> makeEmitter(const Tile& tile, const Value& info) {
    const auto emitter = make<engine::ParticleEmitter>(
        Resources::getFinalRes("res/particle/" + info["name"].text() + "/particle_texture.plist"));
    // `drawY` runs opposite to the y of nodes, hence the minus; the offset is already in node
    // direction.
    emitter->setPosition(tile.drawX + info["offsetX"].number(), -tile.drawY + info["offsetY"].number());
    tile.map->baseLayer->addChild(emitter, depthAt(tile.drawY));
    return emitter;
}

Ref<engine::Node> makeSpine(const Tile& tile, const Value& info) {
    const auto clip = make<ClipOnMap>();
    clip->loadSpine(info["name"].text());
    clip->noFillTile = info["no_fill"].number() == 1;
    // Set only when the info has an entry, so that the clip's own default stands otherwise.
    if (!isEmpty(info["alwaysVisible"])) clip->alwaysVisible = info["alwaysVisible"].number() == 1;
    const MapPoint point = tile.map->tileToMap(tile) + MapPoint(info["xoffset"].number(), info["yoffset"].number());
    clip->display(tile.map.lock(), point.x, point.y);
    MapEventManager::initClipWithInfo(*clip, info);
    return clip;
}

void hide(Fixtures& fixtures, TilePos at) {
    const auto found = fixtures.find(at);
    // `live` is emptied but the entry stays, which lets `show` build the node again and lets
    // callers hide while they walk the map.
    if (found != fixtures.end() && found->second.live) std::exchange(found->second.live, {})->removeFromParent();
}

void show(Fixtures& fixtures, const Tile& tile, MakeFixture makeOne) {
    const auto found = fixtures.find({tile.x, tile.y});
    // Does nothing while a node is live, so drawing a tile twice does not double its fixture.
    if (found != fixtures.end() && !found->second.live) found->second.live = makeOne(tile, found->second.info);
}

void attach(Fixtures& fixtures, Tile& tile, const Value& info, MakeFixture makeOne) {
    // The old node was made from the old info, and `show` would leave it in place if it were still
    // live.
    hide(fixtures, {tile.x, tile.y});
    fixtures[{tile.x, tile.y}].info = info;
    tile.setHasEvent(true);
    // A tile already in view gets its node now instead of waiting for the next draw.
    if (tile.getVisible()) show(fixtures, tile, makeOne);
}

}

void detail::clearGround() {
    for (const auto& [at, fixture] : ground.particles) hide(ground.particles, at);
    // The loop ids live only in these records, so the loops have to be stopped before the records
    // are dropped.
    for (const auto& [tag, arc] : ground.groundArcs) MapFrameManager::stopLoop(arc->loop);
    ground = {};
}

void collapseReady(int x1, int y1, int x2, int y2, const std::string& clipName) {
    const Ref<Map> map = detail::map();
    // Both corners are included, and the far one is cut to the map's size so that a large
    // rectangle costs no needless steps.
    for (int x = x1; x <= std::min(x2, map->tileW); ++x) {
        for (int y = y1; y <= std::min(y2, map->tileH); ++y) {
            const Ref<Tile> tile = map->getTile(x, y);
            if (!tile) continue;
            const auto clip = make<Effect>();
            clip->load(clipName);
            clip->setScale(1 / map->config.scale.unit);
            clip->alwaysVisible = true;
            const MapPoint center = map->tileToMap(tile);
            clip->display(map, center.x, center.y, map->tileLayer);
            // Moves the tile itself out of sight, leaving the clip in its place.
            tile->setShockOffset(engine::GridCell::kOutOfSight);
            ground.collapseClips[{x, y}] = clip;
        }
    }
}

void collapse(int x, int y, double time, double height, std::string_view easing) {
    const auto found = ground.collapseClips.find({x, y});
    // A tile that was not made ready has no clip, and the call does nothing.
    if (found != ground.collapseClips.end())
        found->second->getEffectGen()->zmove(time, height, engine::easeNamed(easing));
}

Ref<Effect> createGroundClip(const std::string& tag, double x, double y, const std::string& modelName,
                             Callback<void(Effect&)> afterBorn) {
    const auto clip = make<Effect>();
    clip->load(modelName, std::move(afterBorn));
    clip->display(detail::map(), x, y);
    return ground.groundClips[tag] = clip;
}

Ref<Effect> getGroundClip(const std::string& tag) {
    const auto found = ground.groundClips.find(tag);
    return found == ground.groundClips.end() ? nullptr : found->second;
}

void removeGroundClip(const std::string& tag) {
    // `extract` takes the entry out first, so the tag is already free when the clip is destroyed.
    // An unknown tag is ignored.
    if (const auto entry = ground.groundClips.extract(tag)) entry.mapped()->destroy();
}

void createGroundArc(const std::string& tag, double x, double y, const std::string& arcText,
                     const GroundArcOptions& options) {
    // One that had the tag could never be stopped again.
    removeGroundArc(tag);
    const auto arc = make<GroundArc>(GroundArc{.tag = tag, .point = {x, y}, .text = arcText, .options = options});
    if (options.seed) arc->random.emplace(*options.seed);
    // The callback holds a reference of its own, so the arc stays alive for as long as the loop
    // keeps the callback.
    arc->loop = MapFrameManager::startLoop(arc.get(), [arc] { groundArcLoop(*arc); });
    ground.groundArcs[tag] = arc;
}

void removeGroundArc(const std::string& tag) {
    if (const auto entry = ground.groundArcs.extract(tag)) MapFrameManager::stopLoop(entry.mapped()->loop);
}

void addParticle(Tile& tile, const Value& info) {
    attach(ground.particles, tile, info, makeEmitter);
}

void addSpine(Tile& tile, const Value& info) {
    attach(ground.spines, tile, info, makeSpine);
}

void onDrawTile(Tile& tile) {
    show(ground.particles, tile, makeEmitter);
    show(ground.spines, tile, makeSpine);
}

void onEraseTile(Tile& tile) {
    hide(ground.particles, {tile.x, tile.y});
    hide(ground.spines, {tile.x, tile.y});
}

}

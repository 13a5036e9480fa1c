// A clip's registration and its place on the map. The files beside this one have its light, skeletons and styles.
#include "world/clip/clip_on_map.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/skeleton.h"
#include "runtime/app.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/random.h"
#include "ui/question.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_font.h"
#include "world/map/map_frame_manager.h"
#include "world/map/tile.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the register of living clips and ties each clip to a map, its tiles and its drawing
// position. `display` sets the map, adds the node to a layer, scales it, and then `draw` places it
// while `retile` enters it on the tiles of its footprint. The position `x`, `y` is that of the
// footprint's corner tile, and `centerOf` shifts it to the middle for drawing, ranges and light.
// `onExit` takes back what the clip left on the map, and `onCleanup` strikes it from the register.
constexpr double kDefaultPointsPerTile = 96;
constexpr double kFullOpacity = 255;

/// The clips that exist. It is never destroyed, as clips that other modules hold may outlive it at exit.
struct Registry {
    // Counts up and is not reused, so an old id cannot come to mean a newer clip. The maps are
    // sorted by it, which lists clips in the order of their creation.
    int uniqueID = 1;
    std::map<int, ClipOnMap*> instanceMap;
    std::map<std::string, std::map<int, ClipOnMap*>, std::less<>> typeMap;

    // May run twice for one clip, from `onCleanup` and from the destructor; the second time finds
    // nothing. It looks under the current `type`, so that must still be the one that `setUp` used.
    void remove(const ClipOnMap& clip) {
        instanceMap.erase(clip.id);
        typeMap[clip.type].erase(clip.id);
    }
};

Registry& registry() {
    static auto* const instance = new Registry;
    return *instance;
}

/// The tiles of the square at `corner` that the square at `other` does not cover: whole columns first, then what is
/// left of rows. Places without a tile are among them, as absent ones.
std::vector<Ref<Tile>> uncovered(const Map& map, const Ref<Tile>& corner, const Ref<Tile>& other, int size) {
    // For a size of 2 at (3, 3) against (4, 4), the first pass takes column 3 with both rows, and
    // the second takes (4, 3) from the shared column. If `other` is empty, no column is shared and
    // the first pass takes the whole square.
    std::vector<Ref<Tile>> tiles;
    if (!corner) return tiles;
    const auto within = [size](int index, int first) { return index >= first && index < first + size; };
    for (const bool wholeColumns : {true, false}) {
        for (int column = corner->x; column < corner->x + size; ++column) {
            const bool isShared = other && within(column, other->x);
            if (isShared == wholeColumns) continue;
            for (int row = corner->y; row < corner->y + size; ++row) {
                if (!isShared || !within(row, other->y)) tiles.push_back(map.getTile(column, row));
            }
        }
    }
    return tiles;
}

}

// A number that is neither low nor high gets the base layer.
engine::Node& layerOf(const Map& map, int layer) {
    if (layer == Clip::kLowLayer) return *map.lowLayer;
    return layer == Clip::kHighLayer ? *map.highLayer : *map.baseLayer;
}

int depthAt(double drawY) {
    // Flooring, unlike a plain cast, keeps steps even across zero: -0.5 becomes -1 and does not
    // share a depth with 0.5.
    return static_cast<int>(std::floor(drawY));
}

// The tag reads the member `type`, as the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so `type` and `id` must be declared before `tag`.
// Type "unit" with id 7 gives "unit_7".
ClipOnMap::ClipOnMap(std::string type)
    : type(std::move(type)), id(registry().uniqueID++), tag(fmt::format("{}_{}", this->type, id)) {}

ClipOnMap::~ClipOnMap() {
    registry().remove(*this);
}

// Registered after the base has set itself up, so that a clip found through the register already
// has its `bmp`.
void ClipOnMap::setUp() {
    Clip::setUp();
    registry().instanceMap[id] = this;
    registry().typeMap[type][id] = this;
}

// Gives nothing for an unknown id, and also for a clip that has been cleaned up, as `onCleanup`
// strikes it out.
Ref<ClipOnMap> ClipOnMap::getUnit(int id) {
    const auto found = registry().instanceMap.find(id);
    return found == registry().instanceMap.end() ? nullptr : refOf(found->second);
}

// The references keep the clips alive for as long as the list is held, so callers may remove clips
// while going through it. A type that is named twice lists its clips twice.
std::vector<Ref<ClipOnMap>> ClipOnMap::getUnitList(std::initializer_list<std::string_view> types) {
    std::vector<Ref<ClipOnMap>> clips;
    for (const std::string_view type : types) {
        const auto ofType = registry().typeMap.find(type);
        if (ofType == registry().typeMap.end()) continue;
        for (const auto& [id, clip] : ofType->second) clips.push_back(refOf(clip));
    }
    return clips;
}

// Bare pointers without a share in the clips: the list is for reading at once, and must not be
// kept past anything that could destroy a clip.
std::vector<const ClipOnMap*> ClipOnMap::viewUnitList(std::initializer_list<std::string_view> types) {
    std::vector<const ClipOnMap*> clips;
    for (const std::string_view type : types) {
        const auto ofType = registry().typeMap.find(type);
        if (ofType == registry().typeMap.end()) continue;
        for (const auto& [id, clip] : ofType->second) clips.push_back(clip);
    }
    return clips;
}

void ClipOnMap::iterateUnits(const Callback<void(ClipOnMap&)>& visit) {
    // The list is copied first because `visit` may create or remove clips, which would upset a
    // walk over the map itself. Clips cleaned up on the way are skipped, and those created on the
    // way are not visited.
    std::vector<Ref<ClipOnMap>> clips;
    for (const auto& [id, clip] : registry().instanceMap) clips.push_back(refOf(clip));
    for (const auto& clip : clips) {
        if (!clip->isCleanedUp()) visit(*clip);
    }
}

void ClipOnMap::display(const Ref<Map>& onMap, std::optional<double> atX, std::optional<double> atY,
                        const Ref<engine::Node>& customLayer) {
    // Position and map come first, as everything below reads them.
    x = atX.value_or(x);
    y = atY.value_or(y);
    map = onMap;
    // What it hid was on the map that it leaves.
    if (veil_ > 0) setVeil(0);
    (customLayer ? *customLayer : layerOf(*onMap, layer)).addChild(refOf(this));
    if (clipType == CLIP_TYPE::SPINE) refreshSpine();
    // Repeated because the map's unit could not be applied before there was a map;
    // `scaleBeforeMap` still has the bare factor.
    setScale(scaleBeforeMap);
    refreshShadow();
    draw();
    // Called here since `draw` enters tiles only when it is told to set the position.
    retile();
}

// Without `setXY` the clip is shown elsewhere while its position and tiles stay as they were.
// Returns the drawing position, or the last one if there is no map.
MapPoint ClipOnMap::draw(std::optional<double> atX, std::optional<double> atY, bool setXY) {
    const MapPoint at{atX.value_or(x), atY.value_or(y)};
    if (setXY) {
        x = at.x;
        y = at.y;
        retile();
    }
    const auto onMap = map.lock();
    if (!onMap) return {drawX, drawY};

    const MapPoint drawn = onMap->mapToDraw(centerOf(at));
    drawX = drawn.x;
    drawY = drawn.y;
    isDrawn_ = true;
    // Undrawn, only the place on the map counts: where its nodes, its shadow and its light go does not.
    if (!Map::isDrawn) return drawn;
    // Drawing coordinates grow downwards and the engine's upwards, hence the sign; the depth uses
    // the unnegated value, so clips further down lie in front.
    setPosition(drawX, -drawY);
    setDepth(depthAt(drawY + zorderOffset));
    for (const Limb& limb : skeletons) limb.node->setDepth(depthAt(drawY + limb.params.zoffset));
    setBmpX();
    setBmpY();
    placeShadow();
    refreshLight(at);
    return drawn;
}

void ClipOnMap::changeLayer(engine::Node& newLayer) {
    if (isCleanedUp()) return;
    moveToParent(newLayer);
    retile();
}

void ClipOnMap::delayRemove() {
    // The closure's reference keeps the clip alive until the timer has run.
    MapFrameManager::setTimeout([self = refOf(this)] { self->removeFromParent(); }, 1, this);
}

// Compares the corner tile, so movement within one tile costs nothing further. A clip of size 2
// that moves one column leaves two tiles and enters two. Off the map `after` is empty: all the old
// tiles are left and none is entered.
void ClipOnMap::retile() {
    const auto onMap = map.lock();
    if (noRetile || !onMap || isCleanedUp()) return;
    const Ref<Tile> before = tile;
    const Ref<Tile> after = onMap->mapToTile(position());
    if (after == before) return;

    for (const auto& left : uncovered(*onMap, before, after, size)) leaveTile(left);
    // Changed between the two loops, so `leaveTile` still sees the old tile and `enterTile` the
    // new one.
    tile = after;
    for (const auto& entered : uncovered(*onMap, after, before, size)) enterTile(entered);
    dispatchEvent({std::string(kRetile.text())});
    refreshVisible();
}

void ClipOnMap::removeFromMap() {
    if (const auto onMap = map.lock()) {
        // An empty other square makes this the whole footprint.
        for (const auto& left : uncovered(*onMap, tile, {}, size)) leaveTile(left);
    }
    tile.reset();
    alreadyRemoved = true;
}

void ClipOnMap::enterTile(const Ref<Tile>& entered) {
    if (entered) entered->addOther(*this);
}

void ClipOnMap::leaveTile(const Ref<Tile>& left) {
    if (left) left->removeOther(*this);
}

double ClipOnMap::pointsPerTile() const {
    return map ? map->ptPerTile : kDefaultPointsPerTile;
}

MapPoint ClipOnMap::centerOf(MapPoint corner) const {
    if (size <= 1) return corner;
    // With 96 points a tile, a size of 2 shifts by 48 and a size of 3 by 96.
    const double shift = (size - 1) * pointsPerTile() / 2;
    return {corner.x + shift, corner.y + shift};
}

MapPoint ClipOnMap::getCenter() const {
    return centerOf(position());
}

// Snaps to the grid, unlike `getCenter`. With x at 100 and tiles of 96, a size of 1 gives (1 +
// 0.5) * 96 = 144, and a size of 2 gives 192.
MapPoint ClipOnMap::getGridCenter() const {
    const double side = pointsPerTile();
    return {(std::floor(x / side) + size / 2.0) * side, (std::floor(y / side) + size / 2.0) * side};
}

Ref<Tile> ClipOnMap::getCenterTile() const {
    return map ? map->mapToTile(getCenter()) : nullptr;
}

double ClipOnMap::getRange(MapPoint point) const {
    return GeomPlane::distance(getCenter(), point);
}

double ClipOnMap::getAngle(MapPoint point) const {
    return GeomPlane::angle(getCenter(), point);
}

// On a map the base class gets the factor times the map's unit, so `scale` differs from what was
// asked for. The bare factor is kept for `display`.
void ClipOnMap::setScale(double factor) {
    scaleBeforeMap = factor;
    if (map) mapScale = factor * map->config.scale.unit;
    refreshSpineScale();
    Clip::setScale(map ? mapScale : factor);
}

std::optional<engine::Rect> ClipOnMap::figureOnScreen(double leastWidth) const {
    if (!isShown()) return std::nullopt;
    return figureWherever(leastWidth);
}

std::optional<engine::Rect> ClipOnMap::drawnOnScreen() const {
    if (!bmp || !isShown()) return std::nullopt;
    std::optional<engine::Rect> drawn;
    const auto join = [&](const engine::Rect& box) {
        // An empty box is passed over, as its corner would stretch the union towards a place where
        // nothing is drawn.
        if (box.width <= 0 || box.height <= 0) return;
        if (!drawn) {
            drawn = box;
            return;
        }
        const double left = std::min(drawn->x, box.x);
        const double low = std::min(drawn->y, box.y);
        drawn = engine::Rect{left, low, std::max(drawn->right(), box.right()) - left,
                             std::max(drawn->top(), box.top()) - low};
    };
    join(bmp->getScreenBox());
    for (const Limb& limb : skeletons) {
        if (!limb.node->isShown()) continue;
        if (const auto shown = limb.node->shownBox()) join(limb.node->getTransformToScreen().bounds(*shown));
    }
    return drawn;
}

// The figure goes from the foot upwards by its total height, at least `leastWidth` wide, and does
// not ask whether the clip shows. The corners are converted by the parent, so the node's own turn
// and scale do not bend the box.
std::optional<engine::Rect> ClipOnMap::figureWherever(double leastWidth) const {
    if (!getParent()) return std::nullopt;
    const engine::Node& ground = *getParent();
    const double half = std::max(leastWidth, getFootWidth()) / 2;
    const engine::Vec2 left = ground.toScreen(getPosition() - engine::Vec2{half, 0});
    const engine::Vec2 right = ground.toScreen(getPosition() + engine::Vec2{half, 0});
    const engine::Vec2 head = ground.toScreen(getPosition() + engine::Vec2{0, getTotalHeight()});
    const double bottom = std::min(left.y, head.y);
    return engine::Rect{std::min(left.x, right.x), bottom, std::abs(right.x - left.x),
                        std::max(left.y, head.y) - bottom};
}

std::optional<engine::Rect> ClipOnMap::faceOnScreen(double leastWidth) const {
    const std::optional<engine::Rect> figure = figureOnScreen(leastWidth);
    if (!figure || !portraitInfo) return figure;
    const double middle = std::clamp(toScreen({0, yoff - portraitInfo->y}).y, figure->y, figure->top());
    // The face reaches half as far below the portrait point as the figure does above it. In a
    // figure from 0 to 120 with the point at 80, it goes from 60 to 120.
    const double bottom = std::max(figure->y, middle - (figure->top() - middle) / 2);
    return engine::Rect{figure->x, bottom, figure->width, figure->top() - bottom};
}

double ClipOnMap::getFootWidth() const {
    const double footWidth = getTotalWidth() * scale * shadowScale;
    // A wide picture casts no shadow beyond its footprint: 200 points on a single tile of 96 count
    // as 96.
    return map ? std::min(footWidth, pointsPerTile() * size) : footWidth;
}

void ClipOnMap::setOpacity(double value) {
    // Stored before `refreshLight`, which scales the clip's light by it.
    opacity = value;
    Clip::setOpacity(value);
    if (shadow) shadow->setOpacity(value);
    for (const Limb& limb : skeletons) limb.node->setOpacity(value);
    refreshLight();
}

void ClipOnMap::setVeil(double share) {
    veil_ = std::clamp(share, 0.0, 1.0);
    // Set on the node itself, so the clip's `opacity`, and with it its light, stays as it was. A
    // share of 0 gives 255 and a share of 1 gives `kSeeThroughOpacity`.
    engine::Node::setOpacity(std::round(kFullOpacity - veil_ * (kFullOpacity - kSeeThroughOpacity)));
}

void ClipOnMap::jumpWord(const std::string& text, const std::string& font, const JumpWordOptions& options) {
    constexpr engine::Vec2 kScatter{16, 10};
    constexpr double kAboveHead = 30;
    constexpr double kLowerWithoutBody = 15;
    if (global.noEffect || !map || !Map::isDrawn) return;

    engine::Vec2 offset{0, getTotalHeight() + kAboveHead + options.yOffset - (noEntity ? kLowerWithoutBody : 0)};
    if (!options.noRandom) {
        // Spreads words that come together: up to 8 points to either side, and below up to 5 up or
        // down.
        offset.x += (Unseeded::next() - 0.5) * kScatter.x;
        offset.y += (Unseeded::next() - 0.5) * kScatter.y;
    }
    const MapPoint foot = map->mapToDraw(getCenter());
    const auto word = make<MapFont>(font, text, 1);
    word->setZOrder(options.depth);
    // The foot counts downwards and the offset upwards, so just the foot's y is negated.
    word->display(*map->hudHighLayer, foot.x + offset.x, -foot.y + offset.y);
    word->keepOff(map->wordsKeepOff(), options.jumpHeight);
    word->riseClearOfShown();
    word->jumpIn(options.lastingTime, options.jumpHeight);
}

// Made on first use. `onExit` drops it, so a later call makes a new one.
Ref<UnitEffect> ClipOnMap::getEffectGen() {
    if (!effectGen_) effectGen_ = make<UnitEffect>(refOf(this));
    return effectGen_;
}

Ref<Clip> ClipOnMap::clone(Ref<Clip> copy) {
    copy = Clip::clone(copy ? copy : make<ClipOnMap>());
    // `Clip::clone` hands on `scale`, which already holds the map's unit; `display` would multiply
    // by the unit once more.
    copy->setScale(1);
    if (const auto placed = copy.as<ClipOnMap>(); placed && map) {
        placed->display(map.lock(), x, y);
        cloneAction(*placed);
    }
    return copy;
}

void ClipOnMap::onExit() {
    // Skipped when the whole scene goes, so here the tiles, shadow and light are not undone one by
    // one.
    if (!MyApp::sceneChanging()) {
        // First, since a fade that is stopped takes one last step, which would put the light back.
        if (effectGen_) effectGen_->destroy();
        effectGen_.reset();
        clearSpine();
        removeFromMap();
        if (shadow) std::exchange(shadow, nullptr)->removeFromParent();
        clearLight();
    }
    Clip::onExit();
}

void ClipOnMap::onCleanup() {
    // Comes first, as it may still run `onExit`, which needs `tile` to leave the footprint and
    // `lightPreTiles_` to take the light back.
    Clip::onCleanup();
    registry().remove(*this);
    tile.reset();
    lightPreTiles_.clear();
}

// What a unit wears and holds, kept in step with its body.
#include "base/error.h"
#include "runtime/sheet_util.h"
#include "ui/animation.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/avatar.h"
#include "world/unit/blade_trail.h"
#include "world/unit/unit.h"

namespace {

// The body is the unit's own picture `bmp`, not a piece of `avatarMap`, so only the depth tables
// use this key; `wearAvatar` starts at layer 1.
constexpr int kBodyLayer = 0;

// Shared by all units and keyed by model name, so units of one model read the same tables.
std::map<std::string, Ref<const AvatarTables>> avatarCache;

Ref<engine::Sprite> copyOf(const engine::Sprite& picture) {
    const auto copy = make<engine::Sprite>(picture.getSpriteFrame());
    copy->setAnchor(picture.getAnchor());
    copy->setScaleX(picture.getScaleX());
    copy->setScaleY(picture.getScaleY());
    copy->setPosition(picture.getPosition());
    return copy;
}

// The wrapper takes the piece's rotation, scale and position, while the picture inside keeps its
// own scale and place; copying only one of them would lose the other half of the pose.
Ref<engine::Node> copyOf(const Animation& piece) {
    const auto copy = make<engine::Node>();
    copy->setCascade(true);
    copy->addChild(copyOf(*piece.getPicture()));
    copy->setRotation(piece.getRotation());
    copy->setScaleX(piece.rawGetScaleX());
    copy->setScaleY(piece.rawGetScaleY());
    copy->setPosition(piece.getPosition());
    return copy;
}

}

Ref<engine::Node> Unit::AvatarPiece::node() const {
    if (worn) return worn;
    return held;
}

Ref<engine::Sprite> Unit::AvatarPiece::picture() const {
    return worn ? worn->bmp : held->getPicture();
}

void Unit::setAvatarCache(const std::string& name, Ref<const AvatarTables> tables) {
    avatarCache[name] = std::move(tables);
}

Ref<const AvatarTables> Unit::getAvatarCache(const std::string& name) {
    const auto found = avatarCache.find(name);
    return found == avatarCache.end() ? nullptr : found->second;
}

// The old pieces and tables go before the new model loads: `initAvatar` fills the tables only
// while there are none, so tables left over would go on posing pieces for the former model.
// Dressing comes last, as it needs the new model.
void Unit::load(const std::string& name) {
    clearAvatar();
    avatarTables_.reset();
    avatarInfo = {};
    EffectHolder::load(name);
    refreshTotalWidthAndHeight();
    updateAvatar();
}

void Unit::initAvatar() {
    if (!avatarTables_) setAvatarInfo(avatarInfo);
}

// `currentVectorInfo_` points into the tables, so it is emptied before they are replaced. The
// cache is asked first: a block is parsed for the first unit of a model, and a later block under
// the same model name is not read.
void Unit::setAvatarInfo(const Value& avatarBlock) {
    if (blade_) blade_->dropSwing();
    if (!avatarBlock.isObject()) return;
    currentVectorInfo_.clear();
    avatarTables_ = getAvatarCache(modelName);
    if (avatarTables_) return;
    avatarTables_ = make<const AvatarTables>(avatarBlock);
    setAvatarCache(modelName, avatarTables_);
}

std::vector<Unit::ExtraAvatar> Unit::avatarColumns(const Row& row) {
    std::vector<ExtraAvatar> cells;
    for (const Row& couple : SheetUtil::getColumnList(row, {"avatar_index_", "avatar_id_"}, {"avatar", "value"})) {
        cells.push_back({couple.text("avatar"), couple["value"]});
    }
    return cells;
}

// Without a row, or with `noAvatar`, the layers stay as they are; `setExtraAvatar` then only
// stores its list.
void Unit::updateAvatar() {
    if (!data || noAvatar) return;
    AvatarNames names;
    resolveAvatar(avatarColumns(data), names);
    wearAvatar(std::move(names));
}

// A later cell overwrites an earlier one with the same key, which is how the extra list wins over
// the row. A cell that yields no string becomes an empty name, so an extra entry can also take off
// what the row puts on.
void Unit::resolveAvatar(const std::vector<ExtraAvatar>& cells, AvatarNames& names) {
    for (const auto& [key, value] : cells) names[key] = SheetUtil::getString(value, random.get()).value_or("");
}

void Unit::wearAvatar(AvatarNames names) {
    if (extraAvatar) resolveAvatar(*extraAvatar, names);
    for (int avatarLayer = 1; avatarLayer <= kLastAvatarLayer; ++avatarLayer) {
        // The index operator adds an empty name for a missing key, so a layer that nobody mentions
        // is removed just like one that is left blank.
        const std::string& name = names[fmt::format("avatar_{}", avatarLayer)];
        if (name.empty()) {
            removeAvatar(avatarLayer);
        } else {
            setAvatar(name, avatarLayer);
        }
    }
}

void Unit::setExtraAvatar(std::vector<ExtraAvatar> overrides) {
    extraAvatar = std::move(overrides);
    updateAvatar();
}

void Unit::clearExtraAvatar() {
    extraAvatar.reset();
    updateAvatar();
}

// The tables must be there before the layer is checked against them. The old piece goes in any
// case, even when the body has no place for the new one.
void Unit::setAvatar(const std::string& name, int avatarLayer) {
    initAvatar();
    removeAvatar(avatarLayer);
    if (checkedAt(AVATAR_LAYERS, avatarLayer) == AVATAR_TYPE::VECTOR) {
        if (checkAvatarVector(avatarLayer)) {
            const auto held = make<Animation>();
            held->load(name);
            // A held piece plays its own animation on the map's frames, unlike a worn one.
            held->setLooper(MapFrameManager::core());
            held->setScale(scale);
            avatarMap[avatarLayer].held = held;
            addChild(held);
        }
    } else if (avatarTables_) {
        const auto worn = make<Clip>();
        worn->load(name);
        // A worn clip must not play by itself: `setFrame` gives it the body's action and frame,
        // which keeps the two in step.
        worn->stopPlay();
        worn->setScale(scale);
        avatarMap[avatarLayer].worn = worn;
        addChild(worn);
        refreshAfterAvatarChange();
    }
    // Poses the new piece at once; until a frame is set it has neither its depth nor its
    // visibility.
    const Facing direction = getDirection(0);
    setFrame(action, direction, getNextFrame(direction));
}

// The swing was set from a held piece, so it is dropped before any piece goes. The entry leaves
// the map before the refresh, so the sizes no longer count it, and `removed` keeps the piece alive
// until the end.
void Unit::removeAvatar(int avatarLayer) {
    if (blade_) blade_->dropSwing();
    const auto removed = avatarMap.extract(avatarLayer);
    if (!removed) return;
    removed.mapped().node()->removeFromParent();
    currentVectorInfo_.erase(avatarLayer);
    refreshAfterAvatarChange();
}

void Unit::clearAvatar() {
    if (blade_) blade_->dropSwing();
    if (avatarMap.empty()) return;
    // The map is emptied first, so whatever runs during the removal finds no pieces, and one
    // refresh serves for all layers.
    for (const auto& [avatarLayer, piece] : std::exchange(avatarMap, {})) piece.node()->removeFromParent();
    currentVectorInfo_.clear();
    refreshAfterAvatarChange();
}

void Unit::refreshAfterAvatarChange() {
    refreshTotalWidthAndHeight();
    refreshShadow();
    updateColor();
}

bool Unit::checkAvatarVector(int avatarLayer) const {
    return avatarTables_ && avatarTables_->hasVectors(avatarLayer);
}

const AvatarVector* Unit::getAvatarVector(std::string_view name, int direction, int index, int avatarLayer) const {
    return avatarTables_ ? avatarTables_->vector(name, direction, index, avatarLayer) : nullptr;
}

// The body goes first, because it reports the frame that it really shows, and the depths are
// looked up by that one. A piece is visible only if this frame has a depth for its layer and,
// besides, a vector for a held piece or the same action for a worn one.
ClipFrame Unit::setFrame(const std::string& name, Facing direction, int index) {
    ClipFrame shown = EffectHolder::setFrame(name, direction, index);
    if (!Map::isDrawn) return shown;
    // The tables count directions from 1 and `Facing` from 0, so direction 0 reads entry 1.
    const auto* layers = avatarTables_ ? avatarTables_->frame(shown.action, direction.d + 1, shown.frame) : nullptr;
    if (!layers) return shown;

    for (const auto& [avatarLayer, piece] : avatarMap) {
        const auto depth = layers->depths.find(avatarLayer);
        bool isShown = depth != layers->depths.end();
        if (piece.held) {
            isShown = isShown && poseHeldPiece(avatarLayer, *piece.held, {name, direction, index}, shown);
        } else if (piece.worn->hasAction(shown.action)) {
            piece.worn->angle = angle;
            piece.worn->setFrame(shown.action, direction, shown.frame);
        } else {
            isShown = false;
        }
        piece.node()->setVisible(isShown);
        // The sign is turned: a depth of 3 in the table becomes a node depth of -3. The body below
        // follows the same rule, so all of them sort together.
        if (isShown) piece.node()->setDepth(-depth->second);
    }
    if (const auto body = layers->depths.find(kBodyLayer); body != layers->depths.end()) bmp->setDepth(-body->second);
    return shown;
}

/// False if the frame has no place for the piece.
bool Unit::poseHeldPiece(int avatarLayer, Animation& piece, const ClipFrame& asked, const ClipFrame& shown) {
    const Facing direction = asked.direction;
    const AvatarVector* vector = getAvatarVector(asked.action, direction.d + 1, asked.frame, avatarLayer);
    // Stored even when null, which tells `setAvatarZ` to look a vector up by itself.
    currentVectorInfo_[avatarLayer] = {vector, direction};
    if (!vector) return false;

    const bool isMirrored = direction.scale < 0;
    placeHeldPiece(piece, *vector, direction);
    // These are percentages: 150 gives a scale of 1.5. If either is absent, the inner scale is
    // left alone.
    if (vector->sx && vector->sy) piece.setInnerScale(*vector->sx / 100, *vector->sy / 100);
    piece.setAction(vector->action.empty() ? "idle" : vector->action);
    piece.setMirror(isMirrored);
    // Mirroring reflects the angle about the vertical: 30 gives a rotation of 120, and mirrored
    // 180 - 30 + 90 = 240.
    piece.setRotation((isMirrored ? 180 - vector->a : vector->a) + 90);

    if (!vector->blade) {
        if (blade_) blade_->dropSwing();
    } else if (const auto* next = getAvatarVector(shown.action, direction.d + 1, shown.frame + 1, avatarLayer)) {
        // The unit owns the trail, so the trail gets a weak reference back; a strong one would
        // keep both alive for good.
        if (!blade_) blade_ = make<BladeTrail>(weakOf(this));
        blade_->setSwing(piece, *vector, *next, direction);
    }
    return true;
}

// The table's y counts downwards and the node's upwards, and height is scaled along with the
// offset. With x 10, y 20, a height of 5, a direction scale of -1 and a total scale of 2, the
// piece lies at (-20, -30).
void Unit::placeHeldPiece(Animation& piece, const AvatarVector& vector, Facing direction) const {
    piece.setPosition(engine::Vec2{vector.x * direction.scale, getZ() - vector.y} * scale * exScale);
}

void Unit::setScale(double factor) {
    EffectHolder::setScale(factor);
    // The total sizes have `scale` multiplied in, so they are stale until this runs.
    refreshTotalWidthAndHeight();
}

void Unit::refreshScale() {
    EffectHolder::refreshScale();
    const Facing direction = getDirection();
    for (const auto& [avatarLayer, piece] : avatarMap) {
        if (piece.worn) {
            piece.worn->setScale(scale * exScale);
        } else if (const auto* vector = getAvatarVector(action, direction.d + 1, frame, avatarLayer)) {
            piece.held->setScale(scale * exScale);
            // The position of a held piece contains the scale too, so scaling alone would leave it
            // away from the hand.
            placeHeldPiece(*piece.held, *vector, direction);
        }
    }
}

void Unit::setAvatarZ(std::optional<int> atFrame) {
    for (const auto& [avatarLayer, piece] : avatarMap) {
        if (piece.worn) {
            piece.worn->z = getZ();
            piece.worn->setBmpY();
            continue;
        }
        // This is a copy, so a vector found by the fallback below is not stored. `atFrame` counts
        // only in that fallback.
        auto [vector, direction] = currentVectorInfo_[avatarLayer];
        if (!vector) {
            direction = getDirection();
            vector = getAvatarVector(action, direction.d + 1, atFrame.value_or(frame), avatarLayer);
        }
        if (vector) placeHeldPiece(*piece.held, *vector, direction);
    }
}

// Takes the larger side of the body and the worn pieces separately; held pieces do not count. A
// body of 40 by 60 with a worn piece of 50 by 30 at scale 2 gives 100 by 120.
void Unit::refreshTotalWidthAndHeight() {
    if (clipType == CLIP_TYPE::NONE) return;
    engine::Size largest{originalWidth, originalHeight};
    for (const auto& [avatarLayer, piece] : avatarMap) {
        if (!piece.worn) continue;
        largest.width = std::max(largest.width, piece.worn->originalWidth);
        largest.height = std::max(largest.height, piece.worn->originalHeight);
    }
    totalWidth = largest.width * scale;
    totalHeight = largest.height * scale;
}

// The names follow in ascending order of layer, as the map is sorted, but the layer numbers are
// not part of the key.
std::string Unit::getAvatarKey() const {
    std::string key = modelName;
    for (const auto& [avatarLayer, piece] : avatarMap) key += "-" + piece.name();
    return key;
}

const std::string& Unit::AvatarPiece::name() const {
    return worn ? worn->modelName : held->animationName;
}

Ref<engine::Node> Unit::getSnapshot() const {
    const auto snapshot = EffectHolder::getSnapshot();
    for (const auto& [avatarLayer, piece] : avatarMap) {
        if (!piece.node()->isVisible()) continue;
        const Ref<engine::Node> copy = piece.held ? copyOf(*piece.held) : copyOf(*piece.worn->bmp);
        // The copy keeps the depth of its piece, so the snapshot stacks as the unit does.
        snapshot->addChild(copy, piece.node()->getDepth());
    }
    return snapshot;
}

void Unit::playNext() {
    // Runs before the base class goes on to the next frame, so the trail is made from the swing as
    // last set.
    if (blade_ && !bladeDisabled) blade_->makeBlade();
    EffectHolder::playNext();
}

void Unit::clearBlade() {
    clearBladeInfo();
    clearBladePolygon();
}

void Unit::clearBladeInfo() {
    if (blade_) blade_->clearInfo();
}

void Unit::clearBladePolygon() {
    if (blade_) blade_->clearPolygons();
}

engine::Color Unit::getBladeColor(int, engine::Color color, double alpha) const {
    return color.withAlpha(alpha * 255);
}

// Loading a clip, its looks and its life. clip_play.cpp has its actions and frames.
#include "world/clip/clip.h"

#include "base/callback.h"
#include "base/error.h"
#include "base/ref.h"
#include "runtime/app.h"
#include "runtime/math_util.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "ui/question.h"
#include "world/clip/skeletal_portrait.h"
#include "world/map/map_frame_manager.h"

#include <cmath>
#include <numbers>
#include <span>

namespace {

using std::numbers::pi;

// Turns a name into what a clip shows and keeps the picture in step with its facing, scale, turn
// and height. Models and skeletal sets are read on first use into maps that clips share; `load`
// copies a model's values into the clip and then starts play, while a leading "@" leads to
// `loadSpine`. The scale setters store a factor and let `refreshScale` work `bmp` out anew, which
// ends in `setBmpX` and `setBmpY`, where the offsets of turning, height and effects meet.
// `getDirection` reads the compass tables to choose the drawn direction and its mirroring from
// `angle`. At the end of a clip's life `onCleanup` makes sure that `onExit` has run.
std::map<std::string, Ref<const Model>> loadedModel;
/// A blow's effect is a skeletal set, so battles read the same few again and again.
std::map<std::string, Ref<const SkeletalSet>> loadedSpine;
// An empty value is an answer too: the set has been asked for its portrait and gave none.
std::map<std::string, std::optional<PortraitInfo>> spinePortraits;

/// The facings of equal sectors of the circle, the first of which begins at `start` degrees.
struct Compass {
    double start;
    std::vector<Facing> sectors;

    // A sector holds its start but not its end. With eight sectors from 22.5, 180 degrees make a
    // turn of 157.5, and 157.5 * 8 / 360 = 3.5 gives sector 3. The last modulo wraps an index that
    // rounding has lifted to the number of sectors. `degrees` must be finite, as converting NaN to
    // an index is undefined.
    Facing at(double degrees) const {
        const double turn = MathUtil::floorMod(degrees - start, 360);
        const auto sector = static_cast<std::size_t>(turn * static_cast<double>(sectors.size()) / 360);
        return sectors[sector % sectors.size()];
    }
};

/// By the number of directions that an action is drawn in.
const std::map<int, Compass> kCompasses{
    {1, {45, {{0, 1}, {0, -1}}}},
    {2, {45, {{0, 1}, {1, 1}, {1, -1}, {0, -1}}}},
    {3, {0, {{0, 1}, {1, 1}, {2, 1}, {1, -1}}}},
    {4, {0, {{0, 1}, {1, 1}, {3, 1}, {2, 1}}}},
    {5, {22.5, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {3, -1}, {2, -1}, {1, -1}}}},
};
// Mirrored and plain quarters alternate: 45 to 135 degrees is mirrored, 135 to 225 plain, and so
// on round the circle.
const Compass kMirrorCompass{45, {{0, -1}, {0, 1}, {0, -1}, {0, 1}}};

/// A value from one of the ranges "0-30,150-180".
double drawFromRanges(const std::string& text) {
    const auto ranges = StringUtil::split(text, ",");
    // Each range is equally likely whatever its width; the value is then drawn evenly within it. A
    // bound that cannot be had counts as 0.
    const auto [low, high] = StringUtil::getMinMax(ranges[Unseeded::nextInt(0, static_cast<int>(ranges.size()) - 1)]);
    return std::lerp(low.value_or(0), high.value_or(0), Unseeded::next());
}

std::map<std::string, double, std::less<>> holdsByAction(const Value& table) {
    std::map<std::string, double, std::less<>> holds;
    for (const auto& [action, hold] : table.members()) holds[action] = hold.number();
    return holds;
}

}

// Clips that are still alive keep their models and sets through their own references; later loads
// read the files again.
void Clip::clear() {
    loadedModel.clear();
    loadedSpine.clear();
    spinePortraits.clear();
}

// The entry is made only after `Model::read` has returned, so a read that throws leaves nothing
// behind and the next call tries again.
Ref<const Model> Clip::loadModel(const std::string& modelName) {
    if (const auto found = loadedModel.find(modelName); found != loadedModel.end()) return found->second;
    return loadedModel.emplace(modelName, Model::read(modelName)).first->second;
}

// Direction and frame are lowered by one because callers count from 1 and the sheets from 0:
// direction 1, frame 1 is the very first picture. An unknown action is an error here, with no
// falling back to "idle".
std::string Clip::getModelSnapShot(const std::string& modelName, const std::string& action, int direction, int frame) {
    const Model::Sheets* sheets = loadModel(modelName)->sheets(action);
    if (!sheets) fail("the model {} has no action {}", modelName, action);
    return checkedAt(checkedAt(*sheets, direction - 1), frame - 1).name;
}

void Clip::setUp() {
    Node::setUp();
    setCascade(true);
    bmp = add<engine::Sprite>();
}

void Clip::load(const std::string& name) {
    if (name.starts_with('@')) {
        loadSpine(name.substr(1));
        return;
    }
    model = loadModel(name);
    // The old box belongs to the former model, so there is none until a new picture shows.
    shownBox_.reset();
    modelName = name;
    clipType = CLIP_TYPE::MODEL;
    isPic = false;
    originalWidth = model->size.width;
    originalHeight = model->size.height;
    width = originalWidth * scale;
    height = originalHeight * scale;

    isShadow = model->shadow;
    light = model->light;
    avatarInfo = model->avatar;
    // Must come before `applyParameters`, which may turn the picture, and `setRotate` takes its
    // pivot from here.
    portraitInfo = model->portraitInfo.value_or(PortraitInfo{.y = -height / 2});
    param = model->param;
    applyParameters();

    yoff = model->yoff;
    playSkip = model->playSkip * 2;
    // The model counts its loop frame from 0 and `frame` counts from 1, so a loop of 0 returns to
    // frame 1.
    loopFrame = model->loop + 1;
    layer = model->layer;
    rotate = model->rotate;
    one = model->one;
    // The action outlives a change of model, so it is checked against the new one; this needs
    // `model` to be set already.
    action = playable(action);
    if (isSelfUpdate) return;
    startPlay();
    playNext();
}

void Clip::applyParameters() {
    // `played_` caches holds that come from the parameters, so it has to be looked up again.
    played_.isKnown = false;
    actionSkip_ = holdsByAction(param["actionSkip"]);
    shadowScale = param["shadow_scale"].number(1);
    noHurtColor = param["no_hurt_color"].integer() == 1;
    // Parameters that are tested with `has` leave the current value alone when they are absent;
    // most of the others fall back to a default.
    if (param.has("battle_height")) battleHeight = param["battle_height"].number();
    lastFrame_ = holdsByAction(param["lastFrame"]);
    // This squeezes the node and not `bmp`, so `refreshScale`, which writes to `bmp`, does not
    // undo it.
    if (param.has("flatten")) setScaleY(param["flatten"].number(1));
    rotateOffset_ = param["rotate_offset"].number();
    if (param.has("rotate_random")) {
        rotateOffset_ = drawFromRanges(param["rotate_random"].text());
        setRotate(0);
    }
    autoRotate_ = param["auto_rotate"].number();
    if (autoRotate_ != 0) setRotation(Unseeded::nextInt(0, 359));
    // An alpha of 0.5 gives floor(127.5) = 127.
    if (param.has("alpha")) setOpacity(std::floor(param["alpha"].number(1) * 255));
    overhead = param["overhead"].integer() == 1;
    zorderOffset = param["zorder_offset"].number(zorderOffset);
}

void Clip::loadSpine(const std::string& setName) {
    // The reference creates an empty entry before the read. If the read throws, the entry stays
    // empty, and the test below makes the next call read again.
    auto& known = loadedSpine[setName];
    if (!known) {
        known = SkeletalSet::read(setName);
        spinePortraits[setName] = skeletalPortrait(setName);
    }
    spineData = known;
    clipType = CLIP_TYPE::SPINE;
    // The "@" is put back so that `clone` can hand `modelName` to `load` and arrive here again.
    modelName = "@" + setName;
    spineName = setName;
    isPic = false;
    model.reset();
    shownBox_.reset();
    bmp->setSpriteFrame({});
    light = spineData->light;
    portraitInfo = spinePortraits[setName];
    width = originalWidth = spineData->size.width;
    height = originalHeight = spineData->size.height;
}

void Clip::loadPic(const std::string& path) {
    clipType = CLIP_TYPE::PIC;
    modelName = path;
    isPic = true;
    model.reset();
    shownBox_.reset();
    avatarInfo = {};

    // The sprite is replaced, not refilled, so whoever kept the old `bmp` holds one that is no
    // longer shown.
    bmp->removeFromParent();
    bmp = path.empty() ? add<engine::Sprite>() : add<engine::Sprite>(path);
    bmp->setAnchor({0.5, 0});
    originalWidth = bmp->getContentSize().width;
    originalHeight = bmp->getContentSize().height;
    isShadow = true;
    light = {};
    yoff = 0;
    layer = kBaseLayer;
    rotate = true;
    // Has to precede the portrait, which is placed by the scaled `height` that this works out.
    refreshScale();
    portraitInfo = PortraitInfo{.mirror = 1, .y = -height / 2};
}

Ref<Clip> Clip::clone(Ref<Clip> copy) {
    if (!copy) copy = make<Clip>();
    if (isPic) {
        copy->loadPic(modelName);
    } else {
        copy->load(modelName);
    }
    copy->setScale(scale);
    cloneAction(*copy);
    return copy;
}

// `setAction` comes first, as it starts the action on the target, and the frame and countdown then
// put it at this clip's point. The angle must be set before `setFrame`, since `getDirection` reads
// it. The target's own `action` is used because it may have settled on another one.
void Clip::cloneAction(Clip& target) const {
    target.setAction(action);
    target.frame = frame;
    target.playCount = playCount;
    target.angle = angle;
    target.setFrame(target.action, target.getDirection(), frame);
}

Facing Clip::getDirection(std::optional<double> radians) const {
    const double degrees = engine::toDegrees(radians.value_or(angle)) + (directionBackward ? 180 : 0);
    const int directions = getTotalDirection();
    // Covers angles that are NaN or infinite, which `Compass::at` cannot take.
    if (!std::isfinite(degrees)) return {};
    if (isAngleMirror && directions <= 1) return kMirrorCompass.at(degrees);
    if (directions == 1 && (one || rotate)) return {};
    const auto compass = kCompasses.find(directions);
    // With five directions, 0 degrees makes a turn of 337.5 and so sector 7: direction 1,
    // mirrored. Numbers of directions without a table, 0 among them, give the plain first facing.
    return compass == kCompasses.end() ? Facing{} : compass->second.at(degrees);
}

int Clip::getDir(std::optional<double> radians) const {
    // Rounds to the nearest step of half a turn divided by the directions. With four, a quarter
    // turn is pi/2 / (pi/4) + 0.5 = 2.5, so index 2, which `setDir` turns back into pi/2. The
    // index is not wrapped, so a negative angle can give a negative one.
    return static_cast<int>(std::floor(radians.value_or(angle) / (pi / std::max(1, getTotalDirection())) + 0.5));
}

void Clip::setDir(int index) {
    angle = index * pi / std::max(1, getTotalDirection());
}

void Clip::setAngle(double radians) {
    angle = radians;
    forceAction();
}

void Clip::setDirectionBackward(bool on) {
    directionBackward = on;
    forceAction();
}

double Clip::setRotate(double radians) {
    const double degrees = engine::toDegrees(radians) + rotateOffset_;
    bmp->setRotation(degrees);
    if (portraitInfo) {
        const engine::Vec2 pivot{portraitInfo->x, yoff - portraitInfo->y};
        const double turned = engine::toRadians(degrees) + pi / 2;
        // Moves the picture so that it seems to turn about the portrait point. A pivot of (0, 40)
        // gives no offset at 0 degrees and (-40, -40) at 90. Without portrait info the former
        // offset stays.
        rotateBmpOffset_ = engine::Vec2{std::cos(turned), std::sin(turned)} * pivot.length() - pivot;
    }
    setBmpX();
    setBmpY();
    return degrees;
}

void Clip::setRotateByPosition(bool isFlat, SpacePoint to, SpacePoint from) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double dz = to.z - from.z;
    // The slanted view halves the sideways part and quarters the downward one: a move of (4, 4) on
    // the map goes (0, 2) on screen, which is 90 degrees. Rising makes the downward part smaller.
    setRotate(isFlat ? std::atan2(dy - dz, dx) : std::atan2((dx + dy) / 4 - dz, (dx - dy) / 2));
}

void Clip::setScale(double factor) {
    scale = factor;
    refreshScale();
}

void Clip::setExScale(double factor) {
    exScale = factor;
    refreshScale();
}

void Clip::refreshScale() {
    const double total = scale * exScale;
    // Mirroring is a negative x scale on the picture alone; `width` and `height` stay positive.
    bmp->setScaleX(total * getDirection().scale);
    bmp->setScaleY(total);
    width = originalWidth * total;
    height = originalHeight * total;
    setBmpX();
    setBmpY();
}

double Clip::setBmpX() {
    const double offset = rotateBmpOffset_.x + effectOffset.x;
    bmp->setPositionX(offset * scale * exScale);
    return offset;
}

double Clip::setBmpY() {
    const double offset = yoff - getZ() + rotateBmpOffset_.y + effectOffset.y;
    // The offset counts downwards and the engine upwards, hence the sign. With yoff 10, z 30 and a
    // scale of 2, the offset is -20 and the picture stands 40 above the foot.
    bmp->setPositionY(-offset * scale * exScale);
    return offset;
}

void Clip::setOpacity(double value) {
    // Goes to the picture, which leaves the node's own opacity free for `ClipOnMap::setVeil`.
    bmp->setOpacity(value);
}

void Clip::setBlendFunc(engine::Blend blend) {
    bmp->setBlend(blend);
}

std::string Clip::getAvatarKey() const {
    return modelName;
}

Ref<engine::Node> Clip::getSnapshot() const {
    // The picture sits inside a node of its own, so that the caller can move that node without
    // losing the picture's offset.
    const auto snapshot = make<engine::Node>();
    snapshot->setCascade(true);
    const auto picture = make<engine::Sprite>(bmp->getSpriteFrame());
    picture->setAnchor(bmp->getAnchor());
    picture->setScaleX(bmp->getScaleX());
    picture->setScaleY(bmp->getScaleY());
    picture->setPosition(bmp->getPosition());
    snapshot->addChild(picture, bmp->getDepth());
    return snapshot;
}

void Clip::onEnter() {
    hasExited_ = false;
}

void Clip::onExit() {
    hasExited_ = true;
    if (!MyApp::sceneChanging()) MapFrameManager::clearLoop(this);
}

void Clip::onCleanup() {
    // `onExit` is virtual, so a subclass's parting work runs here too for a clip that has not
    // exited.
    if (!hasExited_) onExit();
    actionOverFunc_ = nullptr;
    removeAllEventListeners();
}

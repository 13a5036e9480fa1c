/*
 * Keeps a view centre in node points, draws the part of the map around it, and turns touches into
 * drags, glides and spot taps. Scrolling, tweens and zoom changes meet in `scrollTo`, which clamps
 * the centre, moves the two origin nodes and culls. Culling makes tiles and icon sprites for cells
 * that come near and drops them for cells that leave, while `placedIcons_` keeps what is needed to
 * make them again. The nodes come from `setUp` and the grid from `load`, so both must precede the
 * first scroll.
 */
#include "ui/scroll_map.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "runtime/app.h"
#include "runtime/looper.h"
#include "runtime/resources.h"
#include "ui/ui_manager.h"

#include <algorithm>

using engine::Node;
using engine::Vec2;

namespace {

constexpr double kCullMargin = 150;
constexpr double kDragThreshold = 10;
constexpr std::size_t kRecentPoints = 3;
constexpr double kSpeedSeconds = 0.02;
constexpr double kGlideStart = 5;
constexpr double kGlideDecay = 0.9;
constexpr double kGlideStop = 0.1;
constexpr const char* kGlideTask = "inertialScroll";

// Touches are mapped onto the tilted plane by a fit, not by the camera's own matrix.
constexpr double kBottomDepth = 430;
constexpr double kDepthForX = 485;
constexpr double kDepthForY = 500;
constexpr double kSquash = 0.92;

Ref<Node> addGroup(Node& parent, int depth = 0) {
    const auto group = make<Node>();
    group->setCascadeOpacity(true);
    parent.addChild(group, depth);
    return group;
}

/// A range that is empty gives its middle.
double within(double value, double low, double high) {
    // `std::clamp` is undefined when low exceeds high, which happens when the map is smaller than
    // the view: 400 and 300 give 350.
    return high < low ? (low + high) / 2 : std::clamp(value, low, high);
}

}

ScrollMap::ScrollMap(const engine::Rect& viewRect, bool isClipping)
    : RectClip(viewRect), FrameTasks(static_cast<Node&>(*this)), viewRect_(viewRect), isClipping_(isClipping) {}

void ScrollMap::setUp() {
    RectClip::setUp();
    setSwallowsTouches(false);
    setCascadeOpacity(true);
    tileLayer_ = addGroup(*this, 1);
    contentLayer_ = addGroup(*this, 2);
    // A tilt turns the layers about the view's lower edge, which is what the touches are mapped back by.
    for (const auto& layer : {tileLayer_, contentLayer_}) layer->setContentSize(viewRect_.size());
    // The layers stay put and carry the tilt while these inner nodes scroll and scale, so the
    // tilt's axis does not wander with the map.
    tileOrigin_ = addGroup(*tileLayer_);
    contentOrigin_ = addGroup(*contentLayer_);
}

void ScrollMap::onExit() {
    if (MyApp::sceneChanging()) return;
    // The tween callbacks hold a `Ref` to the map, so a running tween could go on scrolling it
    // after it has left the scene.
    Looper::stopTween(zoomTween_);
    stopScrolling();
    onTapTag = nullptr;
    onDrag = nullptr;
    onScroll_ = nullptr;
}

void ScrollMap::drawTree(engine::Renderer& renderer) {
    isClipping_ ? RectClip::drawTree(renderer) : Node::drawTree(renderer);
}

bool ScrollMap::admitsTouch(Vec2 screen) const {
    return !isClipping_ || RectClip::admitsTouch(screen);
}

void ScrollMap::load(const std::string& mapName) {
    // Erasing comes first because `eraseCell` looks icons up in `placedIcons_`, and it walks a
    // copy because each call removes from `visibleCells_`. The empty set then makes the next
    // scroll draw its cells anew.
    for (const GridCell& cell : std::set(visibleCells_)) eraseCell(cell);
    placedIcons_.clear();
    iconsInCell_.clear();
    read(mapName);
    for (const auto& [idx, icon] : getIconDatas()) {
        if (!icon.pic.empty()) addIcon(idx, Resources::getFinalRes(pictureFolder_ + "icon_" + icon.pic + ".png"));
    }
}

// ---- The view

Vec2 ScrollMap::clamped(Vec2 center) const {
    const engine::Size map = getMapSize();
    const engine::Rect border = getBorder();
    // The centre stays half a view inside the border, whose y is turned over from file
    // coordinates. With view origin 0, zoom 1, a view 960 wide and a map 2000 wide without a
    // border of its own, x runs from 480 to 1520.
    const Vec2 low = halfView() - viewRect_.origin() + Vec2(border.x, map.height - border.top()) / zoom_;
    const Vec2 high = Vec2(map.width, map.height) - halfView() - viewRect_.origin() -
                      Vec2(map.width - border.right(), border.y) / zoom_;
    return {within(center.x, low.x, high.x), within(center.y, low.y, high.y)};
}

void ScrollMap::scrollTo(std::optional<double> x, std::optional<double> y) {
    center_ = clamped({x.value_or(getCenter().x), y.value_or(getCenter().y)});
    // Where the map's lower left corner must lie to bring the centre to the middle of the view.
    // For a view 960 wide, no offset, centre x 500 and scale 2 it is 480 - 1000 = -520.
    const Vec2 corner = viewRect_.size().center() - *center_ * drawScale() + offset_;
    contentOrigin_->setPosition(corner);
    // Tiles hang down from the map's top-left corner, so their origin sits one map height higher.
    tileOrigin_->setPosition(corner + Vec2(0, getMapSize().height * drawScale()));
    cull();
    onScroll_(*center_);
}

void ScrollMap::scrollAgain() {
    if (center_) scrollTo({}, {});
}

Vec2 ScrollMap::centerOfTag(const std::string& tag) const {
    return flipped(tagged(tag).position) + Vec2(-viewRect_.x, viewRect_.y) / zoom_;
}

void ScrollMap::scrollToTag(const std::string& tag, double xOffset, double yOffset) {
    const Vec2 center = centerOfTag(tag);
    scrollTo(center.x + xOffset, center.y + yOffset);
}

void ScrollMap::tweenTo(Vec2 target, double time, std::string_view easing, Callback<void()> onComplete,
                        Callback<void(bool)> onUpdate) {
    stopScrolling();
    const auto arrive = [=, self = refOf(this)] {
        self->scrollTo(target.x, target.y);
        onComplete();
        onUpdate(true);
    };
    const auto step = [=, self = refOf(this)](const TweenValues& center) {
        self->scrollTo(center[0], center[1]);
        onUpdate(false);
    };
    moveTween_ = Looper::tween(time, {getCenter().x, getCenter().y}, {target.x, target.y}, easing, arrive, step);
}

void ScrollMap::tweenToTag(const std::string& tag, double time, std::string_view easing, Callback<void()> onComplete) {
    tweenTo(centerOfTag(tag), time, easing, std::move(onComplete));
}

void ScrollMap::stopScrolling() {
    removeEnterFrame(kGlideTask);
    Looper::stopTween(std::exchange(moveTween_, {}));
}

void ScrollMap::setZoom(double zoom) {
    zoom_ = zoom;
    setViewZoom(viewZoom_);
}

void ScrollMap::setViewZoom(double viewZoom) {
    viewZoom_ = viewZoom;
    tileOrigin_->setScale(drawScale());
    contentOrigin_->setScale(drawScale());
    scrollAgain();
}

void ScrollMap::tweenViewZoom(double viewZoom, double time, std::string_view easing) {
    Looper::stopTween(zoomTween_);
    zoomTween_ = Looper::tween(time, viewZoom_, viewZoom, easing, {},
                               [self = refOf(this)](const TweenValues& value) { self->setViewZoom(value[0]); });
}

void ScrollMap::fitZoom(engine::Size size, int policy) {
    // Needs a loaded map, whose size is the divisor. A map of 2000 by 1000 in 1000 by 800 gives
    // 0.5 and 0.8: `FIT_NO_BORDER` takes 0.8 and fills the area, `FIT_SHOW_ALL` takes 0.5 and fits
    // inside.
    const double byWidth = size.width / getMapSize().width;
    const double byHeight = size.height / getMapSize().height;
    switch (policy) {
    case FIT_NO_BORDER: return setZoom(std::max(byWidth, byHeight));
    case FIT_SHOW_ALL: return setZoom(std::min(byWidth, byHeight));
    case FIT_FIXED_WIDTH: return setZoom(byWidth);
    case FIT_FIXED_HEIGHT: return setZoom(byHeight);
    default: return setZoom(1);
    }
}

void ScrollMap::setPositionOffset(Vec2 offset) {
    offset_ = offset;
    scrollAgain();
}

// ---- Perspective

void ScrollMap::setPerspective(double angle) {
    perspective_ = angle;
    for (const auto& layer : {tileLayer_, contentLayer_}) {
        layer->setCamera(engine::Camera{});
        layer->setTilt(angle);
    }
    for (const auto& [idx, icon] : placedIcons_) {
        if (icon.sprite && !getIconDatas().at(idx).plane) standUpright(*icon.sprite);
    }
    for (const auto& upright : uprightNodes_) {
        if (const auto node = upright.lock()) standUpright(*node);
    }
}

void ScrollMap::standUpright(Node& node) const {
    node.setTilt(-perspective_.value_or(0));
}

double ScrollMap::depthAt(double y) const {
    // Needs a tilt to have been set. At -30 degrees and y 100 it gives 430 + 57.7 = 487.7, so what
    // is higher on the screen lies further off.
    return kBottomDepth - std::tan(engine::toRadians(*perspective_)) * y;
}

Vec2 ScrollMap::transToPlane(Vec2 screen) const {
    const Vec2 middle = engine::Director::viewSize().center();
    const double depth = depthAt(screen.y);
    return {(screen.x - middle.x) * depth / kDepthForX + middle.x,
            (screen.y * depth / kDepthForY - middle.y) * kSquash + middle.y};
}

Vec2 ScrollMap::transToScreen(Vec2 plane) const {
    // The root of a y^2 + b y + c, in the form that also holds for a map that is not tilted at all.
    const Vec2 middle = engine::Director::viewSize().center();
    // Comes from the y formula of `transToPlane`, y * (430 - tan * y) / 500 = c, so the two
    // functions have to change together. Without tilt, c = 86 gives y = 2 * 86 / (0.86 + 0.86) =
    // 100, and back again 100 * 430 / 500 = 86.
    const double a = std::tan(engine::toRadians(*perspective_)) / kDepthForY;
    const double b = -kBottomDepth / kDepthForY;
    const double c = (plane.y - middle.y) / kSquash + middle.y;
    const double y = 2 * c / (-b + std::sqrt(b * b - 4 * a * c));
    return {(plane.x - middle.x) * kDepthForX / depthAt(y) + middle.x, y};
}

Vec2 ScrollMap::mapToScreen(Vec2 point) const {
    const Vec2 plane = ((point - getCenter()) * drawScale() + viewRect_.size().center() + offset_) * zoom_;
    return perspective_ ? transToScreen(plane) : plane;
}

double ScrollMap::mapToScale(Vec2 point) const {
    return perspective_ ? kDepthForX / depthAt(mapToScreen(point).y) * drawScale() : drawScale();
}

// ---- Tiles and icons

std::set<ScrollMap::GridCell> ScrollMap::cellsBetween(Vec2 topLeft, Vec2 bottomRight) const {
    // Rounds down rather than towards zero, so -10 falls in cell -1 and not in cell 0.
    const auto index = [](double coordinate, double side) { return static_cast<int>(std::floor(coordinate / side)); };
    std::set<GridCell> cells;
    for (int column = index(topLeft.x, grid_.width); column <= index(bottomRight.x, grid_.width); ++column) {
        for (int row = index(topLeft.y, grid_.height); row <= index(bottomRight.y, grid_.height); ++row)
            cells.insert({column, row});
    }
    return cells;
}

void ScrollMap::cull() {
    const Vec2 reach = halfView() + Vec2(kCullMargin, kCullMargin);
    std::set<GridCell> wanted;
    for (const auto& [column, rowFromBottom] : cellsBetween(*center_ - reach, *center_ + reach)) {
        // The centre is a node point, so these rows count from the bottom, but cells count from
        // the top: of 4 rows, the lowest is row 3.
        wanted.insert({column, rows_ - 1 - rowFromBottom});
    }
    const std::set<GridCell> before = visibleCells_;
    // New cells are drawn before old ones are erased, so an icon that spans both keeps its sprite
    // instead of being made again.
    for (const GridCell& cell : wanted) {
        if (!before.contains(cell)) drawCell(cell);
    }
    for (const GridCell& cell : before) {
        if (!wanted.contains(cell)) eraseCell(cell);
    }
}

void ScrollMap::drawCell(GridCell cell) {
    // Cells outside the map are noted too, so they do not count as new on each scroll.
    visibleCells_.insert(cell);
    const auto [column, row] = cell;
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return;

    // Pictures are numbered row by row from the top left: with 10 columns, column 3 of row 2 is
    // number 23.
    const auto tile = tileOrigin_->add<engine::Sprite>(
        Resources::getFinalRes(fmt::format("{}_background_{}.png", pictureFolder_, row * columns_ + column)));
    tile->setAnchor({0, 1});
    tile->setPosition(column * grid_.width, -row * grid_.height);
    tiles_[cell] = tile;
    for (const int idx : iconsInCell_[cell]) {
        if (!getIcon(idx)) drawIcon(idx);
    }
}

void ScrollMap::eraseCell(GridCell cell) {
    // Must happen before the icons are checked, or this cell would still count as showing them.
    visibleCells_.erase(cell);
    if (const auto tile = tiles_.extract(cell)) tile.mapped()->removeFromParent();
    for (const int idx : iconsInCell_[cell]) {
        PlacedIcon& icon = placedIcons_.at(idx);
        const bool inView =
            std::ranges::any_of(icon.cells, [&](GridCell covered) { return visibleCells_.contains(covered); });
        if (icon.sprite && !inView) std::exchange(icon.sprite, {})->removeFromParent();
    }
}

void ScrollMap::addIcon(int idx, const std::string& iconPath, int layer, Callback<void(const Ref<Node>&)> callback) {
    const Icon& record = getIconDatas().at(idx);
    const engine::Size size = iconPath.empty() ? engine::Size() : engine::TextureCache::load(iconPath)->size();
    Vec2 anchor{0.5, 0.5};
    // Shifts the picture by moving its anchor the other way: a 100 by 50 picture with offset (10,
    // 5) gets (0.4, 0.6), so its middle lies 10 to the right of the spot and 5 below.
    if (size.width > 0 && size.height > 0) anchor += Vec2(-record.offset.x / size.width, record.offset.y / size.height);

    // Once the record is replaced, the old sprite could no longer be found through it and would
    // stay on the map.
    if (const auto earlier = getIcon(idx)) earlier->removeFromParent();
    const Vec2 before{(size.width - 1) * anchor.x, (size.height - 1) * anchor.y};
    const Vec2 after{size.width * anchor.x, size.height * anchor.y};
    const auto cells = cellsBetween(record.position - before, record.position + after);
    placedIcons_[idx] = {iconPath, layer, std::move(callback), anchor, cells};
    for (const GridCell& cell : cells) iconsInCell_[cell].insert(idx);
    if (std::ranges::any_of(cells, [&](GridCell cell) { return tiles_.contains(cell); })) drawIcon(idx);
}

void ScrollMap::drawIcon(int idx) {
    const Icon& record = getIconDatas().at(idx);
    PlacedIcon& icon = placedIcons_.at(idx);
    icon.sprite = icon.path.empty() ? make<Node>() : Ref<Node>(make<engine::Sprite>(icon.path));
    icon.sprite->setAnchor(icon.anchor);
    // Passes true even for an upright icon to keep it out of `uprightNodes_`, which would
    // otherwise grow each time the sprite is made again. `setPerspective` reaches icons through
    // `placedIcons_`.
    addToContainer(icon.sprite, icon.layer, true, flipped(record.position));
    if (!record.plane) standUpright(*icon.sprite);
    icon.callback(icon.sprite);
}

Ref<Node> ScrollMap::getIcon(int idx) const {
    const auto found = placedIcons_.find(idx);
    return found != placedIcons_.end() ? found->second.sprite : nullptr;
}

Ref<Node> ScrollMap::getContainer(int layer) {
    Ref<Node>& container = containers_[layer];
    if (!container) container = addGroup(*contentOrigin_, layer);
    return container;
}

void ScrollMap::addToContainer(const Ref<Node>& node, int layer, bool isPlane, Vec2 point) {
    node->setPosition(point);
    getContainer(layer)->addChild(node, static_cast<int>(-point.y)); // what is lower on the map stands in front
    if (isPlane) return;
    standUpright(*node);
    uprightNodes_.push_back(node);
}

void ScrollMap::addToTag(const Ref<Node>& node, int layer, bool isPlane, const std::string& tag) {
    if (const Icon* spot = getIconData(tag)) addToContainer(node, layer, isPlane, flipped(spot->position));
}

// ---- Touches

void ScrollMap::setDraggable(bool draggable, bool onlyDragEvent) {
    draggable_ = draggable;
    onlyDragEvent_ = onlyDragEvent;
}

bool ScrollMap::onTouch(const engine::Touch& touch) {
    if (UIManager::isLocked()) return false;
    const Vec2 point = (perspective_ ? transToPlane(touch.position) : touch.position) / zoom_;
    switch (touch.phase) {
    case engine::TouchPhase::Began: beginDrag(point); break;
    case engine::TouchPhase::Moved: moveDrag(point); break;
    case engine::TouchPhase::Ended: endDrag(point); break;
    case engine::TouchPhase::Cancelled: drag_.reset(); break;
    }
    return true;
}

void ScrollMap::beginDrag(Vec2 point) {
    stopScrolling();
    drag_ = {.startCenter = getCenter(),
             .start = point,
             .previous = point,
             .previousTime = engine::clock::monotonic(),
             .recent = {point}};
    const Vec2 onMap = (point - offset_ - viewRect_.size().center()) / drawScale() + getCenter();
    if (const Icon* spot = spotAt(flipped(onMap))) drag_->spot = *spot;
}

void ScrollMap::moveDrag(Vec2 point) {
    if (!drag_) return;
    if (const Vec2 way = point - drag_->start; drag_->spot && way.length() >= kDragThreshold) {
        drag_->spot.reset();
        // A finger 12 points away shifts the start by 10, so the map moves by 2.
        drag_->start += way / way.length() * kDragThreshold; // so that the map does not jump
    }
    // The spot is dropped above even on a map that cannot be dragged, so a swipe does not end as a
    // tap.
    if (drag_->spot || !draggable_) return;

    drag_->estimateSpeed(point);
    drag_->previous = point;
    drag_->previousTime = engine::clock::monotonic();
    drag_->recent.push_back(point);
    if (drag_->recent.size() > kRecentPoints) drag_->recent.pop_front();
    // Measured from the start of the drag and not from the last move, so clamping at the border
    // adds up no error.
    pullTo(drag_->startCenter - (point - drag_->start) / viewZoom_);
}

void ScrollMap::endDrag(Vec2 point) {
    auto drag = std::exchange(drag_, std::nullopt);
    if (!drag) return;
    drag->estimateSpeed(point);
    if (draggable_ && drag->speed > kGlideStart) glide(drag->speed, drag->angle);
    if (drag->spot) onTapTag(*drag->spot);
}

void ScrollMap::Drag::estimateSpeed(Vec2 point) {
    const double seconds = engine::clock::monotonic() - previousTime;
    if (seconds == 0) return;
    // Old speed and new way are added, then shrink with the time passed: from 0, 20 points in 0.02
    // s give 20 * 0.02 / 0.04 = 10. Holding still for 0.08 s more leaves 10 * 0.02 / 0.1 = 2, too
    // slow to glide.
    speed = (speed + (point - previous).length()) * kSpeedSeconds / (seconds + kSpeedSeconds);
    const Vec2 way = point - recent.front();
    angle = std::atan2(way.y, way.x);
}

void ScrollMap::glide(double speed, double angle) {
    addEnterFrame(kGlideTask, [this, speed, angle]() mutable {
        // `speed` is the way per frame. From 10 it falls below `kGlideStop` in the 44th frame,
        // after nearly 90 units in all.
        speed *= kGlideDecay;
        if (speed < kGlideStop) removeEnterFrame(kGlideTask);
        pullTo(getCenter() - Vec2(std::cos(angle), std::sin(angle)) * speed);
    });
}

void ScrollMap::pullTo(Vec2 center) {
    onlyDragEvent_ ? onDrag(center) : scrollTo(center.x, center.y);
}

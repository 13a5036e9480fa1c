/*
 * Places the map's camera and decides which tiles are drawn. Most changes end in scrollTo, which
 * keeps the point inside the picture, stores it and hands it to drawAndEraseTiles, where tiles
 * that left the view get onErase and those that entered get onDraw. The tweens and the follow loop
 * only call these setters frame by frame, starting from the stored position, zoom or offset. Each
 * setter checks for a tilemap first, so values can be set before there is one.
 */
#include "base/error.h"
#include "engine/director.h"
#include "engine/tilemap/tilemap.h"
#include "model/dungeon/info_dungeon.h"
#include "runtime/looper.h"
#include "ui/ui_manager.h"
#include "world/clip/clip_on_map.h"
#include "world/map/map.h"
#include "world/map/map_background.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_framing.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>

namespace {

/// The lower bound wins when the view is larger than the picture.
double bounded(double value, double low, double high) {
    // With a low of 300 and a high of 200, a value of 50 passes min as 50 and is lifted to 300.
    // std::clamp would be undefined for such crossed bounds.
    return std::max(low, std::min(high, value));
}

int evenCeil(double half) {
    return static_cast<int>(std::ceil(half)) * 2;
}

}

void Map::refreshArea() {
    if (topType == TOP_90) {
        // A width of 960 at zoom 1 with 64 points per tile gives 7.5, which becomes 16 tiles.
        areaWidth = evenCeil(width / zoom / ptPerTile / 2);
        areaHeight = evenCeil(height / zoom / ptPerTile / 2);
    } else {
        // Here the whole quotient goes in, not its half, so evenCeil doubles the count: 960 / 64
        // is 15, then 30, and the margin makes it 32.
        areaWidth = evenCeil(width / zoom / ptPerTile) + 2;
        areaHeight = evenCeil((height / zoom / ptPerTile * 4 + 1) / 2) + 2;
    }
}

// The point is the middle of the view, so it must stay half a view away from each edge. Both zooms
// shrink that half: the closer the view, the nearer to the edge its middle may go.
MapPoint Map::clampedToPicture(MapPoint point) const {
    const double halfWidth = width / (zoom * viewZoom) / 2;
    const double halfHeight = height / (zoom * viewZoom) / 2;
    const double bottomCut = config.engine.bottom_cut * ptPerTile;
    if (topType == TOP_90) {
        return {bounded(point.x, halfWidth, scrollWidth - halfWidth),
                bounded(point.y, halfHeight, scrollHeight - halfHeight - bottomCut)};
    }
    // The picture's left edge is the diamond's left corner; the cut rectangle lies this far inside the diamond's box.
    const double left = tileH * ptPerTile / 2;
    const double insetX = topType == TOP_45_Z ? (tileH * ptPerTile - scrollWidth) / 2 : 0;
    const double insetY = topType == TOP_45_Z ? (tileH * ptPerTile / 2 - scrollHeight - ptPerTile / 4) / 2 : 0;
    const double side = (tileW + tileH) * ptPerTile;
    // The limits are straight only in drawn coordinates, so the point is converted, bounded there
    // and converted back.
    const MapPoint drawn = mapToDraw(point);
    const double u = bounded(drawn.x + left, halfWidth + insetX, side / 2 - insetX - halfWidth);
    // The diamond's box is side / 2 wide but only side / 4 high, which is why the cut at the
    // bottom is halved as well.
    const double v = bounded(drawn.y, halfHeight + insetY, side / 4 - insetY - halfHeight - bottomCut / 2);
    return drawToMap(u - left, v);
}

// A scroll lock takes the place of the asked-for point, but it is still clamped unless noFix is
// set.
void Map::scrollTo(double toX, double toY, bool refresh, bool noFix) {
    MapPoint point = scrollLockPosition.value_or(MapPoint(toX, toY));
    if (!noFix) point = clampedToPicture(point);
    // Stored before the tiles are handled, because drawAndEraseTiles reads x and y.
    x = point.x;
    y = point.y;
    if (tilemap) drawAndEraseTiles(refresh);
    // Reads x and y again instead of point: a tile drawn just above may have scrolled the view,
    // and the backgrounds must follow where it ended up.
    const MapPoint drawn = mapToDraw(x, y);
    for (const auto& background : bgStack) background->scrollTo(drawn.x, -drawn.y);
    if (battle_.isBattlePrepare()) battle_.lightWindow();
}

std::optional<engine::TileGrid::Reach> Map::revealReach() const {
    // On a run's maps, a floor of rooms or a map of one piece such as naraka's court, what the map reveals, and so
    // which monsters wake, which characters come to life and where fights begin, goes by where the party stands and
    // not by where the camera looks: a view that holds still or leans aside changes none of it. It reaches as far as
    // the view would with the party in its middle. A view that looks elsewhere, as a story or a lesson makes it do,
    // reveals what it shows as well.
    if (!InfoDungeon::inDungeon()) return std::nullopt;
    const Ref<Player> party = Player::current.lock();
    if (!party || party->map.lock().get() != this) return std::nullopt;
    // Clamped just as the view is, so near an edge the reach stops where a view centred on the
    // party would stop.
    const MapPoint middle = clampedToPicture(party->position());
    return engine::TileGrid::Reach{.x = middle.x,
                                   .y = middle.y,
                                   .width = width,
                                   .height = height,
                                   .withView = MapFraming::isLookingAway(*this, party->position())};
}

// Repeats the draw and erase pass at the present scroll point, for a party that moves while the
// view holds still. Without a reach there is nothing to do.
void Map::revealAroundParty() {
    if (tilemap && revealReach()) drawAndEraseTiles(false);
}

void Map::drawAndEraseTiles(bool refresh) {
    tilemap->grid().setReach(revealReach());
    // A copy: what a tile brings to life may scroll the view again.
    const engine::TileGrid::Scroll scroll = tilemap->scrollTo(x, y, refresh);
    for (const auto place : scroll.left) {
        if (Tile* tile = tileAt(place.x, place.y)) protect([&] { tile->onErase(); });
    }
    for (const auto place : scroll.entered) {
        if (Tile* tile = tileAt(place.x, place.y)) protect([&] { tile->onDraw(); });
    }
}

TweenId Map::tweenScrollTo(double toX, double toY, const ScrollTweenOptions& options) {
    MapFrameManager::stopTween(scrollTweenID_);
    // The options are copied into the step, since the reference ends with this call while the
    // tween runs on. onUpdate gets the tween's own point, which may differ from the clamped or
    // locked x and y.
    const auto step = [this, noFix = options.noFix, onUpdate = options.onUpdate](const TweenValues& at) {
        scrollTo(at[0], at[1], false, noFix);
        onUpdate({at[0], at[1]});
    };
    scrollTweenID_ = MapFrameManager::tween(options.frames, {x, y}, {toX, toY}, options.easing, options.onComplete,
                                            whileAlive(step));
    return scrollTweenID_;
}

// Turns the place to be shown into the point to scroll to. Outside battle a held view overrides
// it, unless the caller asks for a certain view zoom.
MapPoint Map::framed(MapPoint at, std::optional<double> atViewZoom) const {
    if (heldView_ && !atViewZoom && !isBattle()) return *heldView_;
    if (frameShift_.x == 0 && frameShift_.y == 0) return at;
    const engine::Vec2 middle = engine::Director::viewSize().center();
    // The difference of two converted screen points leaves only the shift in map points; where the
    // view stands at the moment cancels out.
    const MapPoint shift = screenToMap(middle + frameShift_, true) - screenToMap(middle, true);
    // The shift was measured at the present viewZoom. Going from 1 to 2 halves it, as one screen
    // point then spans half as much map.
    const double scale = atViewZoom && *atViewZoom > 0 ? viewZoom / *atViewZoom : 1;
    return at - shift * scale;
}

TweenId Map::tweenToUnit(const Ref<ClipOnMap>& unit, double frames, Callback<void()> onComplete,
                         std::string_view easing) {
    MapFrameManager::stopTween(unitTweenID_);
    const auto step = [this, unit, frames, start = MapPoint(x, y)](const TweenValues& countdown) {
        // The countdown runs from frames to 0: at 15 of 30 the view is half way. The unit's
        // position is read anew at each step, so the tween ends on a unit that has moved
        // meanwhile.
        const MapPoint at = start + (framed(unit->position()) - start) * (1 - countdown[0] / frames);
        scrollTo(at.x, at.y);
    };
    unitTweenID_ = MapFrameManager::tween(frames, frames, 0.0, easing, std::move(onComplete), whileAlive(step));
    return unitTweenID_;
}

void Map::scrollToUnit(const Ref<ClipOnMap>& unit, double tight, Callback<void()> onComplete) {
    const auto within = [](MapPoint distance, double most) {
        return std::abs(distance.x) < most && std::abs(distance.y) < most;
    };
    // The loop must stop itself, but its id is known only once startLoop returns, so the id sits
    // in a shared cell that the step reads later.
    const auto loop = make<LoopId>();
    *loop = MapFrameManager::startLoop(this, [=, this](const Tick& tick) {
        const MapPoint before(x, y);
        const MapPoint aim = framed(unit->position());
        // Closes a share of the remaining gap: with tight 10 and one frame passed, a gap of 100
        // shrinks to 90, then to 81.
        const MapPoint at = before + (aim - before) / tight * tick.passed;
        scrollTo(at.x, at.y);
        // The second test ends the loop when the view hardly moves any more. At the picture's edge
        // or under a scroll lock it may never come within 1 of its aim.
        if (!within(aim - MapPoint(x, y), 1) && !within(MapPoint(x, y) - before, 0.1)) return;
        MapFrameManager::stopLoop(*loop);
        onComplete();
    });
}

void Map::setZoom(double value) {
    // Rounded down to hundredths and never below 1: a value of 1.5 at a big scale of 2 gives
    // 2.1213, stored as 2.12.
    zoom = std::max(1.0, std::floor(value * std::sqrt(UIManager::getBigScale()) * 100) / 100);
    if (tilemap) tilemap->setZoom(zoom);
    refreshArea();
    refreshMaskConfig();
}

void Map::setViewZoom(double value, bool noFix, bool tweening) {
    // A zoom set from elsewhere ends the running tween, which would overwrite it at the next
    // frame.
    if (!tweening) MapFrameManager::stopTween(std::exchange(viewZoomTweenID_, {}));
    viewZoom = value;
    if (tilemap) tilemap->setViewZoom(viewZoom);
    // The point is the same but its limits are not: zooming out widens the half view, so a point
    // near the edge has to move inwards.
    scrollTo(x, y, false, noFix);
}

void Map::tweenViewZoom(double value, double frames, Callback<void()> onComplete, bool noFix, std::string_view easing) {
    MapFrameManager::stopTween(viewZoomTweenID_);
    // The last argument marks the call as the tween's own; without it the first step would stop
    // the very tween that made it.
    const auto step = [this, noFix](const TweenValues& now) { setViewZoom(now, noFix, true); };
    viewZoomTweenID_ = MapFrameManager::tween(frames, viewZoom, value, easing, std::move(onComplete), whileAlive(step));
}

void Map::tweenViewZoomLooper(double value, double frames, Callback<void()> onComplete, bool noFix,
                              std::string_view easing) {
    Looper::stopTween(viewZoomTweenLooperID_);
    const auto step = [this, noFix](const TweenValues& now) { setViewZoom(now, noFix); };
    viewZoomTweenLooperID_ = Looper::tween(frames, viewZoom, value, easing, std::move(onComplete), whileAlive(step));
}

void Map::setFov(double atX, double atY, bool refresh, bool refreshLight) {
    // Kept without the offset, so that setFovOffset can apply a new offset to the same place
    // without adding up the old ones.
    fovPosition = {atX, atY};
    if (tilemap) tilemap->grid().setFov(atX + fovOffset.x, atY + fovOffset.y, refresh, refreshLight);
    setMaskPosition(atX, atY);
}

void Map::setFovOffset(double offsetX, double offsetY, bool refresh) {
    fovOffset = {offsetX, offsetY};
    setFov(fovPosition.x, fovPosition.y, refresh);
}

TweenId Map::tweenFov(double toX, double toY, double frames, std::string_view easing) {
    if (frames <= 0) {
        setFov(toX, toY);
        return {};
    }
    const auto step = [this](const TweenValues& at) { setFov(at[0], at[1]); };
    return MapFrameManager::tween(frames, {fovPosition.x, fovPosition.y}, {toX, toY}, easing, {}, whileAlive(step));
}

void Map::setPositionOffset(const std::string& tag, double offsetX, double offsetY) {
    positionOffsetTagMap_[tag] = {offsetX, offsetY};
    if (offsetX == 0 && offsetY == 0) positionOffsetTagMap_.erase(tag);
    // Summed afresh from all tags, so a tag's new offset replaces its old one: (3, 0) and (-1, 2)
    // give (2, 2).
    positionOffset = {};
    for (const auto& [holder, offset] : positionOffsetTagMap_) positionOffset += offset;
    setPosition(positionOffset);
    if (!tilemap) return;
    tilemap->grid().setViewShift(positionOffset.x, positionOffset.y);
    if (tileW > 0) drawAndEraseTiles(false);
}

TweenId Map::setPositionOffsetTween(const std::string& tag, double offsetX, double offsetY, double frameTime,
                                    Callback<void()> onComplete, bool isLooper) {
    // One offset tween runs at a time, on either clock and whatever its tag. A tag whose tween is
    // cut short keeps the offset it had reached.
    MapFrameManager::stopTween(std::exchange(offsetTweenID_, {}));
    Looper::stopTween(std::exchange(offsetTweenLooperID_, {}));
    const auto held = positionOffsetTagMap_.find(tag);
    const engine::Vec2 from = held == positionOffsetTagMap_.end() ? engine::Vec2() : held->second;
    const auto step = [this, tag](const TweenValues& offset) { setPositionOffset(tag, offset[0], offset[1]); };
    (isLooper ? offsetTweenLooperID_ : offsetTweenID_) = (isLooper ? Looper::tween : MapFrameManager::tween)(
        frameTime, {from.x, from.y}, {offsetX, offsetY}, "outQuad", std::move(onComplete), whileAlive(step));
    return offsetTweenID_;
}

// The steps hold a bare pointer to the map, and a tween may outlast it. The weak reference turns
// later steps into nothing, and the lock keeps the map alive while a step runs.
OnTweenUpdate Map::whileAlive(OnTweenUpdate step) {
    return [self = weakOf(this), step = std::move(step)](const TweenValues& values) {
        if (const auto alive = self.lock()) step(values);
    };
}

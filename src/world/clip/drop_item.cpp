/*
 * Shows a reward as its icon and moves it over the map or the screen. Jumps and rises are counted
 * in map frames, whereas the flights to the bag and to a resource cell first move the item to the
 * running scene and then use engine actions counted in seconds. There, flyAcross drives x and
 * scale while climb drives y, side by side. The jump under way lives in jumpData_, which is filled
 * by jump, advanced by jumpLoop and emptied on landing or by stopJump.
 */
#include "world/clip/drop_item.h"

#include "base/callback.h"
#include "base/ref.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/scene.h"
#include "model/drop/reward_info.h"
#include "runtime/csv_parser.h"
#include "runtime/geom_plane.h"
#include "runtime/icon_manager.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/string_util.h"
#include "world/clip/arc_effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_focus.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <cmath>

namespace {

namespace act = engine::action;
using engine::Ease;

constexpr double kShortestJump = 20;
/// A jump of this length is as high as asked; longer ones are a little higher.
constexpr double kStandardRange = 96;

constexpr double kPreciousFade = 30;
constexpr double kPreciousRiseTime = 120;
// Pixels a frame: over the 120 frames before the fade the item rises 120 * 100 / 150 = 80, and it
// goes on rising while it fades.
constexpr double kPreciousRiseSpeed = 100.0 / 150;
constexpr double kPreciousZoom = 2;
constexpr double kFramesBetweenArcs = 12;
constexpr std::string_view kPreciousArc =
    "6&-1~~&-1~~~~~.5~~~.1~&1~~~.1~&2&1&effect_blue_ash~~~~~&12&{1}~&1~&100~&200&2~~";

std::string pictureOf(int type, std::int64_t baseId) {
    switch (type) {
    case DropType::EQUIP: return IconManager::getEquipIcon(baseId);
    case DropType::ITEM: return IconManager::getItemIcon(baseId);
    case DropType::CARD: return IconManager::getCardIcon(baseId);
    case DropType::SIGIL: return IconManager::getHeroIcon(CsvParser::getCsvData("sigil", baseId).text("pic"));
    default: return {};
    }
}

void fadeParty(double opacity) {
    for (const auto& unit : TeamManager::getUnits())
        unit->getEffectGen()->fadeTo(kPreciousFade, opacity, Ease::OutQuad);
}

// Undoes what flyToPrecious did to the party, the focus and the view. The map is held weakly, as
// it may be gone when the pop-up closes; its offset is then left alone.
void returnFromPrecious(const Weak<Map>& map) {
    if (Player::current) Player::current->stop();
    fadeParty(255);
    const auto party = TeamManager::getUnits();
    MapUtils::focusOut(party.empty() ? nullptr : party.front());
    if (map) map->setPositionOffsetTween("flyToPrecious", 0, 0, kPreciousFade);
}

}

DropItem::DropItem() : EffectHolder("dropItem") {
    alwaysVisible = true;
    zorderOffset = -1;
}

void DropItem::setDrop(const rewardInfo& entry) {
    dropType = entry.type;
    dropInfo = {entry.baseId(), entry.type == DropType::ITEM ? entry.item().num : 1};
    eventIndex = entry.eventIndex;
    loadPic(pictureOf(dropType, dropInfo.base_id));
}

void DropItem::loadPic(const std::string& path) {
    EffectHolder::loadPic(path);
    // The content rectangle is measured from the top, so this is the empty margin below it: height
    // 100 with content at y 10 and 80 high gives 10. The base call comes first because it loads
    // the picture whose height is read here.
    if (const auto content = IconManager::getImageRect(path)) yoff = height - (content->y + content->h);
}

std::optional<engine::Rect> DropItem::pictureOnScreen() const {
    if (!bmp || !isShown()) return std::nullopt;
    const engine::Rect box = bmp->getScreenBox();
    const engine::Size size = bmp->getContentSize();
    if (box.width <= 0 || box.height <= 0 || size.width <= 0 || size.height <= 0) return std::nullopt;
    const std::optional<IconManager::ImageRect> content = IconManager::getImageRect(modelName);
    if (!content) return box;
    // Picture rows count down from the top, while screen y counts up. A picture 100 high, shown 50
    // high with its top at 300, has a scale of 0.5; content at y 20 and 60 high then starts at 300
    // - 80 * 0.5 = 260 and is 30 high.
    const double across = box.width / size.width;
    const double up = box.height / size.height;
    return engine::Rect{box.x + content->x * across, box.top() - (content->y + content->h) * up, content->w * across,
                        content->h * up};
}

MapPoint DropItem::draw(std::optional<double> atX, std::optional<double> atY, bool setXY) {
    const MapPoint drawn = EffectHolder::draw(atX, atY, setXY);
    if (Unit::focusUnit.lock() == this && map && !map->isBattle()) {
        map->scrollTo(atX.value_or(x), atY.value_or(y));
        map->setFov(atX.value_or(x), atY.value_or(y));
    }
    return drawn;
}

double DropItem::jump(MapPoint dest, double pace, double arcHeight, const Done& callback, std::optional<double> minTime,
                      const Done& onUpdate) {
    angle = GeomPlane::angle(position(), dest);
    double distance = GeomPlane::distance(position(), dest);
    double time = pace > 0 ? std::floor(distance / pace) : 0;
    // A short hop is stretched: 50 pixels at pace 5 would take 10 frames, so it gets 20 and counts
    // as 100 pixels for the arc, though it still lands at dest. The lower bound of 1 keeps later
    // divisions by the time off zero.
    if (const double shortest = std::max(1.0, minTime.value_or(kShortestJump)); time < shortest) {
        time = shortest;
        distance = time * pace;
    }

    // Replaces a jump under way, whose callback is then never run.
    Jump& flight = jumpData_.emplace(Jump{position(), dest, time, time});
    flight.callback = callback;
    flight.onUpdate = onUpdate;
    if (arcHeight > 0) {
        // A negative zSpeed goes up, and it reaches zero halfway. For 20 frames, 96 pixels and an
        // arcHeight of 60, gravity is 60 / 5 / 10 = 1.2 and zSpeed starts at -12, which climbs
        // about 60 in 10 frames.
        flight.gravity = arcHeight * std::pow(distance / kStandardRange, 0.2) / 5 / (time / 2);
        flight.zSpeed = -time * flight.gravity / 2;
    } else if (arcHeight == -1) {
        flight.sinkFrom = z;
    }
    MapFrameManager::startLoop(this, &DropItem::jumpLoop);
    return time;
}

void DropItem::jumpLoop(const Tick& tick) {
    Jump& flight = jumpData_.value();
    flight.remaining -= tick.passed;
    z -= flight.zSpeed * tick.passed;
    flight.zSpeed += flight.gravity * tick.sharp;
    if (flight.sinkFrom) z = *flight.sinkFrom * flight.remaining / flight.total;

    // The rest works on a copy: stopJump empties jumpData_, and a callback may start a new jump
    // that overwrites it.
    const Jump step = flight;
    const bool hasLanded = step.remaining <= 0;
    if (hasLanded) {
        z = 0;
        stopJump();
    }
    // Lands exactly on the target, as remaining may have run below zero and would carry the item
    // past it.
    const MapPoint at =
        hasLanded ? step.to : step.from + (step.to - step.from) * (step.total - step.remaining) / step.total;
    draw(at.x, at.y, true);
    step.onUpdate();
    if (hasLanded) step.callback();
}

MapPoint DropItem::restsAt() const {
    return jumpData_ ? jumpData_->to : position();
}

void DropItem::stopJump() {
    MapFrameManager::stopLoop(this, &DropItem::jumpLoop);
    jumpData_.reset();
}

void DropItem::flyShake(double time, double riseHeight, double shakeRange, double waitTime, const Done& onComplete) {
    constexpr double kFramesBetweenSwells = 30;
    constexpr double kSettleTime = 60;
    getEffectGen()->shake(0, time + waitTime);

    // The loop has to stop itself, but its id is known only after startLoop returns, so both share
    // this slot.
    const auto loop = make<LoopId>();
    *loop = MapFrameManager::startLoop(this, [=, this, elapsed = 0.0](const Tick& tick) mutable {
        const double before = std::exchange(elapsed, elapsed + tick.passed);
        if (elapsed < time) {
            const double lift = std::min(riseHeight, riseHeight * elapsed / time);
            // Changes the range when the count crosses a multiple of 30 frames. It grows with the
            // square root: a shakeRange of 16 gives about 2.8 halfway and nears 4 at the end.
            if (std::floor(elapsed / kFramesBetweenSwells) > std::floor(before / kFramesBetweenSwells)) {
                getEffectGen()->setShakeRange(std::min(shakeRange, std::sqrt(shakeRange * elapsed / time)));
            }
            getEffectGen()->zmove(0, lift);
            map->setPositionOffset("flyShake", 0, -lift * map->viewZoom);
        } else if (elapsed >= time + waitTime) {
            MapFrameManager::stopLoop(*loop);
            map->setPositionOffsetTween("flyShake", 0, 0, kSettleTime);
            onComplete();
        }
    });
}

void DropItem::flyToPrecious(const Done& onComplete) {
    MapUtils::focusIn(refOf(this), {.time = kPreciousFade, .zoom = kPreciousZoom});
    fadeParty(0);

    // The rise ends with the item.
    MapFrameManager::startLoop(this, [this, risen = 0.0, lastArc = 0.0](const Tick& tick) mutable {
        risen += tick.passed * kPreciousRiseSpeed;
        const double arc = std::floor(tick.frame / kFramesBetweenArcs);
        // The step is stored while it is compared, so further ticks in the same 12 frames start no
        // second arc.
        if (arc > std::exchange(lastArc, arc)) {
            const double arcHeight = risen / map->config.scale.unit / map->config.scale.map;
            make<ArcEffect>(map.lock(), position(), 0, StringUtil::replace(kPreciousArc, arcHeight))->start();
        }
        map->setPositionOffset("flyToPrecious", 0, -risen);
        getEffectGen()->zmove(0, risen);
    });

    const auto reveal = [self = refOf(this), onComplete] {
        // The pop-up gets its own copy of the map handle, since the item is removed right after
        // the opening.
        ports::openPreciousPopup(self->dropInfo.base_id, [map = self->map, onComplete] {
            returnFromPrecious(map);
            onComplete();
        });
        self->removeFromParent();
    };
    const auto fade = [self = refOf(this), reveal] {
        self->getEffectGen()->fadeTo(kPreciousFade, 0, Ease::Linear, reveal);
    };
    MapFrameManager::setTimeout(fade, kPreciousRiseTime, this);
}

void DropItem::moveToScreen() {
    // Has to be taken before the change of parent, on which it depends.
    const engine::Vec2 onScreen = toScreen({});
    moveToParent(*engine::Director::runningScene());
    setPosition(onScreen);
}

void DropItem::flyAcross(double seconds, double toX, double toScale, std::initializer_list<Ease> curves) {
    const Ease curve = curves.begin()[Unseeded::nextInt(0, static_cast<int>(curves.size()) - 1)];
    const auto across = [this, fromX = getPosition().x, toX](double t) { setPositionX(std::lerp(fromX, toX, t)); };
    runAction(act::together({act::scaleTo(seconds, toScale), act::progress(seconds, across, curve)}));
}

engine::Action DropItem::climb(double seconds, double fromY, double toY, Ease curve) {
    return act::progress(seconds, [=, this](double t) { setPositionY(std::lerp(fromY, toY, t)); }, curve);
}

void DropItem::flyToBag(const Done& onComplete) {
    const engine::Vec2 bag = ports::bagButtonPosition();
    moveToScreen();
    const double seconds = 0.5 + 0.2 * Unseeded::next();
    // zmove counts frames, the actions count seconds; the conversion lets the height run out as
    // the item arrives.
    getEffectGen()->zmove(std::floor(seconds * FrameLooper::kFramesPerSecond), 0);
    flyAcross(seconds, bag.x, 1, {Ease::Linear, Ease::InSine, Ease::OutSine});

    const double start = getPosition().y;
    // For a bag below the start, the peak is 100 to 150 above the start, but no more than the
    // bag's distance below it: start 400 and bag 350 give 450.
    const double peak = start - std::max<double>(-Unseeded::nextInt(100, 150), bag.y - start);
    const auto arrive = [this, onComplete] {
        removeFromParent();
        MapEffect::quake();
        onComplete();
    };
    // Ends half a height below the button, so that the item's middle meets it rather than its
    // foot.
    runAction(act::sequence({climb(seconds / 2, start, peak, Ease::OutSine),
                             climb(seconds / 2, peak, bag.y - height / 2, Ease::InSine), act::call(arrive)}));
}

void DropItem::addFlyEffect() {
    const auto sparkle = add<Clip>();
    sparkle->selfUpdate();
    sparkle->load(MiscConfig::effect_itemFly);
    sparkle->setScale(0.5);
    sparkle->playSkip = 0;
}

void DropItem::flyToResource(const Done& onComplete) {
    const Row item = CsvParser::getCsvData("item", dropInfo.base_id);
    // A converted item flies to the cell of what it becomes, while the count that lands is still
    // dropInfo.num.
    const bool isConverted = item && item.isSet("convert_item");
    const auto cell = ports::readyResourceFly(isConverted ? item.integer64("convert_item") : dropInfo.base_id);
    moveToScreen();
    const double seconds = 0.2 + 0.2 * Unseeded::next();
    flyAcross(seconds, cell.position.x, cell.iconScale, {Ease::InBack, Ease::Linear, Ease::InSine, Ease::OutSine});

    const auto arrive = [this, cell, onComplete] {
        clearLight();
        removeFromParent();
        cell.land(dropInfo.num);
        onComplete();
    };
    // Half the height at the scale of arrival: 80 at 0.5 gives 20.
    const double toY = cell.position.y - height * cell.iconScale / 2;
    runAction(act::sequence({climb(seconds, getPosition().y, toY, Ease::Linear), act::call(arrive)}));
}

void DropItem::fadeUp(const Done& onComplete, double upTime, double fadeTime, double riseHeight, Ease curve) {
    const auto vanish = [self = refOf(this), onComplete] {
        self->removeFromParent();
        onComplete();
    };
    getEffectGen()->zTween(upTime, 0, riseHeight, curve, [self = refOf(this), fadeTime, vanish] {
        self->getEffectGen()->fadeTo(fadeTime, 0, Ease::Linear, vanish);
    });
}

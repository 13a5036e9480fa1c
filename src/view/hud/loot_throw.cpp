/*
 * Runs thrown icons as a small physics simulation on two frame tasks. popItems and flyCoins queue
 * flights and start their task; movePops and moveCoins step the flights through Flight::advance,
 * then hand a landed or rested icon to flyToResource. Overlapping throws share the lists, so their
 * callbacks run together. Coin item ids are collected too, and unlockCoins releases them once no
 * coin is still under way or the node exits.
 */
#include "view/hud/loot_throw.h"

#include "model/drop/reward_info.h"
#include "proto/dungeon.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "view/hud/frame_main_resource.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_point.h"

#include <numbers>

namespace {

constexpr double kIconScale = 0.4;
constexpr double kDrag = 0.97;
constexpr double kBounce = 0.6;
constexpr double kPopGravity = 3;
constexpr int kFramesBetweenPops = 5;
constexpr double kCoinGravity = 2;
/// A coin that bounces no faster than this leaves for the strip.
constexpr double kCoinRestSpeed = 8;

double between(double least, double most) {
    return std::lerp(least, most, Unseeded::next());
}

Ref<DropItem> placeIcon(const LootThrow::Coin& coin, MapPoint at) {
    const auto icon = make<DropItem>();
    icon->setDrop(coin.entry);
    if (!coin.customPic.empty()) icon->loadPic(coin.customPic);
    icon->getLocked = true;
    icon->setScale(kIconScale);
    icon->z = Unseeded::nextInt(5, 30);
    icon->display(Map::current.lock(), at.x, at.y);
    icon->setHidden("thrown", true);
    return icon;
}

// The list is emptied before the first call, so a callback that starts another throw adds to a
// fresh list and not to the one being walked.
void callAll(std::vector<LootThrow::Done>& callbacks) {
    for (const auto& callback : std::exchange(callbacks, {})) callback();
}

}

// Vertical speed changes before height, and a landing mirrors the overshoot. With gravity 3, one
// frame a step, z 10 and zspeed 15, the icon peaks at 40 and on the tenth step reaches -5, which
// becomes z 5 and zspeed 9.
bool LootThrow::Flight::advance(double gravity, double frames) {
    if (icon->checkHidden("thrown")) icon->setHidden("thrown", false);
    const MapPoint next = icon->position() + MapPoint{std::cos(angle), std::sin(angle)} * speed;
    speed *= kDrag;
    zspeed -= gravity * frames;
    icon->z += zspeed * frames;
    const bool hasLanded = icon->z <= 0;
    if (hasLanded) {
        icon->z = -icon->z;
        zspeed *= -kBounce;
    }
    icon->draw(next.x, next.y, true);
    return hasLanded;
}

void LootThrow::popItems(MapPoint center, const std::vector<rewardInfo>& items, const Done& onComplete) {
    for (int number = 1; const rewardInfo& entry : items) {
        itemPops_.push_back({.icon = placeIcon({entry}, center),
                             .speed = between(3, 8),
                             .angle = between(0, 2 * std::numbers::pi),
                             .zspeed = between(15, 30),
                             .startCount = kFramesBetweenPops * number++});
    }
    itemPopOnComplete_.push_back(onComplete);
    addEnterFrame("pop_items", [this] { movePops(); });
}

void LootThrow::flyCoins(MapPoint center, const std::vector<Coin>& items, const Done& onComplete,
                         std::optional<MapPoint> offset) {
    if (!offset) offset = MapPoint{std::floor(between(48, 65)), std::floor(between(-12, 13))};
    for (int number = 1; const Coin& coin : items) {
        // Within 60 degrees of the x axis the cosine is at least 0.5, so the coins all travel
        // toward greater x.
        coins_.push_back({.icon = placeIcon(coin, center + *offset),
                          .speed = between(5, 10),
                          .angle = Unseeded::nextInt(-60, 60) * std::numbers::pi / 180,
                          .zspeed = between(8, 23),
                          .startCount = number++});
        flyCoinOnLockArr_.insert(coin.entry.baseId());
        ++coinsCount_;
    }
    flyCoinOnComplete_.push_back(onComplete);
    addEnterFrame("coin_move", [this](double seconds) { moveCoins(seconds); });
}

void LootThrow::movePops() {
    for (Flight& flight : itemPops_) {
        if (flight.startCount-- > 0 || !flight.advance(kPopGravity, 1)) continue;
        // The emptied icon marks the flight as finished; erasing waits until the loop is over.
        std::exchange(flight.icon, {})->flyToResource();
    }
    std::erase_if(itemPops_, [](const Flight& flight) { return !flight.icon; });
    if (!itemPops_.empty()) return;
    // Stopped before the callbacks, since one of them may call popItems and start the task again.
    removeEnterFrame("pop_items");
    callAll(itemPopOnComplete_);
}

void LootThrow::moveCoins(double seconds) {
    // Read before the counts drop: a last coin going from 1 to 0 is still hidden, so the callbacks
    // wait for the next step, which shows it.
    const bool isAnyWaiting = std::ranges::any_of(coins_, [](const Flight& flight) { return flight.startCount > 0; });
    for (Flight& flight : coins_) {
        if (flight.startCount-- > 0 || !flight.advance(kCoinGravity, seconds * FrameLooper::kFramesPerSecond)) continue;
        // Hitting the ground at 20 leaves 12 and another bounce; hitting at 12 leaves 7.2, and the
        // coin flies off.
        if (std::abs(flight.zspeed) > kCoinRestSpeed) continue;
        std::exchange(flight.icon, {})->flyToResource(notify::safeFunc(this, [this] {
            if (--coinsCount_ == 0) unlockCoins();
        }));
    }
    std::erase_if(coins_, [](const Flight& flight) { return !flight.icon; });
    if (coins_.empty()) removeEnterFrame("coin_move");
    if (!isAnyWaiting) callAll(flyCoinOnComplete_);
}

void LootThrow::unlockCoins() {
    const auto strip = FRAME_main_resource::current.lock();
    for (const int itemID : std::exchange(flyCoinOnLockArr_, {})) {
        if (strip) strip->unlockResource(itemID);
    }
}

void LootThrow::onExit() {
    unlockCoins();
    // Pops record no item ids, so an unfinished one releases all counters.
    if (!itemPopOnComplete_.empty() && FRAME_main_resource::current) FRAME_main_resource::current->unlockAll();
}

/*
 * Shows the festival items as slots on the dungeon HUD and turns a held touch into a repeating
 * show that spends the item. A press goes through startAnimation to one of three start methods,
 * which registers a named per-frame callback; through useStep that callback sends a use about once
 * a second, and the replies add their rewards to tally_. A release goes through stopAnimation and
 * endShow to showRewards, which opens the pop-up after a delay. A reply may come after the
 * release, so it checks holding_ to learn whether it must start that delay again.
 */
#include "view/festival/frame_festival_item.h"

#include "base/checked_math.h"
#include "engine/action.h"
#include "model/drop/drop_manager.h"
#include "model/festival/info_festival.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/loot_throw.h"
#include "world/clip/effect.h"
#include "world/clip/festival_utils.h"
#include "world/map/map.h"
#include "world/unit/player.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Ease;
namespace action = engine::action;

using Show = InfoFestival::Effect;

constexpr int kDepth = 110;
constexpr int kSlotDepth = 100;
constexpr double kSlotStep = 80;
constexpr double kFadeDelay = 0.2;
constexpr double kItemFadeSeconds = 0.2;
constexpr double kDimOpacity = 150;

constexpr double kSkySeconds = 0.3;
constexpr double kConfettiSkyOpacity = 200;
constexpr double kRocketSkyOpacity = 255;
constexpr double kStarOpacity = 150;
constexpr double kStarBelow = 200;
constexpr double kStarAbove = 50;

// Turns seconds into 60ths, the unit of an item's `interval` and of the shot and reward
// countdowns, so that these keep their pace at any display rate.
constexpr double kFramesPerSecond = 60;
/// A press sets its first item off this long after the finger comes down.
constexpr double kFirstUse = 0.5;
constexpr double kCheckSeconds = 1;
constexpr double kFirstShot = 30;
constexpr int kShotLeast = 12;
constexpr int kShotMost = 15;
constexpr double kSoundSeconds = 4;
// Half a second, or a full second while a reply is still due, which gives its rewards time to join
// the same pop-up.
constexpr double kRewardDelay = 30;
constexpr double kRewardDelayInFlight = 60;

Row itemRow(int itemID) {
    return CsvParser::findCsvData(InfoFestival::kItemSheet, itemID);
}

Ref<Player> player() {
    return Player::current.lock();
}

}

// The earlier panel goes at once, without its fade. `current` is set after that, because the old
// panel's onExit clears the pointer while it still names that panel.
Ref<FRAME_festival_item> FRAME_festival_item::open() {
    const auto hud = FRAME_dungeon::instance.lock();
    if (!hud) return {};
    if (const auto earlier = current.lock()) earlier->removeFromParent();
    const auto panel = make<FRAME_festival_item>();
    hud->addChild(panel, kDepth);
    current = panel;
    return panel;
}

FRAME_festival_item::FRAME_festival_item() : UI_base("frame_festival_item", BIG_TYPE::POP) {}

// items_ must be filled before buildSlots, which makes one slot for each item. The fade-in's
// handle is kept so that close can cancel it.
void FRAME_festival_item::initUI() {
    items_ = InfoFestival::getCampItems();
    buildSky();
    buildSlots();
    setOpacity(0);
    panelFades_.push_back(
        runAction(action::sequence({action::delay(kFadeDelay), action::fadeTo(kItemFadeSeconds, 255, Ease::OutSine)})));
}

void FRAME_festival_item::buildSky() {
    sky_ = UIManager::getUI("star_sky");
    addChild(sky_, -1);
    // The inverse cancels the panel's own scale: at a big scale of 1.25 the sky gets 0.8, and the
    // product is 1.
    if (getBigScale() != 1) sky_->setScale(1 / getBigScale());
    sky_->blockTouches("mask");
    // Its fades carry to the stars and to what the shows draw on it.
    sky_->setCascadeOpacity(true);
    sky_->setVisible(false);
    sky_->setOpacity(0);
    const auto star = sky_->component("bg_star");
    // The resting height, from which openSky and closeSky work out where the stars move.
    starY_ = star->getPosition().y;
    star->setOpacity(kStarOpacity);
    expose("sky", sky_);
}

// Lays the slots leftward from the flag. With three items and the flag at x = 300, slots 0, 1 and
// 2 stand at 300, 220 and 140 and hold items 3, 2 and 1.
void FRAME_festival_item::buildSlots() {
    const UIFlag& place = flag("flag_list");
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const double x = place.x - kSlotStep * static_cast<double>(i);
        const auto slot = make<DropSlot>(engine::Rect{x, place.y, place.width, place.height}, "slot_01");
        addChild(slot, kSlotDepth);
        slot->setAlwaysShowNumber(true);
        slot->toTouchable();
        // Slot i (from 0) shows the item at place n - i.
        const int index = static_cast<int>(items_.size() - i);
        // `index` counts from 1, hence the -1 for items_. A cancelled touch must end the show as a
        // lifted finger does, or the per-frame callback would go on spending items.
        slot->addTouch([this, index](engine::TouchPhase phase, engine::Vec2) {
            if (phase == engine::TouchPhase::Began) startAnimation(items_.at(index - 1), index);
            if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) stopAnimation();
        });
        slots_.push_back(slot);
    }
    expose("slot", slots_);
}

// The place n - 1 - i must agree with the index fixed in buildSlots, or a press would use another
// item than the one shown. A slot with none held is dimmed but still takes touches.
void FRAME_festival_item::refresh() {
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const int itemID = items_.at(n - 1 - i);
        const std::int64_t held = InfoItem::getNum(itemID);
        slots_[i]->setDrop({DropType::ITEM, ItemCount{itemID, held}});
        slots_[i]->setOpacity(held > 0 ? 255 : kDimOpacity);
    }
}

void FRAME_festival_item::subscribe() {
    ManagerInfo::onDataChange(this, InfoItem::kTopic, [this](const DataChange& change) {
        if (std::ranges::any_of(items_, [&](int itemID) { return change.contains(itemID); })) refresh();
    });
}

// Clears `current` only while it points here, so that a panel leaving late cannot wipe the pointer
// to its successor.
void FRAME_festival_item::onExit() {
    if (current.lock().get() == this) current = {};
    UI_base::onExit();
}

void FRAME_festival_item::close() {
    if (closed_) return;
    closed_ = true;
    if (holding_) stopAnimation();
    // The fade-in may still be waiting or running, and would pull the opacity back up against the
    // fade-out.
    for (const int fade : std::exchange(panelFades_, {})) stopAction(fade);
    runAction(action::sequence({action::fadeTo(kItemFadeSeconds, 0, Ease::OutSine), action::removeSelf()}));
}

// ---- Starting a show

void FRAME_festival_item::startAnimation(int itemID, int index) {
    if (const auto own = player()) {
        own->stop();
        own->stopDirection();
    }
    // Set before the start methods, which read the item from here. A release does not reset it,
    // since a late reply may still play the item's sound.
    itemID_ = itemID;
    itemIndex_ = index;
    effect_ = itemRow(itemID).integer("effect_type");
    switch (static_cast<Show>(effect_)) {
    case Show::Confetti: return startConfetti();
    case Show::Rockets: return startHanabi();
    case Show::Firework: return startFirework();
    }
}

void FRAME_festival_item::openSky(double opacity) {
    // A fade left by closeSky ends in a hide, which would blank the new show if a press came
    // within 0.3 seconds of a release.
    for (const int fade : std::exchange(skyFades_, {})) sky_->stopAction(fade);
    sky_->setOpacity(0);
    sky_->setVisible(true);
    skyFades_.push_back(sky_->runAction(action::fadeTo(kSkySeconds, opacity)));
    const auto star = sky_->component("bg_star");
    star->stopAllActions();
    // The stars begin at the same place on every opening, even if the last move was cut short:
    // with starY_ at 400 they go from 600 to 350.
    star->setPositionY(starY_ + kStarBelow);
    star->runAction(action::moveTo(kSkySeconds, {star->getPosition().x, starY_ - kStarAbove}, Ease::OutSine));
}

void FRAME_festival_item::startConfetti() {
    const auto own = player();
    if (InfoItem::getNum(*itemID_) <= 0 || !own) return;
    openSky(kConfettiSkyOpacity);
    FestivalUtils::startConfetti(own, sky_);
    holding_ = true;
    tally_.clear();
    // Set back by half a second, so that the one-second test in useStep first passes half a second
    // after the press.
    lastCheck_ = Time::time() - kFirstUse;
    shotCountdown_ = kFirstShot;
    lastSoundTime_ = 0;
    hasPlayedSound_ = false;
    addEnterFrame("confetti", [this](double seconds) {
        // Shots follow this countdown alone, at roughly four or five a second, so the confetti
        // goes on after the items run out, while useStep then sends nothing.
        if (shotCountdown_ <= 0) {
            shotCountdown_ = Unseeded::nextInt(kShotLeast, kShotMost);
            // Shots come faster than the sound may repeat. Variant 1 plays first in a press and
            // variant 2 after it, more than four seconds apart.
            if (Time::time() - lastSoundTime_ > kSoundSeconds) {
                lastSoundTime_ = Time::time();
                playSound(hasPlayedSound_ ? 2 : 1);
                hasPlayedSound_ = true;
            }
            FestivalUtils::confettiShot();
        } else {
            shotCountdown_ -= seconds * kFramesPerSecond;
        }
        useStep({});
    });
}

void FRAME_festival_item::startHanabi() {
    const auto own = player();
    if (InfoItem::getNum(*itemID_) <= 0 || !own) return;
    openSky(kRocketSkyOpacity);
    FestivalUtils::startHanabi(own, *itemID_, sky_);
    holding_ = true;
    tally_.clear();
    lastCheck_ = Time::time() - kFirstUse;
    addEnterFrame("hanabi", [this](double) {
        const double seconds = Time::time() - lastCheck_;
        if (seconds < kCheckSeconds) return;
        if (InfoItem::getNum(*itemID_) <= 0) {
            // Out of items, the sky goes on firing while the finger stays down.
            if (seconds * kFramesPerSecond > itemRow(*itemID_).integer("interval")) {
                playSound(1);
                FestivalUtils::hanabiShot();
            }
            lastCheck_ = Time::time();
            return;
        }
        // The shot waits for the reply, and a reply without rewards fires none.
        useStep([this](const auto& rewards) {
            if (rewards.empty()) return;
            playSound(1);
            FestivalUtils::hanabiShot();
        });
    });
}

void FRAME_festival_item::startFirework() {
    const auto own = player();
    if (InfoItem::getNum(*itemID_) <= 0 || !own) return;
    // The first call, with true, gives the effect whose tile flyCoins later throws from. Without
    // an effect no show begins.
    const Ref<Effect> firework = FestivalUtils::startFirework(own, *itemID_, true);
    if (!firework) return;
    const auto tile = own->map->mapToTile(firework->position());
    if (tile) fireworkTile_ = std::pair(tile->x, tile->y);
    holding_ = true;
    tally_.clear();
    lastCheck_ = Time::time() - kFirstUse;
    addEnterFrame("firework", [this](double) {
        const auto own = player();
        if (Time::time() - lastCheck_ < kCheckSeconds || !own) return;
        FestivalUtils::startFirework(own, *itemID_, false);
        // Unlike the two sky shows, this one ends by itself when the items are gone, even while
        // the finger stays down.
        if (InfoItem::getNum(*itemID_) <= 0) return stopAnimation();
        useStep([this](const auto& rewards) { flyCoins(rewards); });
    });
}

// ---- Using the items

std::int64_t FRAME_festival_item::countToUse(double seconds, int interval, std::int64_t held) {
    // An interval of zero or less spends the whole stock, which also avoids a division by zero.
    if (interval <= 0) return held;
    // 1.2 seconds at an interval of 10 give 72 / 10, so 7 items, or 3 if no more are held. 1
    // second at an interval of 90 gives 0, which is raised to 1.
    const auto count = static_cast<std::int64_t>(std::floor(seconds * kFramesPerSecond / interval));
    return std::min(std::max<std::int64_t>(1, count), held);
}

void FRAME_festival_item::useStep(const Callback<void(const std::vector<proto::serverReward>&)>& onUsed) {
    const double now = Time::time();
    if (now - lastCheck_ < kCheckSeconds) return;
    const int itemID = *itemID_;
    const std::int64_t held = InfoItem::getNum(itemID);
    if (held > 0) {
        const auto count = countToUse(now - lastCheck_, itemRow(itemID).integer("interval"), held);
        requesting_ = true;
        const int effect = effect_;
        // The item and its effect are captured by value, since a new press may change the members
        // before the reply comes.
        const auto used = [this, onUsed, itemID, effect](const proto::festival_item_use::Reply& reply) {
            for (const proto::serverReward& reward : *reply.rewards) {
                if (reward.item_id.has()) DropManager::addToTotal(tally_, reward.item_id, reward.item_num);
            }
            onUsed(*reply.rewards);
            // After a release the reply starts the pop-up's delay again, now that the tally has
            // its rewards. requesting_ is still true here, which picks the longer delay.
            if (!holding_) {
                showRewards();
                if (effect != static_cast<int>(Show::Firework)) InfoFestival::useItemOver(itemID);
            }
            requesting_ = false;
        };
        InfoFestival::useItem(itemIndex_, itemID, static_cast<int>(count), safeFunc(used),
                              safeFunc([this](const std::string&) { requesting_ = false; }));
    }
    // Set even when nothing was held, and without waiting for the reply, so that the next check
    // measures its time from this one.
    lastCheck_ = now;
}

void FRAME_festival_item::flyCoins(const std::vector<proto::serverReward>& rewards) {
    const auto hud = FRAME_dungeon::instance.lock();
    const Ref<Map> map = Map::current.lock();
    if (!hud || !hud->loot || !map || !fireworkTile_) return;
    // Summed by item first, so that coinsFor sees the total: two rewards of 5 count as 10.
    DropManager::ItemTotals sums;
    for (const proto::serverReward& reward : rewards) {
        if (reward.item_id.has()) DropManager::addToTotal(sums, reward.item_id, reward.item_num);
    }
    std::vector<LootThrow::Coin> coins;
    for (const auto& [itemID, count] : sums) {
        for (int coin = coinsFor(count); coin > 0; --coin) coins.push_back({{DropType::ITEM, ItemCount{itemID, 1}}});
    }
    if (coins.empty()) return;
    hud->loot->flyCoins(map->tileToMap(fireworkTile_->first, fireworkTile_->second), coins, {}, MapPoint{0, 0});
}

// Coins grow far more slowly than the count, and never outnumber it. 7 gives 7 and 2000 gives 10;
// for 100000 the power is 1000, and sqrt(1000 / 100) * 10 is 31.6, so 32 fly. Zero gives none.
int FRAME_festival_item::coinsFor(std::int64_t count) {
    constexpr double kGrowth = 0.6;
    constexpr double kScale = 100;
    constexpr double kCoins = 10;
    // A count beyond what an int holds flies as many as that would: hundreds, not a flock that stops the game.
    const double n = countWithinInt(count);
    const double coins = std::ceil(std::max(1.0, std::sqrt(std::pow(n, kGrowth) / kScale)) * kCoins);
    return static_cast<int>(std::min(n, coins));
}

void FRAME_festival_item::playSound(int which) {
    const std::string sound = InfoFestival::useItemSound(*itemID_, which);
    if (!sound.empty()) Sound::playSound(sound);
}

// ---- Ending a show

void FRAME_festival_item::closeSky() {
    for (const int fade : std::exchange(skyFades_, {})) sky_->stopAction(fade);
    // The handle covers the hide as well as the fade, so openSky can cancel both.
    skyFades_.push_back(sky_->runAction(action::sequence({action::fadeTo(kSkySeconds, 0), action::hide()})));
    const auto star = sky_->component("bg_star");
    star->stopAllActions();
    star->runAction(action::moveTo(kSkySeconds, {star->getPosition().x, starY_ + kStarBelow}, Ease::OutSine));
}

void FRAME_festival_item::stopAnimation() {
    if (!itemID_) return;
    switch (static_cast<Show>(effect_)) {
    case Show::Confetti: return stopConfetti();
    case Show::Rockets: return stopHanabi();
    case Show::Firework: return stopFirework();
    }
}

// Takes off all three callbacks by name, whichever ran, so that no further use is sent for this
// press.
void FRAME_festival_item::endShow() {
    removeEnterFrame("confetti");
    removeEnterFrame("hanabi");
    removeEnterFrame("firework");
    showRewards();
    holding_ = false;
}

void FRAME_festival_item::stopConfetti() {
    closeSky();
    if (const auto own = player()) FestivalUtils::stopConfetti(own);
    endShow();
    InfoFestival::useItemOver(*itemID_);
}

void FRAME_festival_item::stopHanabi() {
    closeSky();
    if (const auto own = player()) FestivalUtils::stopHanabi(own);
    endShow();
    InfoFestival::useItemOver(*itemID_);
}

// startFirework opens no sky, so there is none to close here, and the end of use is not reported
// as it is for the other two.
void FRAME_festival_item::stopFirework() {
    if (const auto own = player()) FestivalUtils::stopFirework(own, true);
    endShow();
}

void FRAME_festival_item::showRewards() {
    rewardDelay_ = requesting_ ? kRewardDelayInFlight : kRewardDelay;
    addEnterFrame("reward_delay", [this](double seconds) {
        rewardDelay_ -= seconds * kFramesPerSecond;
        if (rewardDelay_ > 0) return;
        removeEnterFrame("reward_delay");
        if (tally_.empty()) return;
        // The totals are copied out and the tally emptied before the pop-up opens, so that a later
        // reply does not show the same rewards twice.
        std::vector<rewardInfo> rewards;
        for (const auto& [itemID, count] : tally_) {
            // What a press gathered: a total that came to nothing or less is no reward.
            if (count > 0) rewards.push_back({DropType::ITEM, ItemCount{itemID, count}});
        }
        tally_.clear();
        POP_reward::open(rewards, {}, getSrcText("获得奖励"));
    });
}

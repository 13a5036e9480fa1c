// What the player notices within one tile: loot, ripe plots, and the characters and monsters that have a ring.
#include "model/building/building_tag.h"
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_party.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/farm/info_farm.h"
#include "model/item/info_item.h"
#include "proto/dungeon.h"
#include "runtime/game_config.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/ports/hud.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_point.h"
#include "world/map/map_utils.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace {

using Drops = std::vector<Ref<DropItem>>;

constexpr int kNearRange = 1;
/// Frames between two flights to the resource strip.
constexpr double kStagger = 5;
constexpr double kAutoStagger = 2;

int itemOf(const DropItem& drop) {
    return static_cast<int>(drop.dropInfo.base_id);
}

int counterOf(const DropItem& drop) {
    return InfoItem::getConvertID(itemOf(drop));
}

std::vector<proto::droppedItem> summed(const Drops& drops) {
    std::map<int, std::int64_t> counts;
    // Drops of one item merge into one entry: stacks of 2 and 3 are reported as 5.
    for (const auto& drop : drops) counts[itemOf(*drop)] += drop->dropInfo.num;
    std::vector<proto::droppedItem> items;
    for (const auto& [item, count] : counts) items.push_back({.base_id = item, .num = count});
    return items;
}

void openIfAutomatic(Npc& object) {
    if (object.data.integer("auto_pick") != 1) return;
    if (object.npcType == Npc::TYPE::RELIC && !object.isHidden()) object.openRelic();
    // A gather point marked is_bag stays closed even if its row asks for automatic opening.
    if (object.npcType == Npc::TYPE::GATHER && object.data.integer("is_bag") != 1 && object.isInteractive()) {
        object.openGather();
    }
}

bool isUsable(const Npc& npc) {
    return npc.isInteractive() && !npc.isHidden();
}

/// One that does not attack by itself, or that the party can sneak up on.
bool isApproachableMonster(const Unit& unit) {
    return unit.type == "monster" && (unit.data.integer("is_negative") == 1 || InfoDungeon::getSneakPoint() > 0);
}

}

/// Column by column.
TileList Player::nearTiles() const {
    TileList tiles;
    // Compared with no rectangle, the whole square counts as added. Places beyond the map's edge
    // have no tile and are left out, so a corner of the map yields four tiles and not nine.
    for (const auto [column, row] : MapUtils::compareRect(MapUtils::squareAround(tile, kNearRange), {}).added) {
        if (const auto near = map->getTile(column, row)) tiles.push_back(near);
    }
    return tiles;
}

void Player::checkDropItem() {
    // nearTiles needs the player's tile, so this test has to come before it.
    if (WarMachine::event_on() || WarMachine::mapLocked() || !tile || DramaManager::opening) return;
    Drops drops;
    for (const auto& near : nearTiles()) {
        for (const auto& unit : near->getUnitArr()) {
            if (const auto object = unit.as<Npc>()) openIfAutomatic(*object);
        }
        for (const auto& [clipId, clip] : near->otherMap) {
            if (const auto drop = clip.as<DropItem>()) drops.push_back(drop);
        }
    }
    pickDropItems(drops);
}

void Player::pickDropItems(const Drops& drops, bool isAuto) {
    std::map<int, Drops> byEvent;
    for (const auto& drop : drops) {
        // The flag is set in the same step as it is read, so a drop whose request is still under
        // way is not asked for again on the next step. Each request names one event: drops of
        // events 3, 3 and 5 make two requests.
        if (!std::exchange(drop->getLocked, true) && drop->eventIndex) byEvent[*drop->eventIndex].push_back(drop);
    }
    for (const auto& [ofEvent, group] : byEvent) requestDrops(ofEvent, group, isAuto);
}

void Player::requestDrops(int ofEvent, const Drops& drops, bool isAuto) {
    for (const auto& drop : drops) {
        // Each drop takes one lock on its counter and must give it back once, either when its
        // flight ends or when the request fails.
        ports::lockResource(counterOf(*drop));
        ports::prepareTempResource(counterOf(*drop));
    }
    const auto collect = [this, drops, stagger = isAuto ? kAutoStagger : kStagger] {
        double flights = 0;
        // A precious drop halts the player and flies at once, without using up a place in the row.
        // Three ordinary drops leave after 0, 5 and 10 frames, or after 0, 2 and 4 if picked up
        // automatically.
        for (const auto& drop : drops) {
            const auto release = [counter = counterOf(*drop)] { ports::unlockResource(counter); };
            if (InfoItem::isPrecious(itemOf(*drop))) {
                stop();
                drop->flyToPrecious(release);
            } else {
                // Holds its own reference to the drop, which leaves the map below before a delayed
                // flight begins.
                const auto fly = [drop, release] {
                    drop->flyToResource(release);
                    drop->addFlyEffect();
                };
                Looper::setTimeout(fly, stagger * flights++, drop.get());
            }
            drop->removeFromMap();
        }
    };
    // Only collect uses the player, hence safeFunc. The failure handler needs the drops alone; it
    // clears their flag so that a later step can ask for them again.
    InfoDungeon::getDropItem(ofEvent, summed(drops), notify::safeFunc(this, collect), [drops] {
        for (const auto& drop : drops) {
            drop->getLocked = false;
            ports::unlockResource(counterOf(*drop));
        }
    });
}

void Player::autopickDropItem(double delay) {
    Looper::setTimeout([this] { delayAutopickDropItem(); }, delay, this);
}

void Player::delayAutopickDropItem() {
    Drops drops;
    for (const auto& clip : getUnitList({"dropItem"})) {
        const auto drop = clip.as<DropItem>();
        // Drops whose item id is 0 are left lying, as are precious ones, whose pickup would halt
        // the player.
        if (itemOf(*drop) != 0 && !InfoItem::isPrecious(itemOf(*drop))) drops.push_back(drop);
    }
    pickDropItems(drops, true);
}

void Player::checkFarmHarvest() {
    if (!tile || DramaManager::opening || InfoFarm::isHarvestLocked()) return;
    for (const auto& near : nearTiles()) {
        for (const auto& unit : near->getUnitArr()) {
            const auto plot = unit.as<Npc>();
            if (!plot || plot->data.integer("building") != InfoBuilding::TAG::FARM_TILE) continue;
            if (!plot->farmPos || !plot->farmInfo || !plot->farmInfo->isHarvest) continue;
            ports::lockResource(GameConfig::farm_item);
            // Returns at the first ripe plot, so one call tries to harvest one plot at most.
            return InfoFarm::tryHarvest(*plot->farmPos);
        }
    }
}

void Player::listenAround(const Ref<Tile>& before) {
    // Only the difference between the two squares is touched. A step from column 5 to 6 in the
    // same row drops the three tiles of column 4 and adds those of column 7; the six in common
    // keep their listener.
    const auto change =
        MapUtils::compareRect(MapUtils::squareAround(tile, kNearRange), MapUtils::squareAround(before, kNearRange));
    for (const auto [column, row] : change.removed) {
        // Here no tile is tested for being disabled, so one that was disabled after it got its
        // listener still loses it.
        if (const auto left = map->getTile(column, row)) left->removeUnitChangeListener(this, onUnitNear_, true);
    }
    for (const auto [column, row] : change.added) {
        const auto near = map->getTile(column, row);
        if (near && !MapEventManager::isNpcDisable(*near)) near->addUnitChangeListener(this, onUnitNear_, true);
    }
}

void Player::countNear(const Ref<Unit>& unit) {
    // Several tiles may report the same unit, for instance when it steps from one near tile to
    // another. Two comings list it once with a count of 2; the first leaving brings that to 1 and
    // the unit stays listed, the second forgets it.
    if (++nearNpcCount_[unit->id] > 1) return;
    nearNpcStack.push_back(unit);
    if (const auto npc = unit.as<Npc>()) {
        npc->focusTo(refOf(this));
        npc->onNear();
    }
}

void Player::forgetNear(const Ref<Unit>& unit) {
    if (const auto npc = unit.as<Npc>()) npc->focusRelease();
    // Erases the whole count, whatever it was, so the next coming starts from 0 and lists the unit
    // again.
    nearNpcCount_.erase(unit->id);
    std::erase(nearNpcStack, unit);
}

void Player::onTileNpcChanged(const Ref<Unit>& unit, bool added) {
    const auto npc = unit.as<Npc>();
    if (npc ? npc->inTrain : !isApproachableMonster(*unit)) return;
    if (added && (!npc || isUsable(*npc))) {
        countNear(unit);
    } else if (--nearNpcCount_[unit->id] <= 0) {
        forgetNear(unit);
    }
    npcChanged();
}

void Player::checkNpc(const Ref<Npc>& npc) {
    if (tile && npc->tile && MapUtils::squareAround(tile, kNearRange)->contains(npc->tile->x, npc->tile->y))
        addNearNpc(npc);
}

void Player::checkNearNpc() {
    // Walks over a copy, because forgetNear erases from the list itself. The counts are then built
    // anew, once for each near tile that holds the unit, as the listeners would do.
    for (const auto& unit : std::vector(nearNpcStack)) forgetNear(unit);
    for (const auto& near : nearTiles()) {
        if (MapEventManager::isNpcDisable(*near)) continue;
        for (const auto& unit : near->getUnitArr()) {
            const auto npc = unit.as<Npc>();
            if (npc ? isUsable(*npc) : isApproachableMonster(*unit)) countNear(unit);
        }
    }
    npcChanged(true);
}

void Player::onNpcDisable(const Ref<Unit>& unit) {
    // A character with event sets stays in the list, and listeners are told again even though the
    // list is the same.
    if (const auto npc = unit.as<Npc>(); npc && !npc->eventsetArr.empty()) return npcChanged(true);
    forgetNear(unit);
    npcChanged();
}

void Player::setNpcNavDisabled(bool disabled) {
    if (std::exchange(npcNavDisabled, disabled) == disabled) return;
    // Switching off sends an empty list at once and leaves nearNpcStack alone. Switching on must
    // force the notice, since the list may equal the one last recorded as sent.
    if (disabled) return notify::dispatch(kNearNpcChange, {.force = true});
    npcChanged(true);
}

void Player::npcChanged(bool force) {
    // A newer call replaces the one that is waiting, so many changes within one frame lead to a
    // single notice.
    Looper::clearTimeout(delayNpcChangedID_);
    delayNpcChangedID_ = Looper::setTimeout([this, force] { delayNpcChanged(force); }, 1, this);
}

void Player::delayNpcChanged(bool force) {
    NearChange change{.force = force};
    // While navigation is off or the player stands on a disabled tile, the list goes out empty,
    // but the units stay recorded and reappear with a later notice.
    if (!npcNavDisabled && !(tile && MapEventManager::isNpcDisable(*tile))) {
        change.units = nearNpcStack;
        // Only the outgoing copy is cleared of units that have been cleaned up.
        std::erase_if(change.units, [](const Ref<Unit>& unit) { return unit->isCleanedUp(); });
    }
    if (!force && change.units == dispatchedNpcStack_) return;
    dispatchedNpcStack_ = change.units;
    notify::dispatch(kNearNpcChange, change);
}

/*
 * Rolls the loot of a dead monster, throws it onto free tiles around the body, and later flies off
 * what the server has granted. A death passes through `mayDropLoot` and `dropItem` to `lootOf`,
 * which decides the items, and `throwItem`, which puts them on the map and files them by kind.
 * Grants gather in `serverDropList` until `reclaimDropItem` pairs them with thrown items. Those
 * move from the kind lists to a queue that a loop empties at intervals, and the last one to vanish
 * raises `kDropComplete`.
 */
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_terrain.h"
#include "model/dungeon/dungeon_where.h"
#include "model/festival/info_festival.h"
#include "runtime/csv_parser.h"
#include "runtime/global.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/notify.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/battle/war_internal.h"
#include "world/battle/war_machine.h"
#include "world/clip/drop_item.h"
#include "world/clip/effect.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_utils.h"
#include "world/map/tile.h"
#include "world/unit/monster.h"

#include <deque>

namespace WarMachine {
namespace {

constexpr const char* kDropPrefix = "drop_id_";
constexpr int kFarthestRing = 4;
constexpr double kPreciousAuraOpacity = 100;

// An item's throw: the least, and how much more chance may add.
constexpr double kThrowSpeed = 10;
constexpr double kThrowSpeedSpread = 5;
constexpr double kThrowHeight = 64;
constexpr double kThrowHeightSpread = 32;

constexpr double kFlyOutInterval = 5;
constexpr double kFadeFrames = 10;
constexpr double kFadeRise = 64;

using Loot = std::vector<rewardInfo>;
/// The type of a reward, and its base id.
using Kind = std::pair<int, std::int64_t>;

/// The granted items that leave the map one after another.
struct FlyOut {
    // Strong references: a queued item has left `dropItemStack`, so the queue itself keeps it
    // alive until its turn.
    std::deque<Ref<DropItem>> queue;
    double wait = 0;
    // Those that have left the queue but not yet reported back through `onItemGone`.
    int flying = 0;
};

// A claimed tile stays claimed until `resetDrops`, even if its item has been picked up.
TileSet dropOccupiedItemMap;
// Weak, so an item that is gone elsewhere may leave a dead entry behind; `removeDropItem` discards
// those as it meets them. The newest stands last.
std::map<Kind, std::vector<Weak<DropItem>>> dropItemStack;
std::vector<Kind> serverDropList;
FlyOut flyOut;

// ---- Rolling

bool isBattleWithoutLoot() {
    const auto& params = createParams();
    if (!params || !params->id) return false;
    const Row set = CsvParser::getCsvData("monster_create", *params->id);
    return set && set.integer("no_drop") == 1;
}

std::vector<int> dropIDsOf(const Row& monster, const std::string& prefix) {
    std::vector<int> ids;
    for (const Cell& id : SheetUtil::getColumnValueList(monster, prefix)) {
        if (id.isSet()) ids.push_back(id.integer());
    }
    return ids;
}

std::vector<int> dropIDsOf(const Monster& monster) {
    // The mutation's columns come first, but a monster that has none of them set falls through to
    // the dust or the plain columns.
    if (const auto mutated = InfoDungeon::getMutateMonsterDropAffix(); mutated && !monster.noMutate) {
        if (auto ids = dropIDsOf(monster.data, *mutated); !ids.empty()) return ids;
    }
    if (!InfoDungeon::inDust()) return dropIDsOf(monster.data, kDropPrefix);
    // Dust 3 reads the columns under "dust3_drop_id_"; without an id the number is 0.
    return dropIDsOf(monster.data, fmt::format("dust{}_{}", InfoDungeon::getDustID().value_or(0), kDropPrefix));
}

double rarityOf(const Row& monster) {
    return monster.number("drop_rare") + CombatAttr::getGlobalData().attrs["magic_farm"];
}

// All the ids are rolled with the same seed, level and rarity. Results are appended as they come,
// so two ids that yield the same item give two entries and two throws.
void roll(Loot& loot, const std::vector<int>& dropIDs, double rarity, int dropSeed) {
    const bool isAbyss = InfoDungeon::getType() == RunType::ABYSS;
    for (const int id : dropIDs) {
        for (const auto& stack : DropManager::drop(id, InfoDungeon::getLevel(), rarity, dropSeed, isAbyss)) {
            loot.push_back({DropType::ITEM, ItemCount{stack.base_id, stack.num}});
        }
    }
}

Loot lootOf(const Monster& monster, const std::vector<int>& extraDropIDs) {
    // A replaced drop comes before the other tests, so it holds even in a battle without loot or
    // for a monster without an event.
    if (monster.replacedDrop) return *monster.replacedDrop;
    if (!monster.eventPack || monster.eventPack->setData.has("custom_drop") || isBattleWithoutLoot()) return {};
    Loot loot;
    roll(loot, dropIDsOf(monster), rarityOf(monster.data), monster.seed);
    // The extra ids take the event's seed and no rarity bonus, so neither the monster's seed nor
    // its `drop_rare` affects them.
    roll(loot, extraDropIDs, 0, monster.eventPack->eventData->seed);
    return loot;
}

// ---- Throwing

void throwItem(const Monster& monster, const rewardInfo& entry) {
    const Row row = CsvParser::getCsvData("item", entry.baseId());
    if (row.integer("is_bag") == 1) return;
    const bool isPrecious = row.integer("is_precious") == 1;
    const Ref<Map> map = monster.map.lock();

    const auto item = make<DropItem>();
    item->setDrop(entry);
    item->setScale(isPrecious ? MiscConfig::precious_item_scale : MiscConfig::drop_item_scale);
    item->display(map, monster.x, monster.y);
    if (isPrecious) {
        if (const auto aura = item->addLastingEffect(MiscConfig::precious_item_effect)) {
            aura->setOpacity(kPreciousAuraOpacity);
        }
    }
    // Without a free tile the item stays where the monster fell, and is still filed below so that
    // a grant can find it.
    if (const Ref<Tile> landing = getDropTile(map->mapToTile(monster.position()))) {
        // The throw is for show, so it draws outside the battle's generator; a draw from there
        // would shift those that follow, and the battle could not be repeated from its seed.
        const double speed = kThrowSpeed + Unseeded::next() * kThrowSpeedSpread;
        const double height = kThrowHeight + Unseeded::next() * kThrowHeightSpread;
        item->jump(map->tileToMap(landing), speed, height);
    }
    addDropItem(item);
}

/// Of the ring's top and bottom rows and the two columns just inside it, the free tile nearest to an axis.
Ref<Tile> freeTileOfRing(const Tile& center, int ring, const TileSet& reach) {
    const Ref<Map> map = center.map.lock();
    Ref<Tile> best;
    int bestOffAxis = 0;
    for (int dx = -ring; dx <= ring; ++dx) {
        for (int dy = -ring; dy <= ring; ++dy) {
            // Ring 2 takes the rows dy = -2 and 2 and the columns dx = -1 and 1; the tile at (2,
            // 0) is left to ring 3. Ring 1 meets the center again, but `getDropTile` has found it
            // out of reach or occupied by then, so the next test drops it.
            if (std::abs(dy) != ring && std::abs(dx) != ring - 1) continue;
            const Ref<Tile> tile = map->getTile(center.x + dx, center.y + dy);
            if (!tile || !reach.contains(tile) || dropOccupiedItemMap.contains(tile)) continue;
            // The distance to the nearer axis: (1, -3) gives 1 and (0, 3) gives 0, so the latter
            // wins. On a tie the tile met first stays.
            const int offAxis = std::min(std::abs(dx), std::abs(dy));
            if (best && offAxis >= bestOffAxis) continue;
            best = tile;
            bestOffAxis = offAxis;
        }
    }
    return best;
}

// ---- Flying off

void onItemGone() {
    // Both tests are needed: in the pause between two items nothing may be flying while the queue
    // still holds some.
    if (--flyOut.flying == 0 && flyOut.queue.empty()) notify::dispatch(WarMachine::kDropComplete);
}

void fadeAway(const Ref<DropItem>& item) {
    item->getEffectGen()->zmove(kFadeFrames, item->z + kFadeRise, engine::Ease::OutSine);
    item->getEffectGen()->fadeTo(kFadeFrames, 0, engine::Ease::InSine, [item] {
        item->removeFromParent();
        onItemGone();
    });
}

void flyOutLoop(const Tick& tick) {
    if (flyOut.wait > 0) flyOut.wait -= tick.passed;
    if (flyOut.wait > 0) return;
    // The queue cannot be empty here: the loop is started after an item is pushed, and stopped
    // with the last one taken.
    const Ref<DropItem> item = flyOut.queue.front();
    flyOut.queue.pop_front();
    // Three items leave with a pause of 5 after the first and the second. The last leaves no
    // pause, so a later batch starts at once.
    flyOut.wait = flyOut.queue.empty() ? 0 : kFlyOutInterval;
    if (flyOut.queue.empty()) Looper::stopLoop(&flyOut, &flyOutLoop);

    // Counted before the flight begins, so that `onItemGone` finds the item in the count however
    // soon it is called.
    ++flyOut.flying;
    if (item->dropType == DropType::ITEM) {
        item->flyToResource(onItemGone);
    } else {
        fadeAway(item);
    }
    item->addFlyEffect();
}

}

// The fly-out is left alone: items already queued go on leaving when the next battle is made
// ready.
void internal::resetDrops() {
    dropOccupiedItemMap.clear();
    dropItemStack.clear();
    resetServerDrops();
}

void internal::resetServerDrops() {
    serverDropList.clear();
}

void internal::resetFlyOut() {
    // The loop must stop before the queue is emptied, since it takes the front item without
    // looking.
    Looper::stopLoop(&flyOut, &flyOutLoop);
    flyOut = {};
}

void internal::addServerDrop(int type, std::int64_t baseID) {
    serverDropList.emplace_back(type, baseID);
}

bool internal::mayDropLoot(const Monster& monster) {
    return !noDropItem() && !global.monsterNoDropItem && checkMonsterBattle(monster) && !monster.noneDropItem &&
           !monster.isNextWave;
}

void onMonsterDie(Monster& monster) {
    if (!internal::mayDropLoot(monster)) return;
    const bool isFestive = monster.is_lucky_one && (InfoDungeon::getType() == RunType::ABYSS || InfoDungeon::inDust());
    dropItem(monster, isFestive ? InfoFestival::getDropList() : std::vector<int>());
}

void dropItem(Monster& monster, const std::vector<int>& extraDropIDs) {
    // The fallback to the battle's own event matters for a replaced drop; without one, `lootOf`
    // gives nothing to a monster that has no event.
    const MapEventRef event = monster.eventPack ? monster.eventPack->eventData : getEventData();
    if (!event) return;
    for (rewardInfo& entry : lootOf(monster, extraDropIDs)) {
        // Stamped before the throw, because `throwItem` hands the entry to the item.
        entry.eventIndex = event->index;
        throwItem(monster, entry);
    }
}

std::vector<rewardInfo> getDropItemStack(int monsterBaseID, int dropSeed) {
    if (isBattleWithoutLoot()) return {};
    const Row monster = CsvParser::getCsvData("monster", monsterBaseID);
    const std::string prefix = InfoDungeon::getMutateMonsterDropAffix().value_or(kDropPrefix);
    Loot loot;
    roll(loot, dropIDsOf(monster, prefix), rarityOf(monster), dropSeed);
    return loot;
}

Ref<Tile> getDropTile(const Ref<Tile>& center) {
    // Worked out once, out to the farthest ring, and shared by the tests of all the rings.
    if (!center) return center;
    // Loot must lie where the party can walk up to it: not in a bush, nor behind one.
    const TileSet reach = MapUtils::spreadDropReach(*center->map.lock(), center, kFarthestRing);
    // The insertion is both test and claim: it succeeds just once for a tile, so two items never
    // get the same one.
    if (reach.contains(center) && dropOccupiedItemMap.insert(center)) return center;
    for (int ring = 1; ring <= kFarthestRing; ++ring) {
        const Ref<Tile> tile = freeTileOfRing(*center, ring, reach);
        if (dropOccupiedItemMap.insert(tile)) return tile;
    }
    return {};
}

void addDropItem(const Ref<DropItem>& item) {
    dropItemStack[{item->dropType, item->dropInfo.base_id}].emplace_back(item);
}

void reclaimDropItem() {
    // The list is emptied first, so a second call does not fetch the same grants again. A kind
    // granted twice sends off two items, and a grant with no item on the map is passed over.
    for (const auto& [type, baseID] : std::exchange(serverDropList, {})) removeDropItem(type, baseID);
}

Ref<DropItem> removeDropItem(int type, std::int64_t baseID) {
    auto& thrown = dropItemStack[{type, baseID}];
    // Searches from the newest back. Entries that are expired, removed or locked are dropped for
    // good on the way, so later calls do not meet them again.
    while (!thrown.empty()) {
        const Ref<DropItem> item = thrown.back().lock();
        thrown.pop_back();
        if (!item || item->alreadyRemoved || item->getLocked) continue;
        // The server has granted it, so the player must not pick it up while it waits.
        item->getLocked = true;
        flyOut.queue.push_back(item);
        Looper::startLoop(&flyOut, &flyOutLoop);
        return item;
    }
    return {};
}

void removeAllDropItems() {
    // The lists are detached before the walk, so nothing that a removal sets off can change them
    // under it. Items handed to the fly-out have already left them and go on flying.
    for (auto& [kind, thrown] : std::exchange(dropItemStack, {})) {
        for (const auto& weak : thrown) {
            const Ref<DropItem> item = weak.lock();
            if (item && !item->alreadyRemoved) item->removeFromMap();
        }
    }
}

}

// Gathering points, and the ways in which loot comes out of a map object.
#include "model/drop/reward_info.h"
#include "model/dungeon/dungeon_reports.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "proto/dungeon.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/misc_config.h"
#include "runtime/ports/hud.h"
#include "runtime/ports/screens.h"
#include "runtime/random.h"
#include "runtime/shader.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_point.h"
#include "world/map/map_utils.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"

namespace {

namespace Guide {
enum : int { kFirstChest = 19, kSecondChest = 27, kAfterSecondChest = 28 };
}
constexpr int kGuidedChest = 900003;

constexpr double kLidFrames = 25;
constexpr double kHighlight = 0.1;
constexpr double kHighlightFrames = 5;

constexpr double kRisingScale = 0.7;
constexpr double kRiseFrames = 15;
constexpr double kRiseHeight = 100;
constexpr double kFramesBeforeReward = 20;
constexpr const char* kRewardLock = "Npc_gather";

}

// The guide checks come last because they read the row that setData has just stored. They concern
// bags outside the opening drama.
void Npc::setGatherID(const TextId& baseId, const MapEventRef& event) {
    become(TYPE::GATHER, baseId, event);
    setData(rowOf("gather"));
    refreshCost();

    if (data.integer("is_bag") != 1 || DramaManager::opening) return;
    // While the record of guide 19 is 0 the else branch can't be reached, so chest 900003 starts
    // its own guide only once the first one has a record. A global chest arms nothing here.
    if (InfoGuide::getFreeRecord(Guide::kFirstChest) == 0) {
        if (!data.isSet("is_global")) armFreeGuide(Guide::kFirstChest);
    } else if (data.id() == kGuidedChest && InfoGuide::getFreeRecord(Guide::kAfterSecondChest) == 0) {
        // The guide is started under 27 but held back by the record of 28, so it can be started
        // again until 28 has a record.
        watchForGuide(Guide::kSecondChest, {}, true);
    }
}

// getGatherLock turns away a second call while a request or a loot screen is still under way.
void Npc::openGather(std::optional<int> memberIndex) {
    if (npcType != TYPE::GATHER || getGatherLock) return;
    holdPlayer();
    // The cost is checked before either lock is taken, so a player who lacks something can come
    // back and try again with nothing to undo.
    if (const auto cost = InfoItem::checkCost(itemCounts(data, "cost_id_", "cost_num_")); !cost) {
        return Alert::open(getSrcText("缺少 ") + cost.lackText);
    }
    const bool isBag = data.integer("is_bag") == 1;
    // True when the loot flies to the resource strip, that is, when it neither lies on the ground
    // nor waits in a bag's screen. The strip is locked before the request goes out, and each way
    // out of the request has to unlock it.
    const bool holdsStrip = !isBag && data.integer("drop_ground") != 1;
    if (holdsStrip) ports::lockAllResources();
    getGatherLock = true;
    castRowEffect("gather_effect");
    if (isBag) return openGatherBag(memberIndex);

    const auto handOut = [self = refOf(this), holdsStrip](const proto::eventCompletion& reply) {
        self->onGathered();
        // With items to show, popItems takes over the unlocking and does it when the flight is
        // done. With no items, or an object already cleaned up, no flight starts, so the strip is
        // unlocked here instead.
        if (!reply.items->empty() && !self->isCleanedUp()) {
            self->popItems(itemsOf(reply.items));
        } else if (holdsStrip) {
            ports::unlockAllResources();
        }
    };
    InfoDungeon::getGather(eventData->index, {}, {}, handOut, [self = refOf(this), holdsStrip] {
        self->getGatherLock = false;
        if (holdsStrip) ports::unlockAllResources();
    });
    castRowEffect("open_effect");
}

// Asks for the contents first, then opens the lid, then the loot screen. getGatherLock stays set
// throughout and is cleared when the screen closes, or at once if no contents come back.
void Npc::openGatherBag(std::optional<int> memberIndex) {
    const auto self = refOf(this);
    const auto showLoot = [self, memberIndex](const proto::eventLoot& contents) {
        self->refreshEventset();
        const ports::Loot loot{self, self->eventData->index, memberIndex, {}};
        const auto openScreen = [self, loot, contents](const Done& onClose) {
            self->castRowEffect("open_effect");
            ports::openLootScreen(loot, contents, [self] { self->onGathered(); }, onClose);
        };
        self->openLid(kLidFrames, openScreen, [self] {
            self->getGatherLock = false;
            self->refreshOpened();
        });
    };
    InfoDungeon::getGatherInfo(eventData->index, memberIndex, showLoot, [self] { self->getGatherLock = false; });
}

// Plays the lid and opens the screen the given number of frames after the lid starts to move. An
// object without an "open" action jumps to "opened" and gets its screen at once. openTrophy uses
// this too, with 18 frames instead of 25.
void Npc::openLid(double frames, const OpenLootScreen& openScreen, const Done& onClose) {
    if (!hasAction("open")) {
        setAction("opened");
        return openScreen(onClose);
    }
    // The end of the animation and the closing of the screen can come in either order, so both
    // callbacks share this flag. If a trophy's screen is closed before its lid has finished,
    // onClose sets "idle", and the flag keeps the late end of the animation from putting "opened"
    // over it.
    const auto isScreenClosed = make<bool>(false);
    setAction("open", 1, [isScreenClosed](Clip& clip) {
        if (!*isScreenClosed) clip.setAction("opened");
    });
    const auto close = [isScreenClosed, onClose] {
        *isScreenClosed = true;
        onClose();
    };
    Looper::setTimeout([openScreen, close] { openScreen(close); }, frames, this);
}

// Common end of both paths: a direct gather calls it when the reply arrives, a bag when its loot
// screen reports the loot taken.
void Npc::onGathered() {
    leaveNearList();
    refreshEventset();
    refreshOpened();
    closeCost();
}

std::vector<ItemCount> Npc::itemsOf(const std::vector<proto::droppedItem>& dropped) {
    std::vector<ItemCount> items;
    for (const auto& item : dropped) items.push_back({static_cast<int>(item.base_id), item.num});
    return items;
}

// Shows the items in random order, either strewn on the ground or flying to the strip. An item
// with a count of 3 keeps the 3 on the ground but flies with 0.
void Npc::popItems(const std::vector<ItemCount>& items, bool forceGround) {
    const bool isOnGround = forceGround || data.integer("drop_ground") == 1;
    std::vector<rewardInfo> entries;
    for (const ItemCount& item : Random::randomOrder(items)) {
        // The strip shows the server's count once it is unlocked, so a flight must add nothing to it.
        entries.push_back({DropType::ITEM, ItemCount{item.base_id, isOnGround ? item.num : 0}});
    }
    // strewNext takes the last entry without looking, so an empty list must not reach it. The
    // flight has no such guard, because its callback still has to unlock the strip.
    if (isOnGround && entries.empty()) return;
    setCustomLight(0.8, 1.75);
    refreshLight();
    if (isOnGround) {
        MapUtils::startDropTile({tile});
        return strewNext(std::move(entries));
    }
    ports::popItems(getCenter(), entries, ports::unlockAllResources);
    Shader::highlight(refOf(this), kHighlight);
    const auto dim = [this] {
        Shader::recover(refOf(this));
        refreshLight();
    };
    MapFrameManager::setTimeout(dim, kHighlightFrames, this);
}

// Drops the last entry, then calls itself with the rest 1 + 2 = 3 frames later, so four items
// appear at frames 0, 3, 6 and 9. The list must not be empty.
void Npc::strewNext(std::vector<rewardInfo> entries) {
    rewardInfo entry = std::move(entries.back());
    entries.pop_back();
    if (eventData) entry.eventIndex = eventData->index;
    const auto drop = showDrop(entry, MiscConfig::drop_item_scale, getCenter(), true);
    // When no landing tile is found, the drop simply stays at the object's centre.
    if (const Ref<Tile> landing = MapUtils::getDropTile(getCenterTile())) {
        const int pace = Unseeded::nextInt(10, 15);
        const int arc = Unseeded::nextInt(64, 96);
        drop->jump(map->tileToMap(landing), pace, arc);
    }
    // The last drop ends the custom light that popItems set, and it gets no highlight of its own.
    if (entries.empty()) return clearCustomLight();

    Shader::highlight(refOf(this), kHighlight);
    const auto rest = [this, entries] {
        Shader::recover(refOf(this));
        MapFrameManager::setTimeout([this, entries] { strewNext(entries); }, 2, this);
    };
    MapFrameManager::setTimeout(rest, 1, this);
}

// Puts the drop on the map and returns it without moving it, so that the caller can choose whether
// it jumps, rises or flies.
Ref<DropItem> Npc::showDrop(const rewardInfo& entry, double dropScale, MapPoint at, bool hasShadow) {
    const auto drop = make<DropItem>();
    drop->setDrop(entry);
    drop->setScale(dropScale);
    drop->isShadow = hasShadow;
    drop->display(map.lock(), at.x, at.y);
    return drop;
}

void Npc::popMultiDrop(const std::vector<rewardInfo>& dropList, Done onComplete) {
    riseNext(dropList, 0, onComplete);
}

// Shows one drop, then waits 15 frames for the next, and opens the rewards 20 frames after the
// last. Three drops rise at frames 0, 15 and 30, and the rewards open at frame 50. An empty list
// shows nothing and still opens the rewards after 20 frames.
void Npc::riseNext(const std::vector<rewardInfo>& dropList, std::size_t index, const Done& onComplete) {
    if (index < dropList.size()) popDrop(dropList[index]);
    // Adding to the index, rather than subtracting from the unsigned size, keeps an empty list
    // from wrapping round to a huge number.
    if (index + 1 < dropList.size()) {
        // The capture copies the list and the callback, though both are references here, so they
        // still exist when the timer fires.
        MapFrameManager::setTimeout([=, self = refOf(this)] { self->riseNext(dropList, index + 1, onComplete); },
                                    kRiseFrames);
        return;
    }
    // The lock covers the 20 frames of waiting and is lifted only after openRewards has been
    // called.
    LayerConfig::setPopLocked(kRewardLock, true);
    const auto showAll = [dropList, onComplete] {
        ports::openRewards(dropList, {}, onComplete);
        LayerConfig::setPopLocked(kRewardLock, false);
    };
    MapFrameManager::setTimeout(showAll, kFramesBeforeReward);
}

// The rise lasts as long as the gap between two drops in riseNext, so one drop reaches its height
// as the next one starts.
void Npc::popDrop(const rewardInfo& entry) {
    constexpr double kFadeFrames = 10;
    showDrop(entry, kRisingScale, position(), false)->fadeUp({}, kRiseFrames, kFadeFrames, kRiseHeight);
}

void Npc::flyToResource(const rewardInfo& entry, const Done& onComplete) {
    showDrop(entry, kRisingScale, position(), false)->flyToResource(onComplete);
}

/*
 * Carries a held item or fishing tackle from its slot to a place on the map while the map stands
 * still. Starting an aim stores what is held, freezes the map and marks where it can go; each move
 * of the finger then picks the hero or tile that would be used. Letting go decides between a use,
 * a fling and a cancel, and clears everything again. Most methods read held_, so they may run only
 * between the start of an aim and its clearing.
 */
#include "view/hud/item_aim.h"

#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/fishing/info_fishing.h"
#include "model/item/info_item.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/notify.h"
#include "ui/pop_mask.h"
#include "view/hud/drag_aim.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/links/quick_slot_links.h"
#include "view/hud/map_hud.h"
#include "view/hud/pop_control_tip.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_frame_manager.h"
#include "world/map/map_utils.h"
#include "world/unit/npc.h"
#include "world/unit/team_manager.h"

using engine::Vec2;
namespace USE_TYPE = InfoItem::USE_TYPE;

namespace {

constexpr int kCampfireMargin = 1;
constexpr int kCampfireRange = 5;
constexpr double kOffTargetOpacity = 100;
constexpr double kHealWordDrop = 10;
/// Uses that need no target and show nothing.
constexpr std::array kPlainUses{22, 23, 24, 25};

// Pausing the map and telling the battle HUD belong together. Each freeze needs its release, or
// the map stays paused.
void freeze(bool isFrozen) {
    isFrozen ? MapFrameManager::pause() : MapFrameManager::resume();
    notify::dispatch(FRAME_dungeon_battle::kBattleFreeze, isFrozen);
}

/// The earliest of those that are equally near; absent for an empty list.
template <class Thing, class Place>
Thing nearestTo(MapPoint point, const std::vector<Thing>& things, Place placeOf) {
    const auto distance = [&](const Thing& thing) {
        return std::hypot(placeOf(thing).x - point.x, placeOf(thing).y - point.y);
    };
    // The empty Thing matters to the callers: as a null reference it makes selectUnit and
    // selectTile drop the current mark.
    return things.empty() ? Thing() : *std::ranges::min_element(things, {}, distance);
}

/// A finger let go over the heads' column is over no place of the map.
bool isOverHeads(Vec2 finger) {
    const auto hud = MapHud::current.lock();
    // With no HUD or no column on screen there is nothing to be over.
    if (!hud || !hud->headUI) return false;
    return std::ranges::any_of(hud->headUI->shownBoxes(), [finger](const auto& box) { return box.contains(finger); });
}

void playUseEffect(const Row& item, const Ref<Hero>& hero) {
    if (hero && !hero->isCleanedUp()) hero->getEffectGen()->castEffect(item.text("use_effect"));
}

void showHeal(const Row& item, const Ref<Hero>& hero, double hpBefore) {
    playUseEffect(item, hero);
    // The hero may have been cleaned up by the time the use is answered. The effect checks this
    // for itself, but the number needs its own check.
    if (hero->isCleanedUp()) return;
    // Shows what was really gained: from 240 to 300.4 health gives 60.
    hero->jumpWord(numberText(std::round(hero->battleData.hp - hpBefore)), "font_heal_",
                   {.yOffset = -kHealWordDrop, .noRandom = true});
}

void showRevival(const Row& item, const Ref<Hero>& fallen) {
    // The id is copied out first, because the fallen figure is removed and the team rebuilt before
    // the effect plays. It then goes to the hero found under that id, not to the old figure.
    const auto rise = [item, fallen, id = fallen->info->id.get()] {
        fallen->removeFromParent();
        TeamManager::refreshTeam(true);
        playUseEffect(item, TeamManager::getHeroByID(id));
    };
    POP_mask::openFlash({.onUp = rise});
}

void useOnHero(const Row& item, int bagIndex, const Ref<Hero>& hero) {
    // Health is noted when the use is sent, so that the callback can tell the gain from the new
    // value.
    InfoItem::use(item.id(), 1, bagIndex, hero->info->id.get(), [item, hero, hpBefore = hero->battleData.hp] {
        const int type = item.integer("use_type");
        if (type == USE_TYPE::HEAL_ONE) return showHeal(item, hero, hpBefore);
        type == USE_TYPE::REVIVE ? showRevival(item, hero) : playUseEffect(item, hero);
    });
}

void useItem(const Row& item, const Ref<Unit>& unit, const Ref<Tile>& tile) {
    const std::optional<int> bagIndex = InfoBag::getItemUseIndex(item.id());
    // An item that is no longer in the bag is not used at all.
    if (!bagIndex) return;
    const int type = item.integer("use_type");
    // A shared heal comes in two kinds: with use_value1 at 1 it needs a hero under the finger,
    // otherwise it goes to the whole team like HEAL_ALL.
    const bool isShare = type == USE_TYPE::HEAL_SHARE;
    if (type == USE_TYPE::HEAL_ONE || type == USE_TYPE::REVIVE || (isShare && item.integer("use_value1") == 1)) {
        // Without a marked hero nothing is sent, so the item is not spent.
        if (unit) useOnHero(item, *bagIndex, unit.as<Hero>());
    } else if (type == USE_TYPE::HEAL_ALL || isShare) {
        InfoItem::use(item.id(), 1, bagIndex, {}, [item] {
            for (const auto& hero : TeamManager::getTeam()) playUseEffect(item, hero);
        });
    } else if (type == USE_TYPE::CAMPFIRE) {
        if (tile) QuickSlotLinks::startCampfire(tile, item.id(), *bagIndex);
    } else if (const auto relic = unit.as<Npc>(); relic && type == USE_TYPE::ON_RELIC) {
        // A relic is named by its place, as map, event and relic index, and not by a hero's id.
        const Value params = Value::object(
            {{"mIdx", InfoDungeon::getMapIndex()}, {"eIdx", relic->eventIndex}, {"rIdx", relic->relicIndex}});
        InfoItem::use(item.id(), 1, bagIndex, {}, {}, {}, params);
    } else if (std::ranges::count(kPlainUses, type) > 0) {
        InfoItem::use(item.id(), 1, bagIndex, {});
    }
}

}

void ItemAim::setUp() {
    Node::setUp();
    drag = add<DragAim>();
}

// Looked up afresh on each call, so it follows a change of held_->itemID. Must not be called while
// held_ is empty.
Row ItemAim::item() const {
    return CsvParser::getCsvData("item", held_->itemID);
}

void ItemAim::createSkillSelection(const Held& held, Vec2 finger) {
    // Comes first: clearing an earlier aim needs the old held_ and also unfreezes the map, which
    // would undo the freeze below.
    clearSkillSelection();
    held_ = held;
    freeze(true);
    drag->startSelectionLoop();
    drag->createMarker(IconManager::getItemIcon(held.itemID));
    if (held.isTackle) {
        markPond();
    } else if (item().integer("use_type") == USE_TYPE::CAMPFIRE) {
        const MapUtils::SpreadRange range{.mhdRange = kCampfireRange};
        refreshRangeArea(
            MapUtils::spreadAreaForCampfire(*Map::current.lock(), Player::current->tile, kCampfireMargin, range).area);
    }
    // Follows the marking of the area, since a campfire's tile is chosen from enabledTiles_.
    refreshSkillSelection(finger);
    drag->showCancelUI(*bar_.lock(), "flag_cancel_right");
    POP_control_tip::open(item().text("use_tip"));
}

void ItemAim::markPond() {
    const MapEventRef target = InfoFishing::getFishingEvent().target;
    // With no pond to fish, enabledTiles_ stays empty, no point is reachable, and letting go casts
    // nothing.
    if (!target) return;
    const auto clip = make<Effect>();
    clip->load("fishing_target");
    clip->alwaysVisible = true;
    clip->fixedLight = 255;
    const MapPoint center = MapEventManager::getEventCenter(target);
    clip->display(Map::current.lock(), center.x, center.y, Map::current->highLayer);
    selectionClip_ = clip;

    std::vector<Ref<Tile>> water;
    Map::current->forEachTile([&](Tile& tile) {
        if (target->contains(tile.x, tile.y)) water.push_back(refOf(&tile));
    });
    refreshRangeArea(std::move(water));
}

void ItemAim::refreshRangeArea(std::vector<Ref<Tile>> tiles) {
    // The old tiles lose their mark before the list is replaced, as nothing else remembers them.
    // An empty list just clears the area.
    for (const auto& tile : enabledTiles_) tile->closeAsset("skill_range");
    enabledTiles_ = std::move(tiles);
    for (const auto& tile : enabledTiles_) tile->openAsset("skill_range");
}

bool ItemAim::isReachable(MapPoint point) const {
    return std::ranges::count(enabledTiles_, Map::current->mapToTile(point)) > 0;
}

void ItemAim::refreshSkillSelection(Vec2 finger) {
    const MapPoint point = drag->follow(finger);
    // A release there uses nothing, so the aim marks nothing: no head previews a heal that would not come.
    if (!held_->isTackle && isOverHeads(finger)) {
        selectUnit({});
        selectTile({});
        return;
    }
    refreshSkillArea(point);
}

void ItemAim::refreshSkillArea(MapPoint point) {
    if (held_->isTackle) {
        // Tackle picks no unit or tile; the clip on the pond only fades from 255 to 100 while the
        // finger is off the water.
        if (selectionClip_) selectionClip_->setOpacity(isReachable(point) ? 255 : kOffTargetOpacity);
        return;
    }
    const InfoItem::UseTarget target = InfoItem::getUseTarget(held_->itemID, point.x, point.y);
    if (target.select_type == InfoItem::SelectType::Unit) {
        const auto candidates = target.candidates.value_or(std::vector<Ref<Unit>>());
        // No candidates means no mark, and so drops the one from the last move.
        selectUnit(nearestTo(point, candidates, [](const auto& unit) { return unit->position(); }));
    } else if (target.select_type == InfoItem::SelectType::Place && Map::current->mapToTile(point)) {
        const auto atFinger = [](const auto& tile) { return Map::current->tileToMap(tile); };
        // Off the allowed area the mark jumps to the nearest allowed tile, so the marked tile need
        // not be the one under the finger.
        selectTile(isReachable(point) ? Map::current->mapToTile(point) : nearestTo(point, enabledTiles_, atFinger));
    }
}

void ItemAim::selectUnit(const Ref<Unit>& unit) {
    // A move within the same target ends here, so its mark is not closed and opened again on every
    // move.
    if (unit == selectedUnit_.lock()) return;
    const SkillSelectParams params{.type = "use_item", .itemData = item()};
    if (selectedUnit_) selectedUnit_->closeSkillSelect(params);
    selectedUnit_ = unit;
    if (unit) unit->openSkillSelect(params, true);
}

void ItemAim::selectTile(const Ref<Tile>& tile) {
    if (tile == selectedTile_) return;
    if (selectedTile_) selectedTile_->closeAsset("skill_select");
    selectedTile_ = tile;
    if (tile) tile->openAsset("skill_select");
}

void ItemAim::release(Vec2 finger, int heldNow, bool isGuideCast) {
    const MapPoint point = drag->fingerToMap(finger);
    const bool isFling = drag->checkTouchFlyout();
    // Tackle cannot be cancelled this way; whether it is cast depends on the pond alone.
    const bool isCancelled = !held_->isTackle && (castDisabled || drag->checkCancelUI(finger) || isOverHeads(finger));
    // The moves of a quick drag are few, and the last may have marked a hero that the finger only passed: the item goes
    // to what lies where it is let go.
    if (!held_->isTackle) refreshSkillSelection(finger);
    if (isFling) drag->skillSelectArrowFlyout(point);
    // The slot may have been given another item while the finger was away.
    if (!held_->isTackle) held_->itemID = heldNow;
    // A guided cast goes through even if the finger flung or cancelled, but an emptied slot (0)
    // stops it too. Otherwise a fling or a cancel uses nothing.
    if (heldNow != 0 && (isGuideCast || (!isFling && !isCancelled))) cast(point);
    // Only after the cast, which still reads held_ and the marked target.
    clearSkillSelection();
}

// The counterpart for a press that never became an aim: it closes the tip and lets the map run on,
// and touches neither held_ nor the marks.
void ItemAim::releaseUnaimed() {
    POP_control_tip::close();
    freeze(false);
}

void ItemAim::cast(MapPoint point) {
    if (held_->isTackle) {
        if (!isReachable(point)) return;
        // Bait tells the two kinds of tackle apart: with it a rod is cast, without it a net.
        held_->bait ? InfoFishing::startFishing(held_->itemID, *held_->bait) : InfoFishing::startFishnet(held_->itemID);
    } else if (InfoItem::getUseTarget(held_->itemID, point.x, point.y).usable) {
        // Whether the use is allowed was asked for the finger's point, but the item goes to the
        // marked hero or tile.
        useItem(item(), selectedUnit_.lock(), selectedTile_);
    }
}

void ItemAim::clearSkillSelection() {
    // A second call does nothing, so the map is not resumed twice for one aim.
    if (!held_) return;
    // The marks go while held_ is still set, because closing a unit's mark reads the item's row.
    selectUnit({});
    selectTile({});
    refreshRangeArea({});
    // The clip may already have gone with its map, so it is removed only if it still exists.
    if (const auto clip = std::exchange(selectionClip_, {}).lock()) clip->removeFromParent();
    drag->stopSelectionLoop();
    drag->clear();
    held_.reset();
    POP_control_tip::close();
    freeze(false);
}

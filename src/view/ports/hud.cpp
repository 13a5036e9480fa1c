/*
 * Passes HUD requests on to the views that are alive. These are reached through shared current or
 * instance pointers that may be empty; then commands fall through and lookups give an empty value,
 * so callers need not know what is on screen. Two paths report back later: the loot effects call
 * onComplete, and readyResourceFly hands out a callback that books the amount on landing.
 */
#include "runtime/ports/hud.h"

#include "model/battle/dmg_count.h"
#include "model/drop/reward_info.h"
#include "view/common/side_panel.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/loot_throw.h"
#include "view/hud/map_hud.h"
#include "view/hud/monster_strip.h"
#include "view/hud/pop_quest_finish.h"
#include "view/hud/pop_read.h"
#include "view/hud/resource.h"
#include "view/ring/nav_base.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <iterator>

namespace ports {

// ---- The HUD that is shown

Ref<engine::Node> mainHud() {
    return MapHud::current.lock();
}

void showMapHud(bool shown) {
    if (MapHud::current) MapHud::current->setVisible(shown);
    // The chat strip along the lower edge goes with the rest, or a side panel cuts it in two.
    if (const auto strip = FRAME_main_bard::main_bard.lock()) strip->setVisible(shown);
}

void dimMapHud(bool dimmed) {
    if (!MapHud::current) return;
    // The head is hidden apart from the fade, while the HUD's own visible flag is left to
    // showMapHud, so ending the dimming doesn't bring back a hidden HUD.
    MapHud::current->headUI->setVisible(!dimmed);
    MapHud::current->setOpacity(dimmed ? 0 : 255);
}

void onBattleReady() {
    if (MapHud::current) MapHud::current->onBattleReady();
}

// ---- The HUD for walking

Ref<UILayout> adventureUI() {
    return FRAME_dungeon::instance.lock();
}

void stopControl() {
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->stopControl();
}

void setExitButtonVisible(bool visible) {
    if (FRAME_dungeon::instance) FRAME_dungeon::instance->setExitButtonVisible(visible);
}

void playMapBgm() {
    // playBgm is called on the class, yet the instance still decides: without the walking HUD the
    // music is left as it is.
    if (FRAME_dungeon::instance) FRAME_dungeon::playBgm();
}

engine::Vec2 bagButtonPosition() {
    const auto hud = FRAME_dungeon::instance.lock();
    const auto bag = hud ? hud->bottomUI->getComponentByTag("bt_bag") : nullptr;
    // The button's position is relative to the bottom bar and is converted from there. A missing
    // HUD or button gives a default vector, which callers can't tell from a real position of the
    // same value.
    return bag ? hud->bottomUI->toScreen(bag->getPosition()) : engine::Vec2();
}

std::vector<engine::Rect> openRingBoxes() {
    const auto hud = FRAME_dungeon::instance.lock();
    // Null when the HUD is missing, npcUI is empty or it isn't a NAV_base; all three mean that no
    // boxes are returned.
    const auto ring = hud ? hud->npcUI.lock().as<NAV_base>() : nullptr;
    // A ring hidden under a screen, as the gate's under the gate screen, covers nothing.
    if (!ring || !ring->isShown()) return {};
    std::vector<engine::Rect> boxes = ring->buttonBoxes();
    std::ranges::copy(ring->bubbleBoxes(), std::back_inserter(boxes));
    return boxes;
}

std::optional<engine::Rect> openRingUnitBox() {
    const auto hud = FRAME_dungeon::instance.lock();
    const auto ring = hud ? hud->npcUI.lock().as<NAV_base>() : nullptr;
    // The unit can lose its parent while the ring still refers to it, hence the parent test before
    // its figure is asked for.
    if (!ring || !ring->isShown() || !ring->npc || !ring->npc->getParent()) return std::nullopt;
    return ring->npc->figureOnScreen(0);
}

std::vector<engine::Rect> openPanelNotes() {
    return SidePanel::openNotes();
}

std::vector<engine::Rect> openPanelBoxes() {
    return SidePanel::openPanels();
}

// Gives zero, one or two boxes, the quest title before the reading bar.
std::vector<engine::Rect> shownNotices() {
    std::vector<engine::Rect> boxes;
    if (const auto title = POP_quest_finish::titleBox()) boxes.push_back(*title);
    if (const auto bar = POP_read::shownBox()) boxes.push_back(*bar);
    return boxes;
}

HudArea hudArea(HudArea::Only only) {
    return MapHud::shownArea(only);
}

void addInquireNpcUI(const std::string&, const Value&, Callback<void()>) {}

void removeInquireNpcUI(const std::string&) {}

void popItems(engine::Vec2 center, const std::vector<rewardInfo>& items, const Callback<void()>& onComplete) {
    // Calls back at once, since a caller waiting for the items to land would otherwise never go
    // on.
    if (!FRAME_dungeon::instance) return onComplete();
    FRAME_dungeon::instance->loot->popItems(center, items, onComplete);
}

void flyCoins(engine::Vec2 center, const std::vector<Coins>& items, const Callback<void()>& onComplete) {
    std::vector<LootThrow::Coin> coins;
    for (const Coins& item : items)
        coins.push_back({{DropType::ITEM, ItemCount{item.baseId, item.num}}, item.customPic});
    if (!FRAME_dungeon::instance) return onComplete();
    FRAME_dungeon::instance->loot->flyCoins(center, coins, onComplete);
}

// ---- The resource strip

void lockResource(int itemID) {
    if (FRAME_main_resource::current) FRAME_main_resource::current->lockResource(itemID);
}

void unlockResource(int itemID) {
    if (FRAME_main_resource::current) FRAME_main_resource::current->unlockResource(itemID);
}

void prepareTempResource(int itemID) {
    if (FRAME_main_resource::current) FRAME_main_resource::current->prepareTempResource(itemID);
}

void lockAllResources() {
    if (FRAME_main_resource::current) FRAME_main_resource::current->lockAll();
}

void unlockAllResources() {
    if (FRAME_main_resource::current) FRAME_main_resource::current->unlockAll();
}

ResourceLanding readyResourceFly(std::int64_t itemId) {
    const auto bar = FRAME_main_resource::current.lock();
    // Without the strip the caller gets a default landing.
    if (!bar) return {};
    const FRAME_main_resource::Landing landing = bar->readyFly(static_cast<int>(itemId));
    // The raw pointer keeps the callback from owning the bar, and safeFunc wraps it before it is
    // handed out. The amount is added first and the resource unlocked last, so the unlock finds
    // the counter already raised.
    const auto land = [bar = bar.get(), counter = landing.counter](std::int64_t num) {
        counter->addNum(num);
        bar->flyOver(counter->itemID);
        bar->unlockResource(counter->itemID);
    };
    return {landing.iconPosition, landing.iconScale, bar->safeFunc(land)};
}

// ---- The battle's HUD

void refreshWaveList(const std::vector<WaveListEntry>& waves) {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->monsterUI->refreshWaveList(waves);
}

void prepareNextWave() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->monsterUI->prepareNextWave();
}

void startDamageCount() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->startCount();
}

void stopDamageCount() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->stopCount();
}

void showDamageMeter(DamageHud hud, const DmgCount::Sums& sums) {
    const auto battleHud = FRAME_dungeon_battle::instance.lock();
    // For kBattle a null battleHud makes `shown` null too, so the return below also covers the use
    // of battleHud at the end.
    const Ref<MapHud> shown = hud == DamageHud::kBattle ? Ref<MapHud>(battleHud) : FRAME_dungeon::instance.lock();
    if (!shown) return;
    // Heroes and pets are passed the same total, so their shares can be compared with one another.
    for (const auto& [id, dealt] : sums.heroes) shown->headUI->setHeroDmg(id, sums.total, dealt.s, dealt.a);
    for (const auto& [id, dealt] : sums.pets) shown->headUI->setPetDmg(id, sums.total, dealt.s, dealt.a);
    if (hud == DamageHud::kBattle) battleHud->coutDmg(sums.total, sums.modao);
}

}

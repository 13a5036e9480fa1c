/*
 * Passes calls from units on to the HUD frames, pop-ups and managers that answer them, and keeps
 * no state itself. The HUD frames may be absent, which the resource and loot calls check for.
 * Callbacks are handed on to the screen that is opened, or run at once when there is no frame to
 * play the loot.
 */
#include "base/not_built.h"
#include "model/pet/info_pet.h"
#include "model/pet/info_pet_hatch.h"
#include "view/common/pop_reward.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dungeon/frame_relic_get.h"
#include "view/guide/hint_manager.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/loot_throw.h"
#include "view/pet/pop_pet_born.h"
#include "view/ring/nav_util.h"
#include "world/story/guide_manager.h"
#include "world/story/pop_dialog.h"
#include "world/unit/ports.h"

namespace units::ports {

void lockResource(int itemID) {
    // Without the resource frame the call is dropped and not kept for a frame that opens later;
    // the four functions below do the same.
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

void popItems(MapPoint center, const std::vector<rewardInfo>& items, const Done& onComplete) {
    // Completes at once when there is no frame to animate the loot, so that a caller waiting for
    // the end is not left hanging.
    if (!FRAME_dungeon::instance) return onComplete();
    FRAME_dungeon::instance->loot->popItems(center, items, onComplete);
}

void flyCoins(MapPoint center, const std::vector<Coins>& items, const Done& onComplete) {
    std::vector<LootThrow::Coin> coins;
    // Each coin becomes an ITEM drop and keeps its custom picture beside it.
    for (const auto& [item, customPic] : items) coins.push_back({{DropType::ITEM, item}, customPic});
    if (!FRAME_dungeon::instance) return onComplete();
    FRAME_dungeon::instance->loot->flyCoins(center, coins, onComplete);
}

void openLootScreen(const Loot& loot, const Done& onTaken, const Done& onClose) {
    // The presence of relicIndex decides, not its value: an index of 0 still opens the RELIC type.
    // For GATHER the index passed on is a mere 0.
    const auto type = loot.relicIndex ? FRAME_relic_get::TYPE::RELIC : FRAME_relic_get::TYPE::GATHER;
    FRAME_relic_get::open({type, loot.object, loot.eventIndex, loot.relicIndex.value_or(0), loot.eventsetIndex},
                          loot.contents, onTaken, onClose);
}

void openReward(const std::vector<rewardInfo>& rewards, const Done& onClose) {
    POP_reward::open(rewards, onClose);
}

void openDialog(const std::string& id, const Done& onEnd) {
    POP_dialog::open(id, onEnd);
}

void openHint(const std::string& id, const Done& onClose) {
    HintManager::open(id, onClose);
}

void openPetBorn() {
    // Opens nothing when InfoPet has no pet under the ID that perHatchID gives.
    if (const PetRef pet = InfoPet::getPet(InfoPetHatch::perHatchID())) POP_pet_born::open(pet);
}

void showSupportSlots() {
    GuideManager::setModaoHidden(false);
}

// The gap itself is not used: whichever one it is, the dungeon scene is entered the same way.
void enterGap(const proto::dungeonGap&) {
    DungeonScene::enterDungeon();
}

bool checkChance(const Ref<Npc>& object) {
    return NavUtil::checkChance(object);
}

void openChance(const Ref<Npc>& object) {
    NavUtil::openChance(object);
}

}

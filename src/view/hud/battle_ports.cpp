/*
 * Carries calls from the battle code to the HUD and popups that show them. The HUD is looked up
 * anew at each call, so wave, count and meter updates are simply dropped while the HUD they need
 * is absent.
 */
#include "model/battle/dmg_count.h"
#include "model/battle/ports.h"
#include "view/dungeon/frame_dungeon_exit.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_dungeon_battle.h"
#include "view/hud/frame_main_head.h"
#include "view/hud/monster_strip.h"
#include "view/hud/pop_battle_start.h"
#include "world/battle/ports.h"

namespace battle::ports {

void openBattleStart(int maxClass, int winType, double winParam) {
    POP_battle_start::open(maxClass, winType, winParam);
}

void refreshWaveList(const std::vector<WaveListEntry>& waves) {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->monsterUI->refreshWaveList(waves);
}

void prepareNextWave() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->monsterUI->prepareNextWave();
}

void startCount() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->startCount();
}

void stopCount() {
    if (FRAME_dungeon_battle::instance) FRAME_dungeon_battle::instance->stopCount();
}

// Either screen receives the same completion callback.
void openDefeat(bool isOnline, const Callback<void()>& onComplete) {
    isOnline ? FRAME_lose_online::open(onComplete) : FRAME_battle_lose::open(onComplete);
}

}

void DmgCount::ports::showMeter(Hud hud, const Sums& sums) {
    const auto battleHud = FRAME_dungeon_battle::instance.lock();
    // The battle meter goes to the battle HUD and any other to the dungeon HUD; both are then
    // filled through their common base.
    const Ref<MapHud> shown = hud == Hud::kBattle ? Ref<MapHud>(battleHud) : FRAME_dungeon::instance.lock();
    if (!shown) return;
    for (const auto& [id, dealt] : sums.heroes) shown->headUI->setHeroDmg(id, sums.total, dealt.s, dealt.a);
    for (const auto& [id, dealt] : sums.pets) shown->headUI->setPetDmg(id, sums.total, dealt.s, dealt.a);
    // Needs no null test of its own: for the battle meter, `shown` is this same HUD and was tested
    // above.
    if (hud == Hud::kBattle) battleHud->coutDmg(sums.total, sums.modao);
}

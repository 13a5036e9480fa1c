#include "base/not_built.h"
#include "model/battle/ports.h"
#include "view/dungeon/frame_dungeon_exit.h"
#include "world/battle/ports.h"

namespace battle::ports {

void openBattleStart(int, int, double) {
    NOT_BUILT("POP_battle_start::open");
}

void refreshWaveList(const std::vector<WaveListEntry>&) {
    NOT_BUILT("FRAME_dungeon_battle::refreshWaveList");
}

void prepareNextWave() {
    NOT_BUILT("FRAME_dungeon_battle::prepareNextWave");
}

void startCount() {
    NOT_BUILT("FRAME_dungeon_battle::startCount");
}

void stopCount() {
    NOT_BUILT("FRAME_dungeon_battle::stopCount");
}

void openDefeat(bool isOnline, const Callback<void()>& onComplete) {
    isOnline ? FRAME_lose_online::open(onComplete) : FRAME_battle_lose::open(onComplete);
}

}

void DmgCount::ports::showMeter(Hud, const Sums&) {
    NOT_BUILT("FRAME_main_head::setHeroDmg, setPetDmg");
}

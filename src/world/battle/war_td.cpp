#include "world/battle/war_td.h"

#include "base/not_built.h"

namespace WarMachine {
namespace {

Ref<TdData> tdData;

}

void prepareTD(int /*stageID*/) {
    NOT_BUILT("WarMachine::prepareTD");
}

void startTD(int /*seed*/) {
    NOT_BUILT("WarMachine::startTD");
}

void stopTD(bool /*isWin*/) {
    NOT_BUILT("WarMachine::stopTD");
}

void updateTD(const Tick& /*tick*/) {
    NOT_BUILT("WarMachine::updateTD");
}

void prepareWave(int /*waveNumber*/, int /*waveID*/, int /*enterIndex*/) {
    NOT_BUILT("WarMachine::prepareWave");
}

bool makeWave(TdWaveRecord& /*record*/) {
    NOT_BUILT("WarMachine::makeWave");
    return true;
}

void tdMonsterReach(const Monster& /*monster*/) {
    NOT_BUILT("WarMachine::tdMonsterReach");
}

void tdMonsterDie(const Monster& /*monster*/) {
    NOT_BUILT("WarMachine::tdMonsterDie");
}

const Ref<TdData>& getTdData() {
    return tdData;
}

int getTDMonsterLeft() {
    return tdData ? tdData->monsterLeft : 0;
}

}

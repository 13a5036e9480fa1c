#include "model/naraka/info_naraka.h"

#include "base/not_built.h"

namespace InfoNaraka {

bool inNarakaBoss() {
    NOT_BUILT("InfoNaraka::inNarakaBoss");
    return false;
}

Row getNarakaCSV() {
    NOT_BUILT("InfoNaraka::getNarakaCSV");
    return {};
}

double getModeExDifficulty() {
    NOT_BUILT("InfoNaraka::getModeExDifficulty");
    return 0;
}

int getModeExLevel() {
    NOT_BUILT("InfoNaraka::getModeExLevel");
    return 0;
}

int getModeAffixAdd() {
    NOT_BUILT("InfoNaraka::getModeAffixAdd");
    return 0;
}

std::vector<int> getModeBuffs() {
    NOT_BUILT("InfoNaraka::getModeBuffs");
    return {};
}

int getPoints() {
    NOT_BUILT("InfoNaraka::getPoints");
    return 0;
}

}

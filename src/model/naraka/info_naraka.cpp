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

}

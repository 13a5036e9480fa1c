#include "model/furnace/info_furnace.h"

#include "base/not_built.h"

namespace InfoFurnace {

int getMineRecord(int) {
    NOT_BUILT("InfoFurnace::getMineRecord");
    return 0;
}

Cash getCash() {
    NOT_BUILT("InfoFurnace::getCash");
    return {};
}

}

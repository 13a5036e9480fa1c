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

FillTime getTime() {
    NOT_BUILT("InfoFurnace::getTime");
    return {};
}

double getSpeed() {
    NOT_BUILT("InfoFurnace::getSpeed");
    return 0;
}

int getMineNum() {
    NOT_BUILT("InfoFurnace::getMineNum");
    return 0;
}

void harvest(Callback<void(std::int64_t coins)>, OnError onFailure) {
    NOT_BUILT("InfoFurnace::harvest");
    onFailure("not_built");
}

}

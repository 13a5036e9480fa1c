#include "model/farm/info_farm.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace InfoFarm {

int countTiles() {
    NOT_BUILT("InfoFarm::countTiles");
    return 0;
}

std::optional<TileInfo> getTileInfo(int) {
    NOT_BUILT("InfoFarm::getTileInfo");
    return {};
}

bool isHarvestLocked() {
    NOT_BUILT("InfoFarm::isHarvestLocked");
    return false;
}

void tryHarvest(int) {
    NOT_BUILT("InfoFarm::tryHarvest");
}

Row getShopCost(int) {
    NOT_BUILT("InfoFarm::getShopCost");
    return {};
}

HarvestResult getHarvestResult(int) {
    NOT_BUILT("InfoFarm::getHarvestResult");
    return {};
}

void resetSort() {
    NOT_BUILT("InfoFarm::resetSort");
}

Harvest countHarvest() {
    NOT_BUILT("InfoFarm::countHarvest");
    return {};
}

std::optional<int> getNewSeed() {
    NOT_BUILT("InfoFarm::getNewSeed");
    return std::nullopt;
}

std::optional<int> getFarmSeed() {
    NOT_BUILT("InfoFarm::getFarmSeed");
    return {};
}

void putSeed(int, OnSuccess) {
    NOT_BUILT("InfoFarm::putSeed");
    sayNotOpen();
}

MapEventList getFarmTiles() {
    NOT_BUILT("InfoFarm::getFarmTiles");
    return {};
}

}

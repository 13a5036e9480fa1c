#include "model/fishing/info_fishing.h"

#include "runtime/csv_parser.h"
#include "runtime/game_config.h"

#include <cmath>

#include "base/not_built.h"

namespace InfoFishing {

bool isAvailable(const MapEventRef&) {
    NOT_BUILT("InfoFishing::isAvailable");
    return false;
}

void setFishingEffect(int, const Ref<engine::Node>&) {
    NOT_BUILT("InfoFishing::setFishingEffect");
}

void onFishingReady(bool, const MapEventRef&) {
    NOT_BUILT("InfoFishing::onFishingReady");
}

std::optional<Pond> getPond() {
    NOT_BUILT("InfoFishing::getPond");
    return std::nullopt;
}

MapEventRef getFishingEvent() {
    NOT_BUILT("InfoFishing::getFishingEvent");
    return {};
}

bool hasRod() {
    NOT_BUILT("InfoFishing::hasRod");
    return false;
}

void startFishing(int, int) {
    NOT_BUILT("InfoFishing::startFishing");
}

void startFishnet(int) {
    NOT_BUILT("InfoFishing::startFishnet");
}

double getMaxWeight(int fishID) {
    const Row fish = CsvParser::findCsvData("fishing_fish", fishID);
    return fish ? std::floor(fish.number("base_weight") * (GameConfig::fish_max_weight_ratio + 1)) : 0;
}

}

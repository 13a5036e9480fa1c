#include "world/map/map_event_manager.h"

#include "base/not_built.h"

namespace MapEventManager {

void makeMap(Map&, const MapFile&, const std::string&) {
    NOT_BUILT("MapEventManager::makeMap");
}

void clear() {
    NOT_BUILT("MapEventManager::clear");
}

void onDrawTile(Tile&) {
    NOT_BUILT("MapEventManager::onDrawTile");
}

void onEraseTile(Tile&) {
    NOT_BUILT("MapEventManager::onEraseTile");
}

void initClipWithInfo(ClipOnMap&, const Value&) {
    NOT_BUILT("MapEventManager::initClipWithInfo");
}

bool checkTileHasTrigger(const Tile&, std::string_view) {
    NOT_BUILT("MapEventManager::checkTileHasTrigger");
    return false;
}

Ref<MapEvent> getEventByTile(int, int, std::string_view) {
    NOT_BUILT("MapEventManager::getEventByTile");
    return {};
}

Ref<MapEvent> findLinkOne(const Ref<MapEvent>&, std::string_view) {
    NOT_BUILT("MapEventManager::findLinkOne");
    return {};
}

}

/*
 * Finds where characters and buildings stand in the camp and sends the player to them. Lookups go
 * through the map's events, matched against columns of the "npc" table; a building is reached
 * through the character whose row carries its tag. Keepers once found are remembered until
 * `clearOnScene`, which has to run when the events change, since the stored positions come from
 * them.
 */
#include "world/map/camp_utils.h"

#include "model/building/building_tag.h"
#include "model/festival/info_festival.h"
#include "runtime/csv_parser.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_focus.h"
#include "world/unit/player.h"

#include <map>

namespace CampUtils {
namespace {

namespace TAG = InfoBuilding::TAG;

/// By column and building tag.
std::map<std::pair<std::string, int>, Keeper> keepers;

int npcOf(const MapEventRef& event) {
    return event->parsedInfo()["id"].integer();
}

/// 0 for a character without a row.
int cellOf(int npcID, const char* column) {
    const Row row = CsvParser::findCsvData("npc", npcID);
    return row ? row.integer(column) : 0;
}

// A festival event names a position, not a character, so the character is looked for in the list
// of that position.
MapEventRef getHostEvent(int npcID) {
    for (const auto& event : MapEventManager::getEventByTagArray("actv_npc")) {
        if (std::ranges::count(InfoFestival::getNpsListByPos(event->parsedInfo()["pos"].integer()), npcID))
            return event;
    }
    return {};
}

MapEventRef findEvent(int npcID) {
    const MapEventRef own = getNpcEvent(npcID);
    return own ? own : getHostEvent(npcID);
}

/// From a building's first tile to the one at its front.
TilePos shiftOf(int building) {
    // A farm whose first tile is (4, 7) gives (5, 9); a tag not listed stays on its own tile.
    switch (building) {
    case TAG::FURNACE: return {1, 0};
    case TAG::KANBAN: return {0, 1};
    case TAG::FARM: return {1, 2};
    default: return {0, 0};
    }
}

Spot spotOf(const MapEventRef& event, TilePos shift = {}) {
    return {Map::current->tileToMap(event->x + shift.x, event->y + shift.y), event->index};
}

std::optional<Keeper> findKeeper(const char* column, int tag) {
    if (const auto known = keepers.find({column, tag}); known != keepers.end()) return known->second;
    for (const auto& event : MapEventManager::getEventByTagArray("npc")) {
        const int id = npcOf(event);
        // Tag 0 must not match, because `cellOf` also gives 0 for a character without a row. Only
        // a hit is stored, so a building not found now is searched for again next time.
        if (tag != 0 && cellOf(id, column) == tag) return keepers[{column, tag}] = {id, event->x, event->y};
    }
    return {};
}

/// A building that is off the screen blocks nothing yet, so a way to its spot may end inside it: the way must be told
/// to end beside the whole of it.
bool walkTo(int npcID) {
    const MapEventRef event = findEvent(npcID);
    if (!event) return false;
    const MapPoint corner = spotOf(event).point;
    // A missing row gives size 0, hence the lower bound of 1.
    Path path = MapUtils::getPathClose(corner.x, corner.y, std::max(1, cellOf(npcID, "size")));
    return !path.empty() && Player::current->goPath(std::move(path), true);
}

}

std::optional<Spot> getGoNext() {
    const MapEventRef event = MapEventManager::getEventByTagOne("go_next");
    if (!event) return {};
    return spotOf(event);
}

std::optional<Spot> getNpcGo(int npcID) {
    const MapEventRef event = findEvent(npcID);
    if (!event) return {};
    // A character without a building has cell 0 and gets no shift.
    return spotOf(event, shiftOf(cellOf(npcID, "building")));
}

MapEventRef getNpcEvent(int npcID) {
    for (const auto& event : MapEventManager::getEventByTagArray("npc")) {
        if (npcOf(event) == npcID) return event;
    }
    return {};
}

void goNpc(int npcID) {
    if (!Player::current) return;
    walkTo(npcID);
    // Tried whether or not the first walk found a way. The keeper is skipped if he is the
    // character just walked to.
    if (const auto keeper = findBuldingNpc(cellOf(npcID, "building")); keeper && keeper->id != npcID)
        walkTo(keeper->id);
}

bool goBuilding(int tag) {
    const std::optional<Keeper> keeper = findBuldingNpc(tag);
    return keeper && Player::current && walkTo(keeper->id);
}

std::optional<Keeper> findBuldingNpc(int tag) {
    return findKeeper("building", tag);
}

std::optional<Keeper> findBulding0Npc(int tag) {
    // The same tag may have a different keeper in each column, so the cache is keyed by both.
    return findKeeper("building0", tag);
}

void clearOnScene() {
    keepers.clear();
}

}

/*
 * Answers lookups over the events that makeMap filed in registry: by anchor tile, tag, index or
 * link. A search without a match yields a null event or an empty list, so callers have to test the
 * result; getRandomPress fails instead. The link searches build on findLinkAll, which sees one
 * step, and the longer walks remember where they have been because links may lead back.
 * linkTrigger uses such a walk to prepare the events behind a trigger.
 */
#include "model/dungeon/condition.h"
#include "model/dungeon/dungeon_maps.h"
#include "world/map/map.h"
#include "world/map/map_event_state.h"
#include "world/map/map_frame_manager.h"

#include <deque>

namespace MapEventManager {
namespace {

template <class Registry, class Key>
const MapEventList& listAt(const Registry& lists, const Key& key) {
    static const MapEventList none;
    const auto found = lists.find(key);
    return found == lists.end() ? none : found->second;
}

MapEventRef firstOfKind(const MapEventList& events, std::string_view tag) {
    const auto found = std::ranges::find(events, tag, &MapEvent::tag);
    return found == events.end() ? nullptr : *found;
}

MapEventRef anyOf(const MapEventList& events) {
    return events.empty() ? nullptr : events[Unseeded::nextInt(0, static_cast<int>(events.size()) - 1)];
}

// Follows "enter_sit" links from seat to seat, skipping positions already taken. If A and B link
// both ways, and B and C too, the walk goes A, B, C and stops because B is taken. Where several
// free seats are linked, the last one found is followed.
MapEventList chainOfSeats(MapEventRef seat) {
    MapEventList seats;
    std::set<TilePos> taken;
    while (seat) {
        seats.push_back(seat);
        taken.insert({seat->x, seat->y});
        seat.reset();
        for (const MapEventRef& next : findLinkAll(seats.back(), "enter_sit")) {
            if (!taken.contains({next->x, next->y})) seat = next;
        }
    }
    return seats;
}

MapEnter describeEntrance(const MapEventRef& enter) {
    MapEnter entrance{.enter = enter, .dest = findLinkOne(enter, "enter_dest")};
    if (entrance.dest) return entrance;
    entrance.seats = chainOfSeats(findLinkOne(enter, "enter_sit"));
    if (!entrance.seats.empty()) entrance.face = findLinkOne(enter, "sit_face");
    return entrance;
}

/// Bare entrances come first, then those with a destination.
int rankOf(const MapEnter& entrance) {
    if (entrance.enter->link.empty()) return 0;
    return entrance.dest ? 1 : 2;
}

}

// Matches on ox and oy, the key makeMap files under, so a large event answers for one tile alone.
MapEventRef getEventByTile(int x, int y, std::string_view tag) {
    return firstOfKind(listAt(registry.byAnchor, TilePos{x, y}), tag);
}

MapEventList getEventsByTile(int x, int y) {
    return listAt(registry.byAnchor, TilePos{x, y});
}

// Indexes count from 1: index 1 is events[0], and 0 gives null.
MapEventRef getEventByIndex(int index) {
    return index >= 1 && index <= std::ssize(registry.events) ? registry.events[index - 1] : nullptr;
}

MapEventList getEventByTagArray(std::string_view tag) {
    return listAt(registry.byTag, tag);
}

MapEventRef getEventByTagOne(std::string_view tag) {
    return firstOfKind(listAt(registry.byTag, tag), tag);
}

MapEventRef getEventByTagRandom(std::string_view tag) {
    return anyOf(listAt(registry.byTag, tag));
}

// A 3x1 event is shifted by two half tiles, so one tile along x; a width of 2 shifts it by half a
// tile.
MapPoint getEventCenter(const MapEventRef& event) {
    const Ref<Map> map = registry.map.lock();
    return map->tileToMap(event->x, event->y) + MapPoint(event->w - 1, event->h - 1) * (map->ptPerTile / 2);
}

Ref<Tile> getEventCenterTile(const MapEventRef& event) {
    return registry.map->getTile(event->x, event->y);
}

bool checkEventCondition(const MapEventRef& event) {
    return event->condition.empty() || Condition::checkText(event->condition);
}

TagCount countTagAll(std::string_view tag) {
    TagCount count;
    for (const MapEventRef& event : listAt(registry.byTag, tag)) {
        ++count.total;
        if (InfoDungeon::getEventInfo(event->index)->fin > 0) ++count.finished;
    }
    return count;
}

// A match on fixedEnter, written like "12,7", or on fixedIndex ends the search at once. Otherwise
// the lowest rank wins, and the strict comparison keeps the earlier of equals. If no entrance has
// the tag, enter stays null.
MapEnter getMapEnter(std::string_view tag, std::string_view fixedEnter, std::string_view fixedIndex) {
    MapEnter best;
    for (const MapEventRef& enter : registry.enters) {
        const Value info = enter->parsedInfo();
        if (info["tag"].text() != tag) continue;
        const MapEnter entrance = describeEntrance(enter);
        if (fixedEnter == fmt::format("{},{}", enter->x, enter->y)) return entrance;
        if (!fixedIndex.empty() && fixedIndex == info["index"].text()) return entrance;
        if (!best.enter || rankOf(entrance) < rankOf(best)) best = entrance;
    }
    if (best.enter) best.enter->mode = best.enter->parsedInfo()["mode"].integer();
    return best;
}

bool hasMapEnter() {
    return !registry.enters.empty();
}

Press getRandomPress() {
    const MapEventRef press = anyOf(registry.presses);
    if (!press) fail("the map has no \"press\" event");
    // The press stands in for a missing fov or text, so neither is null.
    Press found{press, press, press};
    for (const MapEventRef& linked : findLinkAll(press)) {
        if (linked->name == "press_fov") found.fov = linked;
        if (linked->name == "press_text") found.text = linked;
    }
    return found;
}

MapEventRef findLinkOne(const MapEventRef& event, std::string_view tag) {
    return firstOfKind(findLinkAll(event), tag);
}

MapEventRef findLinkOneOrStack(const MapEventRef& event, std::string_view tag) {
    return firstOfKind(findLinkAllOrStack(event, tag), tag);
}

// Links are weak: one whose event is gone is left out. An empty tag accepts every kind.
MapEventList findLinkAll(const MapEventRef& event, std::string_view tag) {
    MapEventList found;
    for (const Weak<MapEvent>& link : event->link) {
        const MapEventRef linked = link.lock();
        if (linked && (tag.empty() || linked->tag == tag)) found.push_back(linked);
    }
    return found;
}

// Linked events come before the stacked one, so findLinkOneOrStack prefers a link. An event that
// is both appears twice.
MapEventList findLinkAllOrStack(const MapEventRef& event, std::string_view tag) {
    MapEventList found = findLinkAll(event, tag);
    if (const MapEventRef stacked = getEventByTile(event->x, event->y, tag)) found.push_back(stacked);
    return found;
}

// Walks breadth first, where the step at level n passes only events tagged tags[n]; after the last
// tag, each new neighbour goes to beyond. Events count as visited on first sight, which stops the
// walk from turning back.
LinkBridge findLinkBridge(const MapEventRef& event, const std::vector<std::string_view>& tags) {
    LinkBridge found;
    std::set<int> visited{event->index};
    for (std::deque<std::pair<MapEventRef, std::size_t>> queue{{event, 0}}; !queue.empty(); queue.pop_front()) {
        const auto [walked, level] = queue.front();
        for (const MapEventRef& linked : findLinkAll(walked)) {
            if (!visited.insert(linked->index).second) continue;
            if (level >= tags.size()) {
                found.beyond.push_back(linked);
            } else if (linked->tag == tags[level]) {
                found.bridge.push_back(linked);
                queue.emplace_back(linked, level + 1);
            }
        }
    }
    return found;
}

// Returns the shortest chain, with event first and the final event last, so two bridges between
// them give four entries. The two tags must differ, because the bridge test comes first and a
// bridge never ends the search.
MapEventList findLinkTo(const MapEventRef& event, std::string_view finalTag, std::string_view bridgeTag) {
    std::set<int> closed{event->index};
    for (std::deque<MapEventList> chains{{event}}; !chains.empty(); chains.pop_front()) {
        for (const MapEventRef& linked : findLinkAll(chains.front().back())) {
            const bool isBridge = linked->tag == bridgeTag;
            if ((!isBridge && linked->tag != finalTag) || !closed.insert(linked->index).second) continue;
            MapEventList chain = chains.front();
            chain.push_back(linked);
            if (!isBridge) return chain;
            chains.push_back(std::move(chain));
        }
    }
    return {};
}

void linkTrigger(const MapEventRef& event) {
    const auto [targets, bridge] = findLinkBridge(event, {"link-trigger", "link-target"});
    // With one event per tag, bridge[1] is the "link-target", and its delay applies to all
    // targets.
    const double delay = bridge.size() > 1 ? bridge[1]->parsedInfo()["delay"].number() : 0;
    for (const MapEventRef& target : targets) {
        if (!target->_conditionReady) continue;
        if (delay > 0) {
            // The lambda holds its own reference to target. A second trigger during the wait
            // builds nothing extra, because prepareEvent turns away an event that is already
            // actived.
            MapFrameManager::setTimeout([target] { prepareEvent(target, true); }, delay, registry.map.lock().get());
        } else {
            prepareEvent(target, true);
        }
    }
}

}

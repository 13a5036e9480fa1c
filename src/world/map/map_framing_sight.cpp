#include "world/map/map_framing.h"

#include "engine/director.h"
#include "model/dungeon/dungeon_maps.h"
#include "model/dungeon/dungeon_where.h"
#include "rules/room_plan.h"
#include "world/clip/clip_on_map.h"
#include "world/clip/drop_item.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/map/map_framing_internal.h"
#include "world/map/map_top.h"
#include "world/map/monster_set.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

// What the player must see, and how much each thing counts against the others.
namespace MapFraming {

using namespace internal;

namespace {

/// The kinds of event that put on a floor something to walk up to, or a way on.
constexpr std::array<std::string_view, 17> kPlaceKinds = {
    "monster", "gather",   "shrine", "chance", "npc",       "eventset", "mooncard_chest", "hero-get", "pet",
    "door",    "teleport", "exit",   "leave",  "leave_tag", "go_map",   "go_next",        "plug"};
/// Of them, those that stay once they have been used.
constexpr std::array<std::string_view, 8> kWaysOn = {"door",      "teleport", "exit",    "leave",
                                                     "leave_tag", "go_map",   "go_next", "plug"};

/// The events of that kind that the party has yet to use, or that stay once used (its ways on).
std::vector<MapEventRef> stillToUse(std::string_view kind) {
    const bool stays = std::ranges::find(kWaysOn, kind) != kWaysOn.end();
    std::vector<MapEventRef> events;
    for (const MapEventRef& event : MapEventManager::getEventByTagArray(kind)) {
        if (!event->actived) continue;
        if (!stays) {
            const auto state = InfoDungeon::getEventInfo(event->index);
            if (state && state->fin == 1) continue;
        }
        events.push_back(event);
    }
    return events;
}

}

std::optional<engine::Rect> internal::figureOf(const Map& map, const ClipOnMap& unit) {
    if (!unit.bmp || !unit.isShown()) return std::nullopt;
    const engine::Rect box = unit.bmp->getScreenBox();
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    return engine::Rect(box.origin() - map.mapToScreen(unit.position()), box.size());
}

namespace {

/// The standing members of the pack of that event, as they are drawn.
std::vector<Place::Figure> packOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isOfThePack = monster->eventPack && monster->eventPack->eventData.get() == &event;
        if (!isOfThePack || monster->isDead() || monster->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *monster)) figures.push_back({monster->position(), *drawn});
    }
    return figures;
}

/// The characters that the event stands on the map, a shrine, a mine or a chest, as they are drawn, and the rune that
/// floats over a rune stone.
std::vector<Place::Figure> charactersOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (const Ref<Npc>& npc : Npc::all()) {
        if (npc->eventData.get() != &event || npc->map.lock().get() != &map) continue;
        if (const auto drawn = figureOf(map, *npc)) figures.push_back({npc->position(), *drawn});
        const auto rune = npc->runeItem ? figureOf(map, *npc->runeItem) : std::nullopt;
        if (rune) figures.push_back({npc->runeItem->position(), *rune});
    }
    return figures;
}

/// The pads that the event lays on its tiles, as a way down's circle, as they are drawn, each around its tile's middle.
std::vector<Place::Figure> padsOf(const Map& map, const MapEvent& event) {
    std::vector<Place::Figure> figures;
    for (int x = event.x; x < event.x + event.w; ++x) {
        for (int y = event.y; y < event.y + event.h; ++y) {
            const Tile* tile = map.tileAt(x, y);
            const auto drawn = tile ? MapEventManager::tileAssetBox(*tile) : std::nullopt;
            if (!drawn || drawn->width <= 0 || drawn->height <= 0) continue;
            const MapPoint middle = map.tileToMap(x, y);
            figures.push_back({middle, engine::Rect(drawn->origin() - map.mapToScreen(middle), drawn->size())});
        }
    }
    return figures;
}

/// What a player taps on the floor beside the party, a shrine, a mine, a herb or a chest not yet used and the pad of a
/// way down or out, as the stairs that an area's boss leaves open, of which a view with the party in its middle shows a
/// part: each a thing to show by the whole of its picture.
std::vector<Watched> tappedAround(const Map& map, MapPoint party) {
    const engine::Size view = engine::Director::viewSize();
    const engine::Rect around(0, 0, view.width, view.height);
    std::vector<Watched> things;
    for (const std::string_view kind : kPlaceKinds) {
        if (kind == "monster" || kind == "plug" || kind == "door") continue;
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = charactersOf(map, *event);
            std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            for (const Place::Figure& figure : figures) {
                const engine::Vec2 foot = view.center() + map.mapToScreen(figure.foot) - map.mapToScreen(party);
                const engine::Rect shown = around.intersection({foot + figure.drawn.origin(), figure.drawn.size()});
                if (shown.width > 0 && shown.height > 0) things.push_back({{figure.foot}, 1, true, figure.drawn});
            }
        }
    }
    return things;
}

}

std::vector<Place> internal::placesOfTheFloor(const Map& map) {
    std::vector<Place> places;
    for (const std::string_view kind : kPlaceKinds) {
        for (const MapEventRef& event : stillToUse(kind)) {
            std::vector<Place::Figure> figures = kind == "monster" ? packOf(map, *event) : charactersOf(map, *event);
            if (kind != "monster" && kind != "plug")
                std::ranges::move(padsOf(map, *event), std::back_inserter(figures));
            places.push_back({static_cast<const TileRect&>(*event), kind == "plug", std::move(figures)});
        }
    }
    return places;
}

namespace {

bool isInView(const Map& map, MapPoint point) {
    const engine::Size view = engine::Director::viewSize();
    return engine::Rect(0, 0, view.width, view.height).contains(map.mapToScreen(point));
}

/// How many pieces of loot a fallen hero counts for: more than a fight leaves on the ground. The player raises the
/// fallen by dragging a feather onto them, and the party fights without them until then; loot is only picked up.
constexpr long kFallenOverLoot = 100;

/// The loot on the ground and the fallen of the map, each watched by the whole box that it is drawn in, or by where it
/// lies while it is not drawn: a piece of loot weighs `lootWeight`, a fallen hero `kFallenOverLoot` times as much.
std::vector<Watched> leftByTheFight(const Map& map, long lootWeight) {
    std::vector<Watched> left;
    const auto add = [&](const ClipOnMap& clip, long weight) {
        Watched& thing = left.emplace_back(Watched{{clip.position()}, weight});
        thing.drawn = figureOf(map, clip);
    };
    for (const auto& clip : ClipOnMap::getUnitList({"dropItem"})) {
        if (clip->map.lock().get() == &map) add(*clip, lootWeight);
    }
    for (const auto& clip : ClipOnMap::getUnitList({"hero"})) {
        const auto hero = clip.as<Hero>();
        if (hero && hero->map.lock().get() == &map && hero->battleData.die) add(*hero, lootWeight * kFallenOverLoot);
    }
    return left;
}

/// The map objects of a run's map of one piece that the view shows a part of, with the party in its middle: a shrine,
/// a rune stone, a mine or a chest, as a floor of rooms would have its places.
void addObjectsInView(const Map& map, MapPoint party, std::vector<Watched>& watched) {
    constexpr std::array<std::string_view, 5> kObjects = {"gather", "shrine", "chance", "mooncard_chest", "eventset"};
    const engine::Size view = engine::Director::viewSize();
    const engine::Vec2 middle = view.center() - map.mapToScreen(party);
    for (const std::string_view kind : kObjects) {
        for (const MapEventRef& event : stillToUse(kind)) {
            for (const Place::Figure& figure : charactersOf(map, *event)) {
                const engine::Rect box{middle + map.mapToScreen(figure.foot) + figure.drawn.origin(),
                                       figure.drawn.size()};
                if (box.right() >= 0 && box.top() >= 0 && box.x <= view.width && box.y <= view.height)
                    watched.push_back({{figure.foot}, kAheadWeight, true, figure.drawn});
            }
        }
    }
}

}

/// What the camera weighs for the party now: the party itself, the monsters near it drawn whole and what a fight left
/// in view, and on a floor of rooms the places that it looks out for; on a run's map of one piece, the map objects in
/// view. Loot left behind, or a hero fallen in a room that the party has left, is nothing to keep framing. A party in a
/// room of one doorway came in by it: a pack near it beyond that doorway, where its way does not lead, is only what
/// lies around, and does not keep the pack of the room, such as the area's boss, under the quick bar.
std::vector<Watched> internal::watchedFor(const Map& map, const Player& party) {
    std::vector<Watched> watched{{{party.position()}, kPartyWeight}};
    const RoomPlan* rooms = map.top && map.top->rooms ? map.top->rooms.get() : nullptr;
    std::optional<std::vector<int>> ahead;
    if (rooms && party.tile) {
        const std::vector<Place> places = placesOfTheFloor(map);
        watched = lookingOut(map, *rooms, *party.tile, party.path, places);
        watched.front().points = {party.position()};
        const std::optional<int> standsIn = rooms->roomAt(party.tile->x, party.tile->y);
        if (standsIn && isDeadEnd(*rooms, *standsIn, places))
            ahead = roomsAhead(*rooms, *party.tile, party.path, places);
    } else if (InfoDungeon::inDungeon()) {
        addObjectsInView(map, party.position(), watched);
    }
    const auto isOfARoomLeft = [&](const Monster& monster) {
        if (!ahead || !monster.eventPack || !monster.eventPack->eventData) return false;
        const MapEvent& pack = *monster.eventPack->eventData;
        const std::optional<int> room = rooms->roomAt(pack.x, pack.y);
        return room && std::ranges::find(*ahead, *room) == ahead->end();
    };
    for (Watched& left : leftByTheFight(map, kFightWeight)) {
        if (isInView(map, left.points.front())) watched.push_back(std::move(left));
    }
    for (const Ref<Monster>& monster : Monster::getAllMonster()) {
        const bool isNear = party.getRange(monster->position()) < kNearTiles * map.ptPerTile;
        if (isNear && !monster->isDead() && monster->map.lock().get() == &map && !isOfARoomLeft(*monster))
            watched.push_back({{monster->position()}, kFightWeight, true, figureOf(map, *monster)});
    }
    return watched;
}

std::vector<Watched> internal::watchedAfterFight(const Map& map, MapPoint party) {
    std::vector<Watched> watched{{{party}, kPartyWeight}};
    std::ranges::move(leftByTheFight(map, 1), std::back_inserter(watched));
    std::ranges::move(tappedAround(map, party), std::back_inserter(watched));
    return watched;
}

}

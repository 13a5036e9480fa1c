/*
 * Keeps a table for each kind of trigger that maps tiles to events, and tells one listener when
 * the player crosses into, out of or stops on such an event. `addTrigger` fills the tables,
 * `tileTriggerRetile` and `tileTriggerStop` read them as the player moves, and `clearTriggers`
 * empties them. The `occupied` sets make "enter" and "leave" fire once for a visit, not once for
 * each tile.
 */
#include "world/map/map_event_state.h"
#include "world/map/tile.h"

namespace MapEventManager {
namespace {

/// The triggers of one kind.
struct Triggers {
    std::string_view kind;
    std::map<TilePos, MapEventRef> byTile;
    /// The indices of the events that the player has stepped onto, and not yet off; for "stand", stopped on.
    std::set<int> occupied;

    MapEventRef at(const Tile* tile) const {
        const auto found = tile ? byTile.find({tile->x, tile->y}) : byTile.end();
        return found == byTile.end() ? nullptr : found->second;
    }
};

struct Crossing {
    MapEventRef entered;
    MapEventRef left;
};

Triggers enter{"enter"};
Triggers leave{"leave"};
Triggers stand{"stand"};
constexpr Triggers* kAll[] = {&enter, &leave, &stand};

TileTriggerListener listener;

// A move between two tiles of the same event is no crossing. `left` is set only for an event that
// was marked as occupied, so the "leave" table must pass through here on the way in as well.
Crossing cross(Triggers& triggers, const Tile* preTile, const Tile* tile) {
    const MapEventRef from = triggers.at(preTile);
    const MapEventRef to = triggers.at(tile);
    Crossing crossing;
    if (from == to) return crossing;
    // A stop, not a step, marks a "stand" event; stepping off clears it.
    if (to && &triggers != &stand && triggers.occupied.insert(to->index).second) crossing.entered = to;
    if (from && triggers.occupied.erase(from->index) > 0) crossing.left = from;
    return crossing;
}

}

// `kind` has to be one of those in `kAll`, as the result of the search is used at once.
void addTrigger(const MapEventRef& event, std::string_view kind) {
    Triggers& triggers = **std::ranges::find(kAll, kind, &Triggers::kind);
    for (const auto& tile : tilesOf(*event)) triggers.byTile[{tile->x, tile->y}] = event;
}

void setTileTriggerListener(TileTriggerListener func) {
    listener = std::move(func);
}

bool checkTileHasTrigger(const Tile& tile, std::string_view kind) {
    return std::ranges::any_of(kAll, [&](const Triggers* triggers) {
        return (kind.empty() || triggers->kind == kind) && triggers->at(&tile);
    });
}

void tileTriggerRetile(const Ref<Tile>& preTile, const Ref<Tile>& tile) {
    const MapEventRef entered = cross(enter, preTile.get(), tile.get()).entered;
    const MapEventRef left = cross(leave, preTile.get(), tile.get()).left;
    cross(stand, preTile.get(), tile.get());
    // The listener is called only now that all three tables are up to date, whatever it goes on to
    // do.
    if (entered) listener(entered, enter.kind, tile);
    if (left) listener(left, leave.kind, tile);
}

void tileTriggerStop(const Ref<Tile>& tile) {
    const MapEventRef event = stand.at(tile.get());
    if (!event) return;
    stand.occupied.insert(event->index);
    listener(event, stand.kind, tile);
}

MapEventRef getTileTrigger(int x, int y, std::string_view name) {
    for (const Triggers* triggers : kAll) {
        const auto found = triggers->byTile.find({x, y});
        if (found != triggers->byTile.end() && found->second->name == name) return found->second;
    }
    return {};
}

void clearTriggers() {
    // The kind is carried over; `byTile` and `occupied` start empty.
    for (Triggers* triggers : kAll) *triggers = {triggers->kind};
    listener = {};
}

}

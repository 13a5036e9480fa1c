/*
 * Works out what a room of the current map shows: its picture, its block's colour and whether its
 * event is finished. The answers are read from Map::current and the dungeon records at each call,
 * and markOf yields the mark that isDone judges.
 */
#include "view/dungeon/room_marks.h"
#include "model/dungeon/dungeon_maps.h"

#include "engine/sprite.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_state.h"
#include "model/furnace/info_furnace.h"
#include "rules/room_plan.h"
#include "runtime/game_config.h"
#include "runtime/misc_config.h"
#include "world/map/map.h"
#include "world/unit/player.h"

namespace RoomMarks {

Ref<engine::Sprite> picture(const std::string& name) {
    Map::loadAssets();
    return make<engine::Sprite>("#map_assets_top_" + name);
}

std::optional<int> playerRoom() {
    const Ref<Tile> tile = Player::current ? Player::current->tile : nullptr;
    return tile ? Map::current->top->rooms->roomAt(tile->x, tile->y) : std::nullopt;
}

engine::Color colorOf(int room) {
    // An absent player room equals no number, so without a player the other two colours decide.
    if (room == playerRoom()) return MiscConfig::top_center;
    return DungeonState::getCorpseTop().contains(room) ? MiscConfig::top_die : MiscConfig::top_already;
}

MapTop::Mark markOf(const RoomCell& room) {
    const auto& marks = Map::current->top->exTopType;
    // The room's own type wins; exTopType is consulted only when that is empty.
    return room.type.empty() && marks.contains(room.index) ? marks.at(room.index) : MapTop::Mark{room.type};
}

bool isDone(const MapTop::Mark& mark) {
    if (mark.eventIndex == 0) return false;
    const auto event = InfoDungeon::getEventInfo(mark.eventIndex);
    if (mark.type == "gla") {
        const auto prize = InfoDungeon::getFinalRelic(mark.eventIndex);
        return event->fin > GameConfig::gladiator_max && (!prize || prize->fin != 0);
    }
    if (mark.type == "mine" && InfoFurnace::getMineRecord(InfoDungeon::getDungeonCSV().run.integer("mine_index")) > 0) {
        return true;
    }
    const bool isGuarded = mark.type == "chest" && event->data && event->data->tag == "chance";
    // A chest tagged "chance" is done from fin 2 on, other events that get here from fin 1.
    return event->fin > (isGuarded ? 1 : 0);
}

}

/*
 * Draws the floor's rooms as a small map and sends the party to the one that is tapped. With a
 * room plan, drawRooms places the entrance and the rooms already seen on canvas_, then scales and
 * centres them in the panel; without one, a single piece stands for the floor and leads back to
 * the entrance. onTap turns the touch back into a cell through the same canvas_, checks canGoTo,
 * and leaves the move itself to jumpToTop.
 */
#include "view/dungeon/frame_top.h"

#include "engine/clip_node.h"
#include "model/dungeon/dungeon_state.h"
#include "model/dungeon/dungeon_terrain.h"
#include "rules/room_plan.h"
#include "runtime/cookie.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "view/dungeon/room_marks.h"
#include "world/battle/war_machine.h"
#include "world/map/map.h"
#include "world/map/map_event_manager.h"
#include "world/unit/party_jump.h"
#include "world/unit/team_manager.h"

#include <numbers>

using engine::Vec2;

namespace {

constexpr double kRoomSize = 50;
constexpr double kLargestScale = 1.5;
constexpr double kRoomOpacity = 200;
constexpr double kBlockOpacity = 150;
constexpr double kBlockScale = 0.9;
constexpr double kIconScale = 0.7;
constexpr double kQuarterTurn = std::numbers::pi / 2;
/// One tile along each quarter turn, from the angle 0.
constexpr std::array<TilePos, 4> kSteps{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// Rows grow downwards on the map but upwards on the canvas, so y is negated: cell (2, 1) has its
// centre at (100, -50).
Vec2 canvasPoint(TilePos cell) {
    return {cell.x * kRoomSize, -cell.y * kRoomSize};
}

Ref<DungeonState::MapTop> savedPlan() {
    return DungeonState::getMapTop(Map::current->mapName);
}

// The entrance can be reached at any time, other rooms once the saved plan lists them in
// `already`. A room that has merely been seen is drawn but does not react to a tap.
bool canGoTo(const RoomCell& room) {
    return room.type == "enter" || savedPlan()->already.contains(room.index);
}

// `quarter` has to be 0 to 3, or `at` throws. Negative `tiles` step backwards: quarter 1 with -1
// gives the tile one row less.
MapPoint stepFrom(int column, int row, int quarter, int tiles) {
    const TilePos step = kSteps.at(quarter);
    return Map::current->tileToMap(column + step.x * tiles, row + step.y * tiles);
}

}

void FRAME_top::open() {
    PopManager::open(make<FRAME_top>());
}

void FRAME_top::initUI() {
    closeButton();
    blockTouches("bg")->addTap([this](Vec2 point) { onTap(point); });
    component("center")->setColor(MiscConfig::top_center);
    component("already")->setColor(MiscConfig::top_already);
    component("die")->setColor(MiscConfig::top_die);

    const engine::Rect panel = flag("flag_container").rect();
    canvas_ = add<engine::RectClip>(panel)->add<engine::Node>();
    canvas_->getParent()->setDepth(kListDepth);
    canvas_->getParent()->setCascade(true);
    canvas_->setCascade(true);
    canvas_->setPosition(panel.center());
    canvas_->setScale(kLargestScale);
    if (Map::current->top) return drawRooms();
    drawPiece({}, "0000", kRoomOpacity, 1);
    drawPiece({}, "block", kBlockOpacity, kBlockScale, MiscConfig::top_center);
}

void FRAME_top::drawRooms() {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const RoomCell& room : Map::current->top->rooms->map) {
        if (room.type != "enter" && !savedPlan()->view.contains(room.index)) continue;
        drawRoom(room);
        xs.push_back(canvasPoint({room.x, room.y}).x);
        ys.push_back(canvasPoint({room.x, room.y}).y);
    }
    // With no room drawn there is no extent to measure, and the scale and position from initUI
    // stay.
    if (xs.empty()) return;
    const auto [left, right] = std::ranges::minmax(xs);
    const auto [bottom, top] = std::ranges::minmax(ys);
    const engine::Rect panel = flag("flag_container").rect();
    // The extent runs between room centres, so two more rooms are added: half of one for each
    // outer room and half of one as a margin on each side. Centres from -100 to 200 need 400; a
    // panel 300 wide then allows a scale of 0.75.
    const double scale = std::min(
        {panel.width / (right - left + 2 * kRoomSize), panel.height / (top - bottom + 2 * kRoomSize), kLargestScale});
    canvas_->setScale(scale);
    // Puts the middle of the drawn rooms at the panel's centre. In that example the middle is 50,
    // so the canvas moves left by 50 * 0.75 = 37.5.
    canvas_->setPosition(panel.center() - Vec2{left + right, bottom + top} * (scale / 2));
}

void FRAME_top::drawRoom(const RoomCell& room) {
    const TilePos cell{room.x, room.y};
    drawPiece(cell, room.link, kRoomOpacity, 1);
    // The tinted block marks the rooms that a tap can reach, by the same test that onTap uses.
    if (canGoTo(room)) drawPiece(cell, "block", kBlockOpacity, kBlockScale, RoomMarks::colorOf(room.index));
    const MapTop::Mark mark = RoomMarks::markOf(room);
    if (mark.type.empty()) return;
    const bool isDone = RoomMarks::isDone(mark);
    drawPiece(cell, mark.type, isDone ? kRoomOpacity : 255, kIconScale, isDone ? Style::gray : Style::white);
}

void FRAME_top::drawPiece(TilePos cell, const std::string& name, double opacity, double scale, engine::Color color) {
    const auto piece = RoomMarks::picture(name);
    piece->setPosition(canvasPoint(cell));
    piece->setOpacity(opacity);
    piece->setScale(scale);
    piece->setColor(color);
    canvas_->addChild(piece);
}

Vec2 FRAME_top::placeOf(TilePos cell) const {
    return canvas_->toScreen(canvasPoint(cell));
}

void FRAME_top::onTap(Vec2 point) {
    const Vec2 local = canvas_->toLocal(point);
    // Rooms are centred on multiples of 50, hence the half before rounding down: x 70 gives
    // floor(1.9) = 1, and y -60 gives floor(1.7) = 1. This must stay the inverse of canvasPoint.
    const TilePos cell{toInteger(std::floor(local.x / kRoomSize + 0.5)),
                       toInteger(std::floor(0.5 - local.y / kRoomSize))};
    if (!Map::current->top) {
        // Without a plan, the one piece at cell (0, 0) is all there is to tap.
        if (cell != TilePos{}) return;
        const auto goBack = safeFunc([this] {
            InfoDungeon::jumpToEnter();
            closeSelf();
        });
        POP_notice::open(getSrcText("确定要返回地城入口吗？"), {.confirmFunc = goBack});
        return;
    }
    const auto& rooms = Map::current->top->rooms->map;
    const auto room = std::ranges::find(rooms, cell, [](const RoomCell& each) { return TilePos{each.x, each.y}; });
    if (room == rooms.end() || !canGoTo(*room)) return;
    const auto go = safeFunc([this, target = *room] {
        jumpToTop(target);
        closeSelf();
    });
    // A setting that was never saved counts as 1, so the player is asked; a stored 0 skips the
    // question.
    if (Cookie::get("isTopConfirm").integer(1) == 0) return go();
    POP_notice::open(getSrcText("确定要移动到所选位置吗？"), {.confirmFunc = go});
}

// Does nothing without a player or during a battle. A room without an entrance leads to the
// floor's own entrance; otherwise the "plug" event at the room's entrance, shifted by its offset,
// decides where the party lands.
void FRAME_top::jumpToTop(const RoomCell& room) {
    if (!Player::current || WarMachine::on()) return;
    if (!room.entrance) return InfoDungeon::jumpToEnter();
    const MapEventRef plug =
        MapEventManager::getEventByTile(room.entrance->x + room.xOffset, room.entrance->y + room.yOffset, "plug");
    if (!plug) return;
    // The leader goes far enough into the room for the followers to fit behind.
    const int depth = std::max(2, TeamManager::getTeamNum()) - 1;

    if (const MapEventRef gate = MapEventManager::findLinkOne(plug, "teleport")) {
        const MapPoint way = MapEventManager::getEventCenter(gate) - MapEventManager::getEventCenter(plug);
        // Rounds the angle from plug to gate to the nearest quarter turn. Straight up, (0, -1),
        // gives -1, and adding 4 makes it 3, the index of that step in kSteps.
        const int quarter = (toInteger(std::floor(std::atan2(way.y, way.x) / kQuarterTurn + 0.5)) + 4) % 4;
        // The walk starts one tile short of the gate and ends `depth` tiles past it.
        return PartyJump::walkIn(stepFrom(gate->x, gate->y, quarter, -1), stepFrom(gate->x, gate->y, quarter, depth));
    }
    const Ref<Tile> door = MapEventManager::getEventCenterTile(plug);
    // A side that is none of the four lands the party on the door itself, facing the angle 0.
    const std::optional<int> direction = room.entrance->direction;
    const bool hasSide = direction && *direction >= 0 && *direction < 4;
    // Sides are numbered one ahead of kSteps: 1 becomes quarter 0, and 0 wraps round to 3.
    const int quarter = hasSide ? (*direction + 3) % 4 : 0;
    PartyJump::dropAt(stepFrom(door->x, door->y, quarter, hasSide ? depth : 0), quarter * kQuarterTurn);
}

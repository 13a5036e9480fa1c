#pragma once

#include "rules/tile_pos.h"
#include "ui/ui_base.h"

struct RoomCell;

/// The plan of the floor's rooms. A tap on one that has been visited moves the party there.
class FRAME_top final : public UI_base {
public:
    static void open();
    /// Nothing happens in a battle, or for a room whose doorway has no plug.
    static void jumpToTop(const RoomCell& room);

    FRAME_top() : UI_base("frame_top", BIG_TYPE::POP) {}

    /// Where on the screen a cell of the room grid is drawn.
    engine::Vec2 placeOf(TilePos cell) const;

private:
    void initUI() override;
    void drawRooms();
    void drawRoom(const RoomCell& room);
    void drawPiece(TilePos cell, const std::string& name, double opacity, double scale,
                   engine::Color color = engine::kWhite);
    void onTap(engine::Vec2 point);

    Ref<engine::Node> canvas_;
};

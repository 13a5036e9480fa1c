#pragma once

#include "proto/tower.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <vector>

class FRAME_main_bard;
class LIST_rooms;
class LIST_tower_spot;

/// A tower spot of the wild map: the tower types of the chapter, and the open rooms, which it follows while it is open.
class FRAME_tower_spot final : public UI_base {
public:
    /// `csv` is a "tower_spot" row, whose `desc` is the title.
    static void open(const Row& csv);

    explicit FRAME_tower_spot(Row csv);

protected:
    void onExit() override;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    /// With live chat on, the map's chat strip over the pop-ups while the spot is open.
    void addChatStrip();
    void showRooms();
    void tapType(const Row& type);
    void tapRoom(const proto::openRoom& room);

    Row csv_;
    Ref<LIST_tower_spot> types_;
    Ref<LIST_rooms> rooms_;
    std::vector<proto::openRoom> entries_;
    Weak<FRAME_main_bard> chatStrip_;
    /// The map's own strip, out of sight while this one's is shown, so that the player sees one.
    Weak<FRAME_main_bard> hiddenStrip_;
};

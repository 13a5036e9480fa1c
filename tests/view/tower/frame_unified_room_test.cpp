/*
 * Opens the room lobby from a tower's row and a made-up entry reply, then measures its boxes on
 * the screen. One test compares the panel's width across room sizes, the other the place of the
 * private mark beside the title. Both close the lobby and settle before the next round, because
 * the boxes are looked up by the layout's name.
 */
#include "driver/game_fixture.h"
#include "proto/tower.h"
#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "ui/ui_layout.h"
#include "view/tower/frame_unified_room.h"

#include <gmock/gmock.h>

namespace {

using FrameUnifiedRoom = GameFixture;

/// The lobby is as wide as its room needs: a slot for each member it holds, every one on the panel.
TEST_F(FrameUnifiedRoom, TheLobbyWidensBySlotForEachMemberThatTheRoomHolds) {
    logIn();
    // Panel width by the number of places; two towers with equal `user_max` would share an entry
    // and fail the size check below.
    std::map<int, double> widths;
    for (const int towerID : {1101, 1201, 1103}) {
        const Row tower = CsvParser::getCsvData("tower", towerID);
        const int places = tower.integer("user_max");
        proto::roomEnter entered;
        entered.inst_id = 7;
        entered.is_private = 0;
        FRAME_unified_room::open(tower, entered, false);
        settle();
        ASSERT_EQ(topPopUp(), "frame_unified_room");
        const engine::Rect panel = find("frame_unified_room.bg")->getScreenBox();
        widths[places] = panel.width;
        for (int slot = 1; slot <= places; ++slot) {
            const engine::Rect cell = find(fmt::format("frame_unified_room.flag_list[{}].bg", slot))->getScreenBox();
            EXPECT_GE(cell.x, panel.x) << places << " places, slot " << slot;
            EXPECT_LE(cell.right(), panel.right()) << places << " places, slot " << slot;
        }
        shot(fmt::format("players_lobby_of_{}", places));
        PopManager::close();
        settle();
    }
    ASSERT_EQ(widths.size(), 3u) << "rooms of 2, 3 and 4";
    // Equal steps alone would also hold for a panel that never widens, so the next check asks for
    // real growth.
    EXPECT_NEAR(widths[3] - widths[2], widths[4] - widths[3], 0.5);
    EXPECT_GT(widths[3], widths[2]);
}

/// A private room's mark follows its name on the title line, and the two stand centred over the panel together.
TEST_F(FrameUnifiedRoom, APrivateRoomsMarkFollowsItsName) {
    logIn();
    proto::roomEnter entered;
    entered.inst_id = 7;
    entered.is_private = 1;
    for (const char* lang : {"cn", "en"}) {
        setLanguage(lang);
        for (const int towerID : {1101, 1103}) {
            FRAME_unified_room::open(CsvParser::getCsvData("tower", towerID), entered, false);
            settle();
            const engine::Rect panel = find("frame_unified_room.bg")->getScreenBox();
            const engine::Rect name = find("frame_unified_room.flag_title")->getScreenBox();
            const engine::Rect mark = find("frame_unified_room.flag_private")->getScreenBox();
            // From the name's right edge to the mark's left. With a name from 100 to 180 and a
            // mark from 190 to 210, the gap is 10 and the middle of the pair is 155.
            const double gap = mark.x - name.right();
            EXPECT_TRUE(gap >= 4 && gap <= 16) << lang << ", tower " << towerID << ": " << gap << " px between";
            EXPECT_NEAR((name.x + mark.right()) / 2, panel.center().x, 2) << lang << ", tower " << towerID;
            shot(fmt::format("players_lobby_private_{}_{}", towerID, lang));
            PopManager::close();
            settle();
        }
    }
}

}

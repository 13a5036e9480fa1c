/*
 * Opens the exit question, the quest board and the tasks for the exit strip.
 */
#include "view/hud/links/exit_strip_links.h"

#include "view/dungeon/frame_dungeon_exit.h"
#include "view/quest/frame_quest.h"
#include "view/task/frame_task.h"

namespace ExitStripLinks {

void askToExit(ExitQuestion kind, const std::string& message, const Action& onExit, const Action& onMoonKey) {
    // The cast goes by number, so SAFE, TP and MOON (1, 2, 3) must keep the values of the matching
    // kinds in the screen's OPEN_TYPE.
    FRAME_dungeon_exit::open(static_cast<FRAME_dungeon_exit::OPEN_TYPE>(kind), message, onExit, onMoonKey);
}

void openQuestBoard() {
    FRAME_quest::open();
}

void openTasks() {
    FRAME_task::open();
}

}

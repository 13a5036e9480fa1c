/*
 * Carries out the calls that the mission and task models make through their ports, by passing them
 * on to the running story, the map and the units.
 */
#include "model/mission/ports.h"
#include "model/task/info_task_quest.h"
#include "model/task/ports.h"
#include "world/map/map.h"
#include "world/story/drama_manager.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"

namespace mission::ports {

bool isStoryBusy() {
    return DramaManager::opening || DramaManager::isBranch();
}

void presetScene(TilePos tile, int eventIndex) {
    DramaManager::presetTile(tile);
    DramaManager::presetEventID(eventIndex);
}

// The result tells whether the story started. `onComplete` is handed over in either case.
bool startScene(const std::string& name, Callback<void()> onComplete) {
    return DramaManager::start(name, std::move(onComplete)).started;
}

}

namespace task::ports {

bool isMapLoaded() {
    return static_cast<bool>(Map::current);
}

void refreshMarks() {
    for (const Ref<Npc>& character : Npc::all()) {
        // Other types of Npc keep the marks that they have.
        if (character->npcType != Npc::TYPE::NPC) continue;
        // Marks are counted, so the one that it has goes first.
        character->removeTask();
        // A character without a quest ends up with its mark removed and none put back.
        if (InfoTaskQuest::getDataForNPC(character->data.id())) character->refreshTaskAndFestival();
    }
    if (Player::current) Player::current->npcChanged(true);
}

}

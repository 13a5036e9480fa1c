#include "view/gwar/gwar_scene_links.h"

#include "view/gwar/gwar_scene.h"
#include "world/gwar/gwar_play.h"

namespace GwarSceneLinks {

int playbackRound() {
    const auto scene = GwarScene::running();
    return scene && scene->gplay ? scene->gplay->getRound() : 1;
}

void enterAgain() {
    GwarScene::open();
}

void leave() {
    if (const auto scene = GwarScene::running()) scene->exit();
}

void openTestPopUp(int) {
    // The panel that made the battle gave the way back; the battle's kind chose the panel.
    if (GwarScene::data.reopenTest) return GwarScene::data.reopenTest();
    leave();
}

}

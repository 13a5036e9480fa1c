#include "view/gwar/gwar_scene_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"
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
    NOT_BUILT("POP_gwar_test::open, POP_gwar_pve_test::open");
    sayNotOpen();
}

}

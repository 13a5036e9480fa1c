#include "view/gwar/gwar_scene_links.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace GwarSceneLinks {

int playbackRound() {
    NOT_BUILT("GwarScene::running, for its playback's round");
    return 1;
}

void enterAgain() {
    NOT_BUILT("GwarScene::open");
    sayNotOpen();
}

void leave() {
    NOT_BUILT("GwarScene::exit");
    sayNotOpen();
}

void openTestPopUp(int) {
    NOT_BUILT("POP_gwar_test::open, POP_gwar_pve_test::open");
    sayNotOpen();
}

}

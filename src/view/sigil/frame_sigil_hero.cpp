#include "view/sigil/frame_sigil_hero.h"

#include "base/not_built.h"
#include "runtime/localization.h"
#include "ui/alert.h"

void FRAME_sigil_hero::open(const HeroRef&, bool) {
    NOT_BUILT("FRAME_sigil_hero::open");
    Alert::open(getSrcText("功能尚未开放"));
}

#include "view/sigil/frame_sigil_hero.h"

#include "base/not_built.h"
#include "ui/not_open.h"

void FRAME_sigil_hero::open(const HeroRef&, bool) {
    NOT_BUILT("FRAME_sigil_hero::open");
    sayNotOpen();
}

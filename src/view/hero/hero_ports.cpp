#include "base/not_built.h"
#include "model/hero/ports.h"

void hero::ports::openNewHeroPopUp(const HeroRef&, Callback<void()>) {
    NOT_BUILT("FRAME_hero_drop::open");
}

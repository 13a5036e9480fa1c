/*
 * Implements the hero model's pop-up port with `FRAME_hero_drop`, passing `onClose` on.
 */
#include "model/hero/ports.h"
#include "view/hero/frame_hero_drop.h"

void hero::ports::openNewHeroPopUp(const HeroRef& hero, Callback<void()> onClose) {
    FRAME_hero_drop::open(hero, {}, std::move(onClose));
}

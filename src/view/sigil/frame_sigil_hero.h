#pragma once

#include "model/hero/hero_ref.h"

/// The board on which a hero wears its sigils.
class FRAME_sigil_hero {
public:
    /// With `isShow` nothing can be changed.
    static void open(const HeroRef& heroInfo, bool isShow);
};

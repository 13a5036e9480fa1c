#include "model/dungeon/stage_utils.h"

#include "base/not_built.h"

namespace StageUtils {

std::vector<HeroRef> getFixedHero() {
    NOT_BUILT("StageUtils::getFixedHero");
    return {};
}

}

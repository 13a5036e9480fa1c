#include "model/campfire/info_campfire.h"

#include "base/not_built.h"

namespace InfoCampfire {

void checkSeason() {
    NOT_BUILT("InfoCampfire::checkSeason");
}

}

#include "model/dust/info_dust.h"

#include "base/not_built.h"

namespace InfoDust {

bool inSeason() {
    NOT_BUILT("InfoDust::inSeason");
    return false;
}

}

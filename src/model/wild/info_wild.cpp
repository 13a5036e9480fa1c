#include "model/wild/info_wild.h"

#include "base/not_built.h"

namespace InfoWild {

void checkGrowth() {
    NOT_BUILT("InfoWild::checkGrowth");
}

}

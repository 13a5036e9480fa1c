#include "model/gather/info_gather.h"

#include "base/not_built.h"

namespace InfoGather {

bool isMarked(int) {
    NOT_BUILT("InfoGather::isMarked");
    return false;
}

}

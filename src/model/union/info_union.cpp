#include "model/union/info_union.h"

#include "base/not_built.h"

namespace InfoUnion {

bool hasUnion() {
    NOT_BUILT("InfoUnion::hasUnion");
    return false;
}

bool inMap() {
    NOT_BUILT("InfoUnion::inMap");
    return false;
}

void enterMap(bool) {
    NOT_BUILT("InfoUnion::enterMap");
}

bool checkPveOpen() {
    NOT_BUILT("InfoUnion::checkPveOpen");
    return false;
}

void pveQuery() {
    NOT_BUILT("InfoUnion::pveQuery");
}

}

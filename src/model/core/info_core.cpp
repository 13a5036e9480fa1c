#include "model/core/info_core.h"

#include "base/not_built.h"

namespace InfoCore {

void battleStart() {
    NOT_BUILT("InfoCore::battleStart");
}

int countRedot() {
    NOT_BUILT("InfoCore::countRedot");
    return 0;
}

void retry() {
    NOT_BUILT("InfoCore::retry");
}

}

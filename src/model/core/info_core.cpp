#include "model/core/info_core.h"

#include "base/not_built.h"

namespace InfoCore {

void battleStart() {
    NOT_BUILT("InfoCore::battleStart");
}

}

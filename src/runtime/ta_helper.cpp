#include "runtime/ta_helper.h"

#include "base/not_built.h"

namespace TaHelper {

void startAsset(const std::string&) {
    NOT_BUILT("TaHelper::startAsset");
}

void endAsset() {
    NOT_BUILT("TaHelper::endAsset");
}

}

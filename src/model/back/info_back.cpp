#include "model/back/info_back.h"

#include "base/not_built.h"

namespace InfoBack {

std::optional<int> getCurrent() {
    NOT_BUILT("InfoBack::getCurrent");
    return std::nullopt;
}

int countRedot(int) {
    NOT_BUILT("InfoBack::countRedot");
    return 0;
}

std::optional<int> checkOpening(int) {
    NOT_BUILT("InfoBack::checkOpening");
    return std::nullopt;
}

}

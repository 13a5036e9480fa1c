#include "model/paygift/info_paygift.h"

#include "base/not_built.h"

namespace InfoPaygift {

std::vector<int> getItems(int) {
    NOT_BUILT("InfoPaygift::getItems");
    return {};
}

int countNotSoldout(const std::vector<int>&) {
    NOT_BUILT("InfoPaygift::countNotSoldout");
    return 0;
}

bool isNewList(int) {
    NOT_BUILT("InfoPaygift::isNewList");
    return false;
}

}

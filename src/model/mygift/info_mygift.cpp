#include "model/mygift/info_mygift.h"

#include "base/not_built.h"

namespace InfoMygift {

std::vector<int> getTabList() {
    NOT_BUILT("InfoMygift::getTabList");
    return {};
}

}

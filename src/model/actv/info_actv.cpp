#include "model/actv/info_actv.h"

#include "base/not_built.h"

namespace InfoActv {

std::vector<Activity> getViewList() {
    NOT_BUILT("InfoActv::getViewList");
    return {};
}

}

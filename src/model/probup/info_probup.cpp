#include "model/probup/info_probup.h"

#include "base/not_built.h"

namespace InfoProbup {

std::vector<Entry> getList(int /*type*/) {
    NOT_BUILT("InfoProbup::getList");
    return {};
}

}

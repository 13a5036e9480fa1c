#include "model/user/info_user_show.h"

#include "base/not_built.h"

namespace InfoUserShow {

std::vector<int> getMedals() {
    NOT_BUILT("InfoUserShow::getMedals");
    return {};
}

}

#include "model/rebate/info_rebate.h"

#include "base/not_built.h"

namespace InfoRebate {

void checkReward() {
    NOT_BUILT("InfoRebate::checkReward");
}

}

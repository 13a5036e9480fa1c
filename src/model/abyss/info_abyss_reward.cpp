#include "model/abyss/info_abyss_reward.h"

#include "base/not_built.h"

namespace InfoAbyssReward {

int getAreaOpened() {
    NOT_BUILT("InfoAbyssReward::getAreaOpened");
    return 1;
}

}

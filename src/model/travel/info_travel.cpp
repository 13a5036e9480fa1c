#include "model/travel/info_travel.h"

#include "base/not_built.h"

namespace InfoTravel {

int countRedot() {
    NOT_BUILT("InfoTravel::countRedot");
    return 0;
}

}

bool InfoTravel::inTravel(HeroId) {
    NOT_BUILT("InfoTravel::inTravel");
    return false;
}

#include "model/achieve/info_first_achieve.h"

#include "base/not_built.h"

namespace InfoFirstAchieve {

void fxxkCheck300(HeroId) {
    NOT_BUILT("InfoFirstAchieve::fxxkCheck300");
}

void fxxkCheck380(PetId) {
    NOT_BUILT("InfoFirstAchieve::fxxkCheck380");
}

bool isOpening() {
    NOT_BUILT("InfoFirstAchieve::isOpening");
    return false;
}

int countRedot() {
    NOT_BUILT("InfoFirstAchieve::countRedot");
    return 0;
}

int getTargetDayLeft() {
    NOT_BUILT("InfoFirstAchieve::getTargetDayLeft");
    return 0;
}

}

#include "model/pet/info_pet_hatch.h"

#include "base/not_built.h"

namespace InfoPetHatch {

std::optional<Spot> getByPos(int) {
    NOT_BUILT("InfoPetHatch::getByPos");
    return {};
}

double getHatchTime(int) {
    NOT_BUILT("InfoPetHatch::getHatchTime");
    return 0;
}

int countRedot() {
    NOT_BUILT("InfoPetHatch::countRedot");
    return 0;
}

}

#include "model/pet/info_pet_hatch.h"

#include "base/not_built.h"
#include "ui/not_open.h"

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

double getSecondsLeft(int) {
    NOT_BUILT("InfoPetHatch::getSecondsLeft");
    return 0;
}

int getHatchNum() {
    NOT_BUILT("InfoPetHatch::getHatchNum");
    return 0;
}

void create(int, OnSuccess) {
    NOT_BUILT("InfoPetHatch::create");
    sayNotOpen();
}

void born(int, Haste, Callback<void(bool isBorn)>) {
    NOT_BUILT("InfoPetHatch::born");
    sayNotOpen();
}

}

#include "model/pet/info_pet.h"

#include "base/not_built.h"

namespace InfoPet {

std::int64_t getScoreAll() {
    NOT_BUILT("InfoPet::getScoreAll");
    return 0;
}

}

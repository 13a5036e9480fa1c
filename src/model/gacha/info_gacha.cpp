#include "model/gacha/info_gacha.h"

#include "base/not_built.h"

namespace InfoGacha {

int countRedot() {
    NOT_BUILT("InfoGacha::countRedot");
    return 0;
}

}

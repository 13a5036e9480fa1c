#include "model/charge/info_charge.h"

#include "base/not_built.h"

namespace InfoCharge {

void recoverGift() {
    NOT_BUILT("InfoCharge::recoverGift");
}

}

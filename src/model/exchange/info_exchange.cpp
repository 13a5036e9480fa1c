#include "model/exchange/info_exchange.h"

#include "base/not_built.h"
#include "ui/not_open.h"

namespace InfoExchange {

void checkSys() {
    NOT_BUILT("InfoExchange::checkSys");
}

bool isApprEmpty() {
    NOT_BUILT("InfoExchange::isApprEmpty");
    return true;
}

void getPrice(OnSuccess) {
    NOT_BUILT("InfoExchange::getPrice");
    sayNotOpen();
}

}

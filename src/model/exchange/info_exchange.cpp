#include "model/exchange/info_exchange.h"

#include "base/not_built.h"

namespace InfoExchange {

void checkSys() {
    NOT_BUILT("InfoExchange::checkSys");
}

}

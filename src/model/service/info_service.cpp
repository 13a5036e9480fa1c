#include "model/service/info_service.h"

#include "base/not_built.h"

namespace InfoService {

int countRedot() {
    NOT_BUILT("InfoService::countRedot");
    return 0;
}

}

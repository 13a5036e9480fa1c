#include "model/maruka/info_maruka.h"

#include "base/not_built.h"

namespace InfoMaruka {

int countRedot() {
    NOT_BUILT("InfoMaruka::countRedot");
    return 0;
}

Progress getDailyProgress() {
    NOT_BUILT("InfoMaruka::getDailyProgress");
    return {};
}

}

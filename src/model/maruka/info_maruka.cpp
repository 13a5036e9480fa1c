#include "model/maruka/info_maruka.h"

#include "base/not_built.h"
#include "model/achieve/info_achieve.h"

namespace InfoMaruka {

int countRedot() {
    // The daily milestones reached and not claimed are added once the hub's own record is kept.
    NOT_BUILT("InfoMaruka::countRedot milestones");
    return InfoAchieve::countRedot();
}

Progress getDailyProgress() {
    NOT_BUILT("InfoMaruka::getDailyProgress");
    return {};
}

}

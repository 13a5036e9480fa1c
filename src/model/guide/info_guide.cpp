#include "model/guide/info_guide.h"

#include "base/not_built.h"

namespace InfoGuide {

bool tryTrigger(int) {
    NOT_BUILT("InfoGuide::tryTrigger");
    return false;
}

}

#include "model/guide/info_guide.h"

#include "base/not_built.h"

namespace InfoGuide {

bool tryTrigger(int) {
    NOT_BUILT("InfoGuide::tryTrigger");
    return false;
}

}

Callback<void()> InfoGuide::guideFree(int, const Ref<engine::Node>&, const FreeGuide&) {
    NOT_BUILT("InfoGuide::guideFree");
    return {};
}

int InfoGuide::getFreeRecord(int) {
    NOT_BUILT("InfoGuide::getFreeRecord");
    return 0;
}

void InfoGuide::triggerFree(int) {
    NOT_BUILT("InfoGuide::triggerFree");
}

int InfoGuide::getGuidePetState() {
    NOT_BUILT("InfoGuide::getGuidePetState");
    return 0;
}

#include "world/story/guide_manager.h"

#include "base/not_built.h"

void GuideManager::stopGuideBattle() {
    NOT_BUILT("GuideManager::stopGuideBattle");
}

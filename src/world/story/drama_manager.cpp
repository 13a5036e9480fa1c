#include "world/story/drama_manager.h"

#include "base/not_built.h"

namespace DramaManager {

void presetUnit(const Ref<Unit>&) {
    NOT_BUILT("DramaManager::presetUnit");
}

}

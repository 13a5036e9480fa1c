#include "view/guide/hint_manager.h"

#include "base/not_built.h"

bool HintManager::opening() {
    NOT_BUILT("HintManager::opening");
    return false;
}

#include "view/guide/hint_manager.h"

#include "base/not_built.h"

bool HintManager::opening() {
    NOT_BUILT("HintManager::opening");
    return false;
}

namespace HintManager {

void open(const std::string&, Callback<void()> onClose) {
    NOT_BUILT("HintManager::open");
    onClose();
}

}

#include "base/not_built.h"
#include "ui/ports.h"

namespace ui::ports {

Ref<engine::Node> mainHud() {
    NOT_BUILT("FRAME_main: the main HUD");
    return {};
}

bool isDialogOpening() {
    NOT_BUILT("POP_dialog::isOpening");
    return false;
}

bool isStoryOpening() {
    NOT_BUILT("DramaManager::opening, HintManager::opening");
    return false;
}

void placeCostList(UILayout&, const std::string&, const std::vector<CostEntry>&, CostRow) {
    NOT_BUILT("CostListH");
}

}

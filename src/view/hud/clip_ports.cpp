#include "base/not_built.h"
#include "world/clip/ports.h"

namespace clips::ports {

Ref<UILayout> adventureUI() {
    NOT_BUILT("global.adventureUI");
    return {};
}

engine::Vec2 bagButtonPosition() {
    NOT_BUILT("global.adventureUI->bottomUI");
    return {};
}

ResourceLanding readyResourceFly(std::int64_t) {
    NOT_BUILT("FRAME_main_resource::readyFly");
    return {};
}

/// A pop-up that never opens has closed.
void openPreciousPopup(std::int64_t, Callback<void()> onClose) {
    NOT_BUILT("POP_precious::open");
    onClose();
}

}

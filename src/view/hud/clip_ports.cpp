#include "base/not_built.h"
#include "view/common/pop_reward.h"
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

void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose) {
    POP_precious::open(itemId, std::move(onClose));
}

}

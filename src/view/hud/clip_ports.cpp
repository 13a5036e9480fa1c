#include "base/not_built.h"
#include "view/common/pop_reward.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/frame_dungeon.h"
#include "world/clip/ports.h"

namespace clips::ports {

Ref<UILayout> adventureUI() {
    return FRAME_dungeon::instance.lock();
}

engine::Vec2 bagButtonPosition() {
    const auto hud = FRAME_dungeon::instance.lock();
    const auto bag = hud ? hud->bottomUI->getComponentByTag("bt_bag") : nullptr;
    return bag ? hud->bottomUI->toScreen(bag->getPosition()) : engine::Vec2();
}

ResourceLanding readyResourceFly(std::int64_t) {
    NOT_BUILT("FRAME_main_resource::readyFly");
    return {};
}

void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose) {
    POP_precious::open(itemId, std::move(onClose));
}

}

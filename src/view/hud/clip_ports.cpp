/*
 * Gives the clips their targets in the HUD, looked up at each call, with an empty result while the
 * HUD or bar is absent.
 */
#include "view/common/pop_reward.h"
#include "view/hud/bottom_bar.h"
#include "view/hud/frame_dungeon.h"
#include "view/hud/frame_main_resource.h"
#include "view/hud/resource.h"
#include "world/clip/ports.h"

namespace clips::ports {

Ref<UILayout> adventureUI() {
    return FRAME_dungeon::instance.lock();
}

engine::Vec2 bagButtonPosition() {
    const auto hud = FRAME_dungeon::instance.lock();
    const auto bag = hud ? hud->bottomUI->getComponentByTag("bt_bag") : nullptr;
    // Also the zero point when the current layout has no bag button.
    return bag ? hud->bottomUI->toScreen(bag->getPosition()) : engine::Vec2();
}

ResourceLanding readyResourceFly(std::int64_t itemId) {
    const auto bar = FRAME_main_resource::current.lock();
    if (!bar) return {};
    const FRAME_main_resource::Landing landing = bar->readyFly(static_cast<int>(itemId));
    // Holds the bar by a bare pointer, so it does not keep it alive, and is handed out only
    // through the bar's safeFunc. The resource is unlocked after its number has been added.
    const auto land = [bar = bar.get(), counter = landing.counter](std::int64_t num) {
        counter->addNum(num);
        bar->flyOver(counter->itemID);
        bar->unlockResource(counter->itemID);
    };
    return {landing.iconPosition, landing.iconScale, bar->safeFunc(land)};
}

void openPreciousPopup(std::int64_t itemId, Callback<void()> onClose) {
    POP_precious::open(itemId, std::move(onClose));
}

}

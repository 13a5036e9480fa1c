/*
 * Opens a pop-up while it shifts the map and moves the view to the object, and undoes both on
 * closing.
 */
#include "view/chance/chance_pop_up.h"

#include "ui/pop_manager.h"
#include "world/map/map.h"
#include "world/map/map_focus.h"
#include "world/unit/npc.h"

namespace {

constexpr char kMapOffset[] = "ui_open";
constexpr double kFocusOutFrames = 15;
constexpr double kMaskOpacity = 100;

}

void ChancePopUp::present(const Camera& camera) {
    const Weak<Map> map = Map::current;
    map->setPositionOffset(kMapOffset, camera.mapOffset.x, camera.mapOffset.y);
    MapUtils::focusIn(npc, {.time = camera.frames, .offset = camera.focusOffset});
    // The map is held weakly because it may be gone by then; the object is copied, so the closure
    // needs nothing of this screen.
    const auto restore = [map, object = npc] {
        if (!map) return;
        map->setPositionOffset(kMapOffset, 0, 0);
        MapUtils::focusOut(object, {.time = kFocusOutFrames});
    };
    PopManager::open(refOf(this),
                     {.onClose = restore, .animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kMaskOpacity});
}

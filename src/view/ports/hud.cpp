#include "runtime/ports/hud.h"

#include "view/hud/map_hud.h"

namespace ports {

// ---- The HUD that is shown

Ref<engine::Node> mainHud() {
    return MapHud::current.lock();
}

}

/*
 * Dispatches an event instead of opening a panel, so the HUD depends on no panel class.
 */
#include "view/hud/links/battle_hud_links.h"

#include "runtime/notify.h"

namespace BattleHudLinks {

void openAttrDebug() {
    notify::dispatch(kOpenAttrDebug);
}

}

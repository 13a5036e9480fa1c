/*
 * Fulfils hooks declared in the runtime layer by forwarding them to the models and to the
 * application object.
 */
#include "base/not_built.h"
#include "model/attr/combat_attr.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/story/lines_manager.h"
#include "runtime/app.h"
#include "runtime/ports.h"

namespace runtime::ports {

void clearTextCaches() {
    LinesManager::clearCache();
    CombatAttr::clearCache();
    NOT_BUILT("InfoOrder::clearCache");
    InfoDungeon::clearCache();
}

void resetScene() {
    MyApp::resetScene();
}

}

#include "base/not_built.h"
#include "model/attr/combat_attr.h"
#include "runtime/app.h"
#include "runtime/ports.h"

namespace runtime::ports {

void clearTextCaches() {
    NOT_BUILT("LinesManager::clearCache");
    CombatAttr::clearCache();
    NOT_BUILT("the clearCache of InfoOrder and InfoDungeon, in this order");
}

void resetScene() {
    MyApp::resetScene();
}

}

#include "base/not_built.h"
#include "runtime/app.h"
#include "runtime/ports.h"

namespace runtime::ports {

void clearTextCaches() {
    NOT_BUILT("the clearCache of LinesManager, CombatAttr, InfoOrder and InfoDungeon, in this order");
}

void resetScene() {
    MyApp::resetScene();
}

}

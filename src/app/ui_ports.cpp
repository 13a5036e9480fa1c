#include "base/not_built.h"
#include "engine/director.h"
#include "ui/ports.h"

namespace ui::ports {

void setKeyBackCallback(Callback<void()>) {
    NOT_BUILT("MyApp::setKeyBackCallback");
}

void clearKeyBackCallback() {
    NOT_BUILT("MyApp::clearKeyBackCallback");
}

void exitApplication() {
    NOT_BUILT("MyApp::exit");
    engine::Director::quit();
}

bool isSceneChanging() {
    NOT_BUILT("MyApp::sceneChanging");
    return false;
}

}

/*
 * Forwards what the interface layer asks of the application, so that it depends on its own ports
 * alone.
 */
#include "runtime/app.h"
#include "ui/ports.h"

namespace ui::ports {

void setKeyBackCallback(Callback<void()> callback) {
    MyApp::setKeyBackCallback(std::move(callback));
}

void clearKeyBackCallback() {
    MyApp::clearKeyBackCallback();
}

void exitApplication() {
    MyApp::exit();
}

bool isSceneChanging() {
    return MyApp::sceneChanging();
}

}

#include "app/login_scene.h"

#include "net/connection.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/sound.h"
#include "view/login/frame_login.h"

namespace {

/// A connection that was lost in the scene before took its overlay with it. A new attempt raises one again.
void reviveDirectConnection() {
    const bool isLost = Connection::getStat() == "failed" || Connection::getStat() == "closed";
    if (isLost && !CONFIG.dafu && !CONFIG.shijie) Connection::reconnect({}, true);
}

}

void LoginScene::onEnter() {
    MyApp::onSceneEnter(*this);
    Sound::playMusic("overworld");
    const Data* data = std::any_cast<Data>(&MyApp::sceneData());
    add<FRAME_login>(data && data->isResetScene);
    reviveDirectConnection();
}

void LoginScene::onExit() {
    MyApp::onSceneExit();
}

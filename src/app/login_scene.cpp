#include "app/login_scene.h"

#include "base/not_built.h"
#include "runtime/app.h"
#include "runtime/sound.h"

void LoginScene::onEnter() {
    MyApp::onSceneEnter(*this);
    Sound::playMusic("overworld");
    NOT_BUILT("FRAME_login");
}

void LoginScene::onExit() {
    MyApp::onSceneExit();
}

/*
 * Drives every change of scene from a few shared variables. `enterScene` records what is asked for
 * and lowers the curtain; the transition scene then runs `resumeScene`, which empties the caches
 * and builds the recorded scene, and `onSceneEnter` ends the change. The first scene has nothing
 * to leave, so it is built without the transition scene.
 */
#include "app/login_scene.h"
#include "app/my_app.h"
#include "base/error.h"
#include "devtools/console/console.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"
#include "model/home/info_home.h"
#include "model/union/info_union.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/looper.h"
#include "ui/transition.h"
#include "ui/ui_manager.h"
#include "view/notice/pop_marquee.h"

#include <malloc.h>

#include <cmath>

namespace MyApp {
namespace {

constexpr int kReportRuleLength = 51;
constexpr double kKilo = 1024;

using Calls = std::vector<Callback<void()>>;

// Names the scene last asked for, from before it is built; empty until the first `enterScene`.
std::string currentName;
std::optional<std::string> previousName;
std::any currentData;
bool isEnteringFirstScene = false;
/// The transition scene runs, whose curtain goes with it before it could call back.
bool isBetweenScenes = false;
Calls sceneEnterCalls;
Calls sceneExitCalls;

void switchTo(const std::string& name) {
    engine::Director::replaceScene(buildScene(name));
}

// The list is emptied before its calls run, so a call that adds to the same list is kept for the
// next change and does not disturb this loop.
void runOnce(Calls& calls) {
    for (const auto& call : std::exchange(calls, {})) protect(call);
}

// The first match wins; the camp is where a player goes who is in none of the three.
void reenterCurrentPlace() {
    if (InfoDungeon::inDungeon()) return InfoDungeon::retry();
    if (InfoUnion::inMap()) return InfoUnion::enterMap();
    if (InfoHome::inMap()) return InfoHome::resetMap();
    InfoDungeon::enterCamp();
}

}

const std::string& sceneName() {
    return currentName;
}

const std::optional<std::string>& preSceneName() {
    return previousName;
}

const std::any& sceneData() {
    return currentData;
}

bool sceneChanging() {
    return isEnteringFirstScene;
}

bool checkRunning(const engine::Scene& scene) {
    return engine::Director::runningScene().get() == &scene;
}

void enterScene(const std::string& name, std::any data) {
    // Stays absent on the first entry, which is what selects the path without the transition scene
    // below. Entering the same scene again sets it too.
    if (!currentName.empty()) previousName = currentName;
    currentName = name;
    currentData = std::move(data);
    if (isBetweenScenes) return switchTo(name);
    // No name is captured: `resumeScene` reads `currentName` when it runs, so the latest request
    // is the one built.
    if (previousName) return Transition::leave([] { switchTo("TransitionScene"); });

    Transition::leave([] {
        Transition::clear();
        isEnteringFirstScene = true;
        switchTo(currentName);
    });
}

void resumeScene() {
    gcInfo("resumeScene before");
    engine::FrameCache::clear();
    engine::TextureCache::clear();
    gcInfo("resumeScene after");
    // Set before the scene is built, so that an `enterScene` made while it is being built switches
    // at once instead of waiting for a curtain.
    isBetweenScenes = true;
    switchTo(currentName);
    Transition::enter();
}

void resetScene() {
    UIManager::init();
    if (global.loginFrameOver) return reenterCurrentPlace();
    // Before login is over only the login scene is started anew; any other scene stays as it is.
    if (currentName == "LoginScene") enterScene("LoginScene", LoginScene::Data{.isResetScene = true});
}

void forgetScenes() {
    currentName.clear();
    previousName.reset();
    currentData.reset();
    isEnteringFirstScene = false;
    isBetweenScenes = false;
    sceneEnterCalls.clear();
    sceneExitCalls.clear();
}

void onSceneEnter(engine::Scene& scene, bool waitForOpen, std::optional<double> openingTime) {
    isBetweenScenes = false;
    // Only the first scene has no previous name, and no transition scene has emptied the frames
    // for it.
    if (!previousName) {
        engine::FrameCache::clear();
        UIManager::clear();
    }
    Transition::enter(waitForOpen, openingTime);
    Looper::setOwner(&scene);
    runOnce(sceneEnterCalls);
    addKeyLayer(scene);
    if (DEV_MODE) Console::keyboard();
    POP_marquee::create();
    // Cleared last, so `sceneChanging` still answers true to the enter calls of the first scene.
    isEnteringFirstScene = false;
}

void onSceneExit() {
    // The exit calls come first, while the state that `clearScene` forgets is still there.
    runOnce(sceneExitCalls);
    clearScene();
}

void addToSceneEnterCall(Callback<void()> function) {
    sceneEnterCalls.push_back(std::move(function));
}

void addToSceneExitCall(Callback<void()> function) {
    sceneExitCalls.push_back(std::move(function));
}

void gcInfo(const std::string& message) {
    if (!message.empty()) Log::verbose("{}", message);
    if (!DEV_MODE && engine::platform() != engine::Platform::Windows) return;
    const std::string rule(kReportRuleLength, '-');
    const double kilobytes = static_cast<double>(mallinfo2().uordblks) / kKilo;
    Log::verbose("{}", rule);
    Log::print("{}", engine::TextureCache::summary());
    // Megabytes are rounded up to a tenth: 1600000 bytes are 1562.50 KB, or 1.526 MB, and print as
    // 1.60 MB.
    Log::verbose("memory in use: {:.2f} KB, {:.2f} MB", kilobytes, std::ceil(kilobytes / kKilo * 10) / 10);
    Log::verbose("{}", rule);
}

}

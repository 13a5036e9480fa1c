/*
 * Turns the release of a back key into one action, the first that applies: the callback set by a
 * screen, closing the open popups, or asking to exit. Keys arrive through a node added to a scene,
 * so each scene that should react needs its own listener. The callback is shared by all scenes and
 * stays until it is replaced or cleared.
 */
#include "app/my_app.h"
#include "devtools/console/console.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "runtime/config.h"
#include "runtime/host_bridge.h"
#include "ui/notice.h"
#include "ui/pop_manager.h"

using engine::Key;
using engine::Platform;

namespace MyApp {
namespace {

constexpr double kKeyLayerDelay = 0.5;

Callback<void()> keyBackCallback;
/// Absent until the host has been asked.
std::optional<bool> hostShowsExitDialog;

// The first request only asks the host; its answer is stored and the function runs again, now
// taking the branch above. Later requests use the stored answer at once.
void askToExit() {
    if (!CONFIG.is_sdk_exit) return Notice::exit();
    if (hostShowsExitDialog) return *hostShowsExitDialog ? HostBridge::call("Exit") : Notice::exit();
    HostBridge::call("IsShowExit", {}, [](const Value& answer) {
        hostShowsExitDialog = answer["isShowExit"].boolean();
        askToExit();
    });
}

void onKey(const engine::KeyEvent& event) {
    // Acting on the release alone gives one action for each press.
    if (event.pressed) return;
    if (engine::platform() == Platform::Android && event.key == Key::Back) onKeyBack();
    if (engine::platform() != Platform::Windows || !DEV_MODE) return;
    if (event.key == Key::Backspace) onKeyBack();
    if (event.key == engine::keyOf('`')) Console::repeatCommand();
}

}

void setKeyBackCallback(Callback<void()> callback) {
    keyBackCallback = std::move(callback);
}

void clearKeyBackCallback() {
    keyBackCallback = {};
}

bool hasKeyBackCallback() {
    return static_cast<bool>(keyBackCallback);
}

void onKeyBack() {
    if (keyBackCallback) return keyBackCallback();
    if (PopManager::count() > 0) return PopManager::closeAll(true);
    askToExit();
}

void listenToBackKey(engine::Scene& scene) {
    scene.add<engine::Node>()->setKeyHandler(onKey);
}

void addKeyLayer(engine::Scene& scene) {
    scene.runAfter(kKeyLayerDelay, [&scene] { listenToBackKey(scene); });
}

}

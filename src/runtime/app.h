#pragma once

#include "base/callback.h"

#include <any>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

/// What every layer may ask of the application object: scene changes, the back key, the end. It is defined in app/,
/// whose my_app.h has the rest.
namespace MyApp {

/// Closes the curtain and changes to the scene of that name; app/scenes.cpp lists them.
void enterScene(const std::string& name, std::any data = {});
/// Rebuilds the current place, after a change of language or of the screen's size.
void resetScene();

/// The scene that runs, or is being entered.
const std::string& sceneName();
/// The scene that was current when the last change began; absent for the first one.
const std::optional<std::string>& preSceneName();
/// What the last change was given. The header of the scene names its type.
const std::any& sceneData();
/// True while the first scene is being entered. Nodes then skip their own clean-up on exit.
bool sceneChanging();
bool checkRunning(const engine::Scene& scene);

/// Every scene calls this first on entry. With `waitForOpen` it opens the curtain itself, later.
void onSceneEnter(engine::Scene& scene, bool waitForOpen = false, std::optional<double> openingTime = {});
/// Every scene calls this last on exit.
void onSceneExit();

/// Runs once, when the next scene has been entered.
void addToSceneEnterCall(Callback<void()> function);
/// Runs once, when the current scene exits.
void addToSceneExitCall(Callback<void()> function);

/// The back key calls `callback`, in place of closing pop-ups, until it is cleared or replaced.
void setKeyBackCallback(Callback<void()> callback);
void clearKeyBackCallback();
/// Whether the back key answers a callback rather than the pop-ups.
bool hasKeyBackCallback();
void onKeyBack();

void exit();

}

#pragma once

#include "base/ref.h"
#include "runtime/app.h"

/// The application object: the order in which the client starts, and every change of scene.
namespace MyApp {

/// Applies the publisher's switches and has errors reported to the server, as well as printed.
void load();
/// Starts the services and the models, and enters the first scene. It runs once.
void run();

/// `function` runs in `run`, after the calls of start_calls.cpp; never, if that is over.
void addToAppEnterCall(Callback<void()> function);
/// Adds a scene to those of scenes.cpp.
void registerScene(const std::string& name, Callback<Ref<engine::Scene>()> build);

/// The transition scene's work: empties the picture caches and goes on to the scene that was asked for.
void resumeScene();
/// Forgets all that belongs to the scene being left.
void clearScene();
/// Forgets which scenes were entered and the calls that wait for the next change, as before the first scene: a
/// test's client ends so, and the next one in the process starts with a curtain of its own.
void forgetScenes();
/// Logs `message`, and for developers the memory in use.
void gcInfo(const std::string& message = {});

// For the application object's own sources.

void runStartCalls();
Ref<engine::Scene> buildScene(const std::string& name);
void listenToBackKey(engine::Scene& scene);
/// The same, once the scene has had a moment to settle.
void addKeyLayer(engine::Scene& scene);

}

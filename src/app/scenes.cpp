/*
 * Maps scene names to the functions that build them, and makes a new scene at each request. The
 * transition scene is an entry like the others: entering it starts the next switch through
 * `resumeScene`, and leaving it clears the scene state once more.
 */
#include "app/login_scene.h"
#include "app/my_app.h"
#include "base/error.h"
#include "devtools/bench/benchmark.h"
#include "devtools/emu/emu_scene.h"
#include "devtools/test/test_scene.h"
#include "view/arena/arena_scene.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/gwar/gwar_scene.h"
#include "view/td/td_scene.h"

#include <map>

namespace MyApp {
namespace {

/// Stands between any two other scenes, so that the pictures of the one are freed before the other is built.
class TransitionScene : public engine::Scene {
    void onEnter() override { resumeScene(); }
    void onExit() override { clearScene(); }
};

// Gives every scene class a builder of one signature, so that all fit in the map.
template <class SceneClass>
Ref<engine::Scene> build() {
    return make<SceneClass>();
}

std::map<std::string, Callback<Ref<engine::Scene>()>> scenes = {
    {"ArenaScene", build<ArenaScene>},     {"Benchmark", build<Benchmark>},
    {"DungeonScene", build<DungeonScene>}, {"EmuScene", build<EmuScene::Scene>},
    {"GwarScene", build<GwarScene>},       {"LoginScene", build<LoginScene>},
    {"TdScene", build<TdScene>},           {"TransitionScene", build<TransitionScene>},
    {"TestScene", build<TestScene>},       {"Test", build<TestMapScene>},
};

}

void registerScene(const std::string& name, Callback<Ref<engine::Scene>()> build) {
    // A name that is already there gets the new builder, so a built-in scene can be replaced.
    scenes[name] = std::move(build);
}

Ref<engine::Scene> buildScene(const std::string& name) {
    const auto found = scenes.find(name);
    // `fail` must not return, as the next line would then use the end iterator.
    if (found == scenes.end()) fail("there is no scene {}", name);
    return found->second();
}

}

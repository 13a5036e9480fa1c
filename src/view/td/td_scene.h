#pragma once

#include "engine/scene.h"

#include <string>

class FRAME_td;

/// The scene of one tower-defence stage: the stage's map, the support caster with its battle mana, and the
/// tower-defence screen, which runs the stage from preparation to result.
class TdScene final : public engine::Scene {
public:
    /// The stage of the last entry, a "td_stage" row; it outlives the scene.
    static inline int stageID = 0;
    /// That row's `map`.
    static inline std::string currentMap;
    /// The stage screen of the running scene.
    static inline Weak<FRAME_td> tdUI;

    /// From a wild-map spot whose battle is a stage, or from the developer console.
    static void enter(int stageID);
    static void enterMap(const std::string& mapName);
    /// Absent while a scene of another kind runs.
    static Ref<TdScene> running();

private:
    void onEnter() override;
    void onExit() override;
    void init();
};

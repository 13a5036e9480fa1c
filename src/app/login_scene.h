#pragma once

#include "engine/scene.h"

/// The first scene, and the one that a log-out or a kick leads back to.
class LoginScene : public engine::Scene {
public:
    /// Its scene data, if it has any.
    struct Data {
        /// It is only being rebuilt, for another language or size.
        bool isResetScene = false;
    };

private:
    void onEnter() override;
    void onExit() override;
};

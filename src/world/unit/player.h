#pragma once

#include "world/unit/unit.h"

/// The hero whom the player steers, with the train of followers behind.
class Player : public Unit {
public:
    using Unit::Unit;

    /// The player of the running scene.
    static inline Weak<Player> current;

    /// The player, then the followers.
    std::vector<Ref<Unit>> getTrainUnits();
    /// Lays the train out straight behind the player.
    void fillTrain();
    void checkTrain();

    /// Steering is locked while any tag is set.
    void setGoDirectionLocked(const std::string& lockTag, bool locked);
    void clearGoDirectionLocked();
};

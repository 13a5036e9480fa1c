#pragma once

#include "base/ref.h"
#include "world/map/map.h"

#include <string>

namespace engine {
class Scene;
}

/// The game's world in a program of its own, without a window: the pack and a writable folder under the temporary
/// one, the attribute tables, and a running scene that owns the loops. Nothing is drawn: maps walk off screen too, and
/// what only shows a hit is not made.
class OffScreenWorld {
public:
    explicit OffScreenWorld(const std::string& folderName);
    OffScreenWorld(const OffScreenWorld&) = delete;
    OffScreenWorld& operator=(const OffScreenWorld&) = delete;

    engine::Scene& scene() const { return *scene_; }

    /// A new map of open ground, `side` tiles square, on which a battle with that seed is ready to be joined.
    Ref<Map> openBattle(int side, int seed);
    /// Ends the battle on that map and takes the map away.
    static void endBattle(const Ref<Map>& map);

private:
    MapSwitch offScreenToo_;
    MapSwitch undrawn_;
    Ref<engine::Scene> scene_;
};

#pragma once

#include "view/hud/map_hud.h"

class BottomBar;
class MapDrag;
class Steering;

/// The HUD of a walkable map while no battle runs. It places the strips that suit the kind of map, steers the party,
/// and runs what is due once at each entry.
class FRAME_dungeon final : public MapHud {
public:
    /// That of the running map scene, shown or not.
    static inline Weak<FRAME_dungeon> instance;

    FRAME_dungeon() : MapHud("frame_dungeon") {}

    void ready() override;
    void out() override;
    static void playBgm();

    // ---- What a touch on the map does

    /// It steers the party.
    void initController();
    /// It drags the view, and `MapDrag::kMapTap` tells of taps.
    void initMapConrol();
    void stopControl();
    /// For a player whose party is down; it lasts as long as the HUD.
    void openOpMode();

    /// Counts down the shrines and rune stones that are still to be chosen.
    void openNarakaPrepare();

    // The parts. Those that a map lacks are absent.
    Ref<UILayout> mainUI;
    Ref<BottomBar> bottomUI;
    Ref<Steering> steering;
    Ref<MapDrag> drag;

private:
    void init() override;
    void initUI() override;
    void onExit() override;

    /// Adds a part, which paths find under `name`.
    template <class Part, class... Args>
    Ref<Part> addPart(const std::string& name, Args&&... args) {
        const auto part = add<Part>(std::forward<Args>(args)...);
        expose(name, part);
        return part;
    }
    void initStrips();
};

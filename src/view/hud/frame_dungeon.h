#pragma once

#include "view/hud/map_hud.h"

class BottomBar;
class ExitStrip;
class FloorStrip;
class FRAME_main_task;
class LootThrow;
class ManaBar;
class MapDrag;
class QuickSlots;
class Steering;
class TopMap;
class Unit;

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
    /// The wild map has closed, and the map goes on.
    void onWildClose();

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

    // ---- Status (frame_dungeon_status.cpp)

    /// Opens the ring of the nearest character; `force` replaces one that could stay.
    void refreshNpcUI(bool force = false);
    void setExitButtonVisible(bool visible);
    /// For developers: walks the party down the floors while `global.autodown` is on.
    void refreshAutoDown();
    /// For developers: the support caster's share of the damage.
    void coutDmg(double total, double dmg);

    // The parts. Those that a map lacks are absent.
    Ref<UILayout> mainUI;
    /// The camp's right-hand column.
    Ref<FRAME_main_task> mainTaskUI;
    Ref<BottomBar> bottomUI;
    Ref<Steering> steering;
    Ref<MapDrag> drag;
    Ref<ExitStrip> exitUI;
    Ref<FloorStrip> shrineUI;
    Ref<TopMap> topMap;
    Ref<QuickSlots> quickSlots;
    Ref<LootThrow> loot;
    Weak<engine::Node> npcUI;
    Weak<engine::Node> festivalItemUI;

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
    void initRunBar();
    void initTopMap();
    void initModao();
    void delayEnter();
    void initEnter();

    void initNpcUI();
    void refreshFestivalItem();
    void initSafeCheck();
    void enableSafeRecover(bool enabled);
    void refreshLiuhai();
    void refreshSneakPoint();
    void initTeamScore();

    bool alreadyEnter_ = false;
    std::shared_ptr<ManaBar> manaBar_;
    std::vector<Ref<Unit>> nearList_;
    Weak<Unit> ringUnit_;
    Ref<UILayout> safeRecoverUI_;
    std::int64_t teamScore_ = 0;
};

#pragma once

#include "base/ref.h"
#include "world/battle/battle_mode.h"

class Map;
class Monster;
class Tile;
struct BattleLight;
struct BattleParams;
struct MapEvent;
struct TeamCopies;

/// The map's side of its battle: the ground is fenced off, lit and zoomed to, and the fight starts when the view has
/// arrived. A part of its map, which holds one battle at a time; the battle itself is `WarMachine`'s.
class BattleStage {
public:
    explicit BattleStage(Map& map);
    BattleStage(const BattleStage&) = delete;
    BattleStage& operator=(const BattleStage&) = delete;
    ~BattleStage();

    /// A battle is on, from its preparation until `battleOff`.
    bool isBattle() const { return isBattle_; }
    /// The preparation's light and zoom are under way.
    bool isBattlePrepare() const { return isBattlePrepare_; }
    /// Of the current or the last battle.
    const Ref<Tile>& battleCenterTile() const { return battleCenterTile_; }
    /// The view's zoom for the battle.
    double battleZoom() const { return battleZoom_; }
    /// The side mode of the battle on the map, or of the last one.
    const BattleMode& mode() const { return *mode_; }

    /// The party against monsters. `centerMonster`, who started it, may be absent. Nothing happens during a battle.
    void prepareBattle(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData, const Ref<Monster>& centerMonster,
                       const BattleParams& additionalParams);
    /// The stored teams that stand there, against each other; in the emulator monsters join too.
    void prepareBattleCopy(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData,
                           const BattleParams& createParams, const TeamCopies& copies);
    void prepareBattleEmu(const Ref<Tile>& centerTile, const Ref<MapEvent>& eventData, const BattleParams& createParams,
                          const TeamCopies& copies);
    /// Marks the ground around the tile as being prepared, and puts the map into battle.
    void beginPreparing(const Ref<Tile>& centerTile);

    void battleOn(const BattleMode& mode = MapBattle::kMode);
    void battleOff();
    /// Applies the run's speed-up to a battle, unless the player has switched it off.
    void refreshSpeedup();

    // ---- The light of the ground (battle_field.cpp)

    double getBattleTileLight(const Tile& tile) const;
    /// The preparation is given the light, which it tweens in; its end ends the preparation.
    void takeLight(const Ref<BattleLight>& light);
    void endPreparing() { isBattlePrepare_ = false; }
    void setBattleZoom(double zoom) { battleZoom_ = zoom; }
    /// While it is being prepared, the view darkens what a scroll newly shows outside the battle.
    void lightWindow();
    void cancelBattleLight();

    /// Tests fight on a bare map: the flag alone, without the light, the zoom or the event.
    void markOnForTest(bool on) { isBattle_ = on; }

private:
    Map& map_;
    bool isBattle_ = false;
    bool isBattlePrepare_ = false;
    double battleZoom_ = 1;
    Ref<Tile> battleCenterTile_;
    Ref<BattleLight> light_;
    const BattleMode* mode_ = &MapBattle::kMode;
};

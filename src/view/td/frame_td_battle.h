#pragma once

#include "engine/input.h"
#include "model/hero/hero_ref.h"
#include "runtime/frame_looper.h"
#include "runtime/row.h"
#include "ui/ui_base.h"
#include "view/td/frame_td.h"
#include "world/battle/skill_manager.h"

#include <map>
#include <optional>

class DragAim;
class DungeonSlot;
class FRAME_td;
class Hero;
class SkillAim;
class Tile;
class Unit;

/// The battle of a defence stage, over the stage screen: the prepared heroes as cards that are dragged onto deploy
/// spots and, once there, as skill slots; the life, monsters and time; the path signs of the waves; the support
/// caster; and the start, pause, resume and exit. Points are on the screen; slots, waves and positions count from 1.
class FRAME_td_battle final : public UI_base {
public:
    enum class STATE { PREPARE = 1, BATTLE = 2, PAUSED = 3 };
    enum class TOUCH_STATE { NONE = 0, TAP = 1, LONG_READY = 2, LONG_TAP = 3, DRAG = 4 };
    using SKILL_TYPE = SkillManager::SKILL_TYPE;

    /// The pause of the pause button.
    static constexpr const char* kPauseTag = "td_pause";
    /// The exit question's own, so that cancelling it leaves the pause button's as it was.
    static constexpr const char* kExitTag = "td_exit";
    static constexpr const char* kTouchFreezeTag = "battle_touch_freeze";
    static constexpr const char* kRemoveDeployTag = "td_remove_deploy";

    FRAME_td_battle(int stageID, Ref<FRAME_td> mainUI, TdDeployMap& deployMap);
    ~FRAME_td_battle() override;

    void onMapTap(engine::Vec2 point);
    void battleOver(bool isWin);

    struct HeroAtPosition {
        HeroRef hero;
        std::optional<int> deployIndex;
        Ref<Hero> unit;
    };
    HeroAtPosition getHeroByIndex(int position) const;
    std::optional<int> getIndexByDeploy(int deployIndex) const;

    void refreshHeroList();
    void refreshLife();
    void refreshMonsterLeft();
    void refreshTime();
    void refreshModaoSlots();
    void updateModaoMana();
    void refreshState();
    /// Ends the loop that announces the waves by their path signs.
    void stopShowSign();
    /// Ends the touch's selection and the mana loop, and removes the mana blocks. The screen's exit runs it.
    void out();
    /// Whether the unit could stand on the tile.
    static bool isTileWalkable(const Tile& tile, Unit* unit);

    // ---- Skill touches (frame_td_battle_touch.cpp)

    void onSlotTouch(const Ref<DungeonSlot>& slot, int deployIndex, engine::TouchPhase event, engine::Vec2 point);
    void onModaoSlotTouch(const Ref<DungeonSlot>& slot, int position, engine::TouchPhase event, engine::Vec2 point);
    void touchSlot(const Ref<DungeonSlot>& slot, SKILL_TYPE type, int index, engine::TouchPhase event,
                   engine::Vec2 point);
    MapPoint fingerToMap(engine::Vec2 finger) const;
    engine::Vec2 mapToFinger(MapPoint point) const;
    bool checkTouchFlyout() const;
    void setToLeft();
    void setToRight();
    Ref<DungeonSlot> getSkillSlot(int index) const { return skillSlots.at(index - 1); }
    /// Ends a touch's pause, closes the hold pop-up and lets the touch do nothing more.
    void clearBattleFreeze();

    // ---- Deployment (frame_td_battle_deploy.cpp)

    void touchDeploy(const Ref<DungeonSlot>& slot, const HeroRef& hero, engine::TouchPhase event, engine::Vec2 point);
    void refreshDeployedHero();
    void onHeroDie(int deployIndex);
    void startRemoveDeploy(int deployIndex);
    /// The range shown around a dragged card's figure over a free spot.
    const SkillManager::RangeArea& deployRange() const { return deployRange_; }

    Row stageCSV;
    /// The stage screen, whose child this is: a strong link back would keep both alive after their scene.
    Weak<FRAME_td> mainUI;
    std::vector<HeroRef> heros;
    std::vector<Ref<DungeonSlot>> skillSlots;
    std::vector<Ref<DungeonSlot>> modaoSlots;
    STATE state = STATE::PREPARE;
    /// The stage screen's own; only the finish reply holds this screen past that one, and it reads no spot.
    TdDeployMap& deployMap;
    std::map<int, Ref<Hero>> deployedHeroMap;

private:
    struct TouchData {
        engine::Vec2 began;
        engine::Vec2 point;
        double beganTime = 0;
        TOUCH_STATE state = TOUCH_STATE::TAP;
        /// Absent on a deploy touch.
        std::optional<int> index;
        Ref<DungeonSlot> slot;
        bool isAuto = false;
        bool isFreezed = false;
        /// The hero in the slot when the touch began; the touch ends as nothing once it has died.
        Ref<Hero> hero;
    };

    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void initButtons();
    void initHeroRow();
    void initModao();
    void showModaoSlot(int position, bool shown);
    void initManaBar();
    void initSigns();
    void showSignLoop();
    void tryStartBattle();
    void startBattle();
    void onBattleReady();
    void pause();
    void resume();
    void askExit();
    void setState(STATE next);

    // frame_td_battle_touch.cpp
    void checkTouchTap();
    void startDrag();
    void freeze();
    void releaseTouch();
    Ref<Hero> heroOn(int deployIndex) const;

    // frame_td_battle_deploy.cpp
    void checkTouchTapDeploy();
    void createDeploySelection();
    void refreshDeploySelection(engine::Vec2 finger);
    void clearDeploySelection(engine::Vec2 finger, bool deploy, bool flyout);
    void refreshRangeAreaDeploy(double extraRange);
    void clearRangeAreaDeploy();
    std::optional<int> spotUnder(MapPoint point, bool freeOnly) const;
    void flyFigure(const Ref<Hero>& figure, MapPoint from);
    void restartReloads();

    int stageID_;
    std::optional<int> preDisplayTime;
    /// The battle's time stops with the battle, whose frame count then starts again from 0.
    LoopId timeLoop_;
    std::vector<Ref<UIComponent>> manaBlocks_;
    std::vector<Ref<UIComponent>> manaShadows_;
    struct Wave {
        int id = 0;
        int enter = 0;
        int time = 0;
    };
    std::vector<Wave> signWaves_;
    std::map<int, MapEventRef> enterEvents_;
    int signCountdown_ = 0;

    Ref<DragAim> finger_;
    Ref<SkillAim> aim_;
    std::optional<TouchData> touchData;

    HeroRef deployHeroInfo;
    Ref<Hero> deployFigure_;
    std::optional<int> hoveredSpot_;
    Ref<Tile> deployTile_;
    SkillManager::RangeArea deployRange_;
    TileList deployRangeAdd_;
    /// The battle frame at which each position's reload ends, as its hero's death set it.
    std::map<int, double> reloadEnds_;
};

#pragma once

#include "runtime/frame_looper.h"
#include "view/hud/keep_clear.h"
#include "view/hud/mana_bar.h"
#include "view/hud/map_hud.h"
#include "world/battle/skill_manager.h"

class CooldownSweep;
class DragAim;
class DungeonSlot;
class HeroBase;
class MonsterStrip;
class SkillAim;

/// The HUD of a battle on a walkable map. A tap on a hero's slot casts, a long press switches its automatic casting,
/// and a drag from any slot stops the battle and aims. Slots count from 1, and points are on the screen.
class FRAME_dungeon_battle final : public MapHud {
public:
    using SKILL_TYPE = SkillManager::SKILL_TYPE;

    /// That of the running map scene, shown or not.
    static inline Weak<FRAME_dungeon_battle> instance;
    /// Raised with true when a touch stops the battle, and with false when it lets go.
    static constexpr Signal<bool> kBattleFreeze{"battle_freeze"};

    FRAME_dungeon_battle();
    ~FRAME_dungeon_battle() override;

    void ready() override;
    void out() override;
    void onBattleReady() override;

    /// Whether the party may use runes in this run.
    static bool battleItem();
    static std::string getBottomUiName();

    void startTimecount();
    void stopTimecount();

    // ---- The developer's statistics
    void startCount();
    void stopCount();
    /// `dmg` is the support caster's part of `total`.
    void coutDmg(double total, double dmg);

    // ---- Touches (frame_dungeon_battle_touch.cpp). The casting tutorial makes its own.
    void touchSlot(const Ref<DungeonSlot>& slot, SKILL_TYPE skillType, int skillIndex, engine::TouchPhase event,
                   engine::Vec2 point);
    engine::Vec2 fingerToMap(engine::Vec2 finger) const;
    engine::Vec2 mapToFinger(engine::Vec2 point) const;
    bool checkTouchFlyout() const;
    bool checkCancelUI(engine::Vec2 finger) const;
    /// Takes the aim's marks away without casting.
    void clearSelection();
    /// The edge of the screen from which the finger's reach is doubled.
    void setToLeft();
    void setToRight();
    void setCastDisabled(bool disabled) { castDisabled_ = disabled; }
    void setCancelDisabled(bool disabled) { cancelDisabled_ = disabled; }

    Ref<DungeonSlot> getSkillSlot(int index) const { return skillSlots.at(index - 1); }

    Ref<UILayout> mainUI;
    Ref<MonsterStrip> monsterUI;
    Ref<UILayout> bottomUI;
    std::vector<Ref<DungeonSlot>> skillSlots;
    /// Empty without battle items, and without the support caster.
    std::vector<Ref<DungeonSlot>> runeSlots;
    std::vector<Ref<DungeonSlot>> modaoSlots;
    bool isBattle = false;

private:
    enum class TOUCH_STATE { NONE, TAP, LONG_READY, LONG_TAP, DRAG };

    struct TouchData {
        Ref<DungeonSlot> slot;
        SKILL_TYPE skillType = SKILL_TYPE::HERO;
        int index = 0;
        /// Absent on the other slots.
        Ref<HeroBase> hero;
        engine::Vec2 began;
        engine::Vec2 point;
        double beganTime = 0;
        TOUCH_STATE state = TOUCH_STATE::TAP;
        /// The hero cast by itself when the touch began.
        bool isAuto = false;
        bool isFreezed = false;
    };

    void init() override;
    void initUI() override;
    KeepClear::Room roomOfNotices() const;
    void subscribe() override;
    void onExit() override;

    void initSpeedup();
    void refreshSpeedup();
    void initRetry();
    void startRetryTimer();
    void setRetryPercent(double percent);
    void askRetry();
    void initTimeUsed();
    void updateTimecount();
    void refreshLiuhai();
    void refreshDpsUI();
    void onBattleOver();

    // ---- frame_dungeon_battle_slots.cpp
    std::vector<Ref<DungeonSlot>> makeSlots(const std::string& name, SKILL_TYPE skillType, int count);
    void showSlot(DungeonSlot& slot, const std::string& plate, int index, bool shown);
    void initSlots();
    void initModao();
    void refreshSkillAndruneSlots();
    void refreshRuneNum(int index);
    void refreshModaoSlots();
    void refreshBardPosition() const;
    void updateModaoMana(std::optional<double> mana = {});
    void updateModaoManaLoop();

    // ---- frame_dungeon_battle_touch.cpp
    void beginTouch(TouchData touch);
    void checkTouchTap();
    void startDrag();
    void checkLongPress();
    void freeze();
    void releaseTouch();
    void releaseDrag();
    void clearBattleFreeze();
    /// Once the fight is won, a tap on the map, on none of the HUD's parts, is handed to the walking HUD.
    void initMapTaps();
    void touchMap(engine::TouchPhase phase, engine::Vec2 point);

    std::optional<ManaBar> manaBar_;
    double sharpCurrentMp_ = -1;
    std::optional<double> bottomX_;

    Ref<CooldownSweep> retrySweep_;
    std::optional<double> retryStartTime_;
    std::optional<int> preTimeleft_;
    std::string timeUsedText_;
    double notchShift_ = 0;

    Ref<DragAim> finger_;
    Ref<SkillAim> aim_;
    std::optional<TouchData> touchData_;
    std::optional<engine::Vec2> mapTouchStart_;
    const char* cancelFlag_ = nullptr;
    bool castDisabled_ = false;
    bool cancelDisabled_ = false;
};

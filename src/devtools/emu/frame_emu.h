#pragma once

#include "devtools/emu/emu.h"
#include "devtools/emu/emu_runs.h"
#include "ui/ui_base.h"
#include "world/map/monster_set.h"

#include <optional>
#include <string>
#include <vector>

class HeroCopy;
class LIST_emu_myteam;
class LIST_emu_overlevel;
class Map;
class Random;

/// The emulator's screen: it runs batches of automatic battles on its scene's map and writes their results as
/// comma-separated tables. A fixed test finds the lowest hero level at which each test team beats one monster set; an
/// over-level test follows that level up the abyss; an own-team test measures the player's team level by level.
class FRAME_emu : public UI_base {
public:
    using OnResult = Callback<void(bool isWin)>;
    enum class Mode { None, Fixed, Overlevel, Myteam };

    /// The screen of the running emulator scene; absent elsewhere.
    static inline Weak<FRAME_emu> current;

    FRAME_emu(Ref<Map> map, bool myteam);
    ~FRAME_emu() override;

    /// Clears the last battle away, places the first wave and the team, and starts the battle. In own-team mode the
    /// hero level, team id and gear level are not used. Returns the team that fights.
    Emu::Team startAbyss(int challengeLevel, int heroLevel, int teamID, int gearLevel, int seed, Waves waves,
                         OnResult onResult, int monsterCreateID);
    void startBattle(int seed, OnResult onResult, int monsterCreateID, const MonsterSetRef& pack, const Emu::Team& team,
                     int petIndex);
    /// The battle engine's notice that the area is ready: the emulator waits for nothing.
    void onBattleReady() {}

    bool isRunning() const { return running_ != Mode::None; }
    Mode runningMode() const { return running_; }
    bool isBattleInProgress() const { return inBattle_; }
    /// The results that this screen has taken.
    int battlesEnded() const { return battlesEnded_; }
    /// The heroes of the current battle, in team order.
    const std::vector<Ref<HeroCopy>>& stagedHeroes() const { return staged_; }
    const std::vector<EmuRuns::TeamEntry>& teams() const { return teams_; }
    const std::vector<EmuRuns::MyteamRow>& myteamRows() const { return myteamRows_; }
    const EmuRuns::MyteamData& myteamData() const { return myteam_; }
    /// The challenge level of the running fixed or over-level test.
    int currentLevel() const { return currentLevel_; }

    /// The parameter records and their `Cookie` keys.
    static constexpr const char* kParamsKey = "emu_params";
    static constexpr const char* kFixedKey = "emu_fixed_params";
    static constexpr const char* kOverlevelKey = "emu_overlevel_params";
    static constexpr const char* kMyteamKey = "emu_myteam_params";
    static constexpr const char* kFixedState = "emu_fixed_state.txt";
    static constexpr const char* kOverlevelState = "emu_overlevel_state.txt";
    static constexpr const char* kMyteamState = "emu_myteam_state.txt";
    static constexpr const char* kMyteamRecord = "emu_myteam_record.csv";

private:
    struct Panel {
        Ref<UILayout> ui;
        std::string key;
        Value params;
    };

    void initUI() override;
    void initControl();
    void initPanel(Panel& panel, const std::string& layout, const std::string& key);
    void bindFields(UILayout& ui, const std::string& key, Value& params, bool toEmu);
    void bindGearLevel(Panel& panel);
    void showGearLevel(const Panel& panel);
    void openPanel(Mode mode);
    void offerResume(Mode mode);
    Panel& panelOf(Mode mode);
    int param(const Panel& panel, const char* name) const;

    /// Shows or hides the three result lists, as the control panel's switch says.
    void refreshHideList();

    // ---- Running
    void toggle(Mode mode);
    void start(Mode mode);
    /// Stops the running mode by its own stop.
    void stop();
    /// What every stop does: the mode's step goes, the run ends, its button says so and a notice tells.
    void endRun(Mode mode);
    void setStartLabel(Mode mode);
    void installLoop(Mode mode);
    void onBattleEnd(bool isWin);
    void killAll();
    void refreshLists();
    void showLevel();

    void fixedStart();
    void fixedStop();
    void fixedLoop();
    void fixedBook(bool isWin, double frames);
    void fixedSave();
    bool loadFixed(const Value& state);
    void exportFixed();

    void overlevelStart();
    void overlevelStop();
    void overlevelLoop();
    void overlevelBegin();
    void overlevelBook(bool isWin, double frames);
    void overlevelOnLevelOver();
    void overlevelSave();
    bool loadOverlevel(const Value& state);
    void exportOverlevel();

    void myteamStart();
    void myteamStop();
    void myteamLoop();
    void myteamBook(bool isWin, double frames);
    void myteamSave();
    bool loadMyteam(const Value& state);
    void exportMyteam();

    /// Moves to the next team, after the last back to the first. False when the index passed the last one.
    bool nextTeam();
    void clearStage();
    MonsterSetRef placeWave(int challengeLevel, Random& random, Waves waves, int monsterCreateID);
    void placeHeroes(Emu::Team& team, Random& random);
    int gearLevelFor(const Panel& panel, const EmuRuns::TeamEntry& team) const;
    void writeState(const char* file, Value data, Value extra, const char* extraKey) const;

    Ref<Map> map_;
    bool myteamMode_;
    Value emuParams_;
    Ref<UILayout> control_;
    Panel fixed_;
    Panel overlevel_;
    Panel myteamPanel_;

    Mode running_ = Mode::None;
    bool inBattle_ = false;
    int battlesEnded_ = 0;
    std::vector<Ref<HeroCopy>> staged_;
    OnResult onResult_;

    // Fixed and over-level runs.
    std::vector<EmuRuns::TeamEntry> teams_;
    int teamIndex_ = 1;
    int currentLevel_ = 1;
    int monsterCreateID_ = 0;
    std::optional<int> mutateID_;
    std::map<int, int> battleSeeds_;
    int maxLevel_ = 1;
    bool levelOver_ = true;
    bool clearPass_ = true;
    bool isStartJump_ = true;
    int levelSeed_ = 0;
    std::vector<Emu::Battle> levelBattles_;
    std::vector<int> levelSeeds_;
    int levelTimes_ = 1;

    // Own-team runs.
    EmuRuns::MyteamData myteam_;
    std::vector<EmuRuns::MyteamRow> myteamRows_;
    std::optional<std::string> teamLine_;
};

#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "rules/gwar_core.h"
#include "rules/tile_pos.h"
#include "runtime/frame_looper.h"
#include "runtime/random.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class HeroGwar;

/// A camp's army on screen: its size at the start, and the units not yet dead on screen.
struct GwarTeamCount {
    int max = 0;
    int num = 0;
};
using GwarTeamCounts = std::map<int, GwarTeamCount>;

/// What the boss bar shows: the level, the score and the boss's health.
struct GwarBossData {
    int level = 1;
    double score = 0;
    double hp = 0;
    double hpMax = 0;
};

/// Shows a guild battle that `GwarCore` computes, on the guild war map that the scene has loaded: one `HeroGwar` for
/// every unit record, one turn at a time, the next asked for only when every animation of the last has ended. The
/// outcome never depends on it; its own generator only times the starts of casts. All times are map frames.
class GwarPlay final : public Object {
public:
    /// Frames between two shots of one ranged unit in one turn.
    static constexpr int multiple_interval = 10;

    /// The tile of a grid place of the camp on the current map; absent without the camp's area.
    static std::optional<TilePos> getTile(int camp, int column, int line);
    /// The column and line of a map tile in the camp's grid; absent outside the area's columns.
    static std::optional<TilePos> getUnitPos(int camp, int tileX, int tileY);
    /// Where a monster leaps to for its cast, by its row's `action_type`.
    static TilePos getMonsterCenter(const HeroGwar& monster, int actionType);

    /// The playback of the battle being shown; absent when none is.
    static Ref<GwarPlay> current();

    GwarPlay(std::shared_ptr<GwarCore> core, Callback<void(int winCamp)> onOver);
    ~GwarPlay() override;

    /// The first step comes 60 frames later.
    void start();
    void stop();
    int getRound() const { return round; }

    /// Each is called at once with the present state, and again on every change.
    void setChangeCallback(Callback<void(const GwarTeamCounts&)> callback);
    void setNewRoundCallback(Callback<void()> callback);
    void setBossCallback(Callback<void(const std::optional<GwarBossData>&)> callback);
    /// Sends the simulation's present boss state to the boss callback.
    void onRoundBoss();
    /// A hit on the boss as the unit shows it.
    void onCastBoss(double dmg);

    std::shared_ptr<GwarCore> gcore;
    Callback<void(int)> onOver;
    int round = 1;
    std::map<int, Ref<HeroGwar>> unitMap;
    GwarTeamCounts teamCount;
    Random random;
    TimeoutId nextTimer;
    int turnLock = 0;
    int turnType = 0;
    bool hpResetded = false;
    Callback<void()> newRoundCallback;
    Callback<void(const GwarTeamCounts&)> changeCallback;
    Callback<void(const std::optional<GwarBossData>&)> bossCallback;
    std::optional<GwarBossData> bossData;
    double bossHp = 0;
    double bossHpMax = 0;
    int bossLevel = 1;
    double bossPveScore = 0;

private:
    void setUp() override;

    Ref<HeroGwar> createOne(const TeamOneRef& record, bool firstPlacement);
    void next();
    void playTurn(const gwarTurn& turn);
    void turnStart();
    void turnCoundAdd();
    void turnCoundOver(double delay);
    void turnCoundCheck(double delay);
    void playForward(const gwarTurn& turn);
    void attackMonster(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits);
    void attackRange(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits);
    /// Casts at the hits after a drawn delay (a monster's cast, else a ranged one), holding the turn until it ends.
    void castAfterDelay(const Ref<HeroGwar>& attacker, const std::vector<gwarHit>& hits, bool isMonster);
    void attackMelee(const std::vector<gwarMeleeHit>& hits, bool isFinal, Callback<void(bool)> onComplete);
    void playMeleeFrom(std::size_t index, const gwarTurn& turn);
    void onDie(int camp);
    Ref<HeroGwar> unitOf(int id) const;
};

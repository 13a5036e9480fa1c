#pragma once

#include "rules/gwar_core.h"
#include "runtime/frame_looper.h"
#include "world/unit/combat_unit.h"

#include <memory>
#include <optional>
#include <vector>

namespace proto {
struct gwarHeroInfo;
}

/// A fighter of a guild battle on screen: a hero of either army, or a monster of a boss stage. It decides nothing and
/// takes no part in the battle engine: it plays the hits that the playback gives it on the map clock, shows what they
/// did and says when each is done. The guild-war screens also use it to show heroes.
class HeroGwar final : public CombatUnit {
public:
    /// Raised on every hit it takes.
    static constexpr EventName kHpChanged{"hp_changed"};

    /// One hit of a cast: whom it strikes, and what the simulation says it did.
    struct CastEntry {
        Ref<HeroGwar> target;
        dmgPack pack;
    };
    /// The steps of a scripted cast.
    struct STEP {
        static constexpr int IDLE = 0;
        static constexpr int WIND_UP = 1;
        static constexpr int STRIKE = 2;
        static constexpr int FOLLOW_THROUGH = 3;
        static constexpr int NEXT_RANGED = 5;
        static constexpr int APPROACH = 6;
    };
    /// The scripted cast under way.
    struct Casting {
        bool isMonster = false;
        bool isRange = false;
        bool isMelee = false;
        bool isMeleeFinal = false;
        int step = STEP::IDLE;
        double time = 0;
        std::vector<CastEntry> castArr;
        std::optional<CastEntry> castObj;
        Ref<HeroGwar> target;
        ::dmgPack dmgPack;
        int hurtLeft = 0;
        Callback<void()> onComplete;
        /// Frames of a melee approach that has found no path.
        int stuckFrames = 0;
    };

    /// The job's row with the record's looks, as a hero's.
    static Row combineData(const proto::gwarHeroInfo& heroInfo);

    HeroGwar();
    ~HeroGwar() override;

    /// Shows a monster of "gwar_monster".
    void setMonster(int baseID);
    /// Shows a hero of a guild army.
    void setInfo(std::shared_ptr<const proto::gwarHeroInfo> heroInfo);
    /// Binds it to its record of the simulation.
    void init(const TeamOneRef& record);
    /// Its hp becomes its record's.
    void resetHp();
    void damageHp(double dmg);
    void lockDie(bool isLocked);
    void checkDie();

    /// "idle" becomes the class's idle action.
    void setAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                   std::optional<double> startFrame = {}) override;
    /// The base's action, unchanged.
    void rawSetAction(const std::string& name, std::optional<int> loop = {}, OnOver onOver = {},
                      std::optional<double> startFrame = {});
    void setData(const Row& row) override;
    void updateAvatar() override;
    void die(bool isBattleOver = false) override;
    /// Nothing to set up: no bars, skills or seed.
    void onBattleStart(int battleSeed = 0) override;

    /// Walks to the tile; false without a path, and then `onComplete` never runs.
    bool goTile(const Ref<Tile>& tile, Callback<void()> onComplete);

    void castMonster(std::vector<CastEntry> attackArr, Callback<void()> onComplete);
    void castRange(std::vector<CastEntry> attackArr, Callback<void()> onComplete);
    void castMelee(CastEntry castObj, bool isFinal, Callback<void()> onComplete);

    void updateCastSkill() override;
    void hurtAnimation() override;
    /// A knock-back away from the enemy, from the centre of its tile.
    void backJump(double dis = 32, double height = 20, double speed = 30);

    std::shared_ptr<const proto::gwarHeroInfo> info;
    int base_id = 0;
    TeamOneRef teamOne;
    bool dieLocked = false;
    int gwarCamp = 0;
    double campAngle = 0;
    Casting casting;
    Ref<Tile> originalTile;
    std::string attackAction = "attack";

private:
    void setUp() override;
    void onCleanup() override;

    void gwarAttackAnimation(const Ref<HeroGwar>& unit, std::optional<double> limitedActionTime = {});
    void castDoTarget(const Ref<HeroGwar>& target, const dmgPack& pack);
    void castDoMonster();
    void gwarCastDo();
    /// Off the map: the hits show at once and the cast is complete.
    bool showAtOnce(const std::vector<CastEntry>& entries, Callback<void()>& onComplete);
    void startCast();
    void finishCast();
    bool gwarBattleFollow(const Ref<HeroGwar>& unit);
    void stepApproach();
    /// The wind-up, or the next ranged target: the entry to strike.
    void stepTake();
    void stepStrike();
    /// The attack action's frames, and the frame of its strike.
    double attackFrames() const;
    double strikeDelay() const;
    void startHurtFlash();

    Row row_;
    LoopId updateFunc_;
    /// The running hit flash: the timeout that ends it, or that starts it again.
    std::optional<TimeoutId> hurtFlash_;
};

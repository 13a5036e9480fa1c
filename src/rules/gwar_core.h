#pragma once

#include "base/ref.h"
#include "runtime/random.h"
#include "runtime/row.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proto {
struct gwarHeroInfo;
struct heroInfo;
}

/// The war attributes of a unit: whole numbers.
struct gwarAttrs {
    double hp = 0;
    double atk = 0;
    double def = 0;

    bool operator==(const gwarAttrs&) const = default;
};

/// What a battle changes on a unit.
struct gwarBattleData {
    double hp = 0;
    double hpMax = 0;
    /// Hits still absorbed in this round.
    double shield = 0;
    /// Set when the unit falls in a warrior turn.
    bool die = false;

    bool operator==(const gwarBattleData&) const = default;
};

/// One unit of a guild battle. The scene, the simulation, the playback and the playback unit share the very record.
struct teamOne {
    int id = 0;
    int camp = 0;
    /// `GwarCore::TEAM_TYPE::MONSTER` for monsters; 0 for player units.
    int type = 0;
    int job = 0;
    /// The hero's base id, or the monster's row of "gwar_monster".
    int base_id = 0;
    /// The server's record of a player unit; absent for monsters.
    std::shared_ptr<const proto::gwarHeroInfo> heroInfo;
    /// Column (1 to 5) and line (from 1, the front), set by the simulation.
    int x = 0;
    int y = 0;
    gwarAttrs attrs;
    gwarBattleData battleData;
    // Monsters only.
    int size = 1;
    int turn = 0;
    bool isBoss = false;
    /// The monster's row of "gwar_monster", looked up once.
    Row monsterRow;
};
using TeamOneRef = Ref<teamOne>;
using TeamArr = std::vector<TeamOneRef>;

/// A server hero record made ready for a battle: its war attributes and its job.
struct gwarHero {
    std::shared_ptr<const proto::gwarHeroInfo> info;
    gwarAttrs attrs;
    int job = 0;
};

/// What one hit did. `dmg` is a whole number, 0 when nothing landed.
struct dmgPack {
    double dmg = 0;
    bool isDodge = false;
    bool isCritical = false;
    bool isBlock = false;
    bool isShield = false;

    bool operator==(const dmgPack&) const = default;
};

/// A row of the turn table: `turn` for monster turns, `job` for the turns of a job.
struct gwarTurnRow {
    int type = 0;
    int turn = 0;
    int job = 0;
};

struct gwarHit {
    int target = 0;
    dmgPack pack;
};

struct gwarMeleeHit {
    int attacker = 0;
    int target = 0;
    dmgPack pack;
};

/// The hp that a round's heal gave a unit.
struct gwarHeal {
    double hp = 0;
    double heal = 0;
};

/// Attacker id → its hits, in strike order.
using gwarHitMap = std::map<int, std::vector<gwarHit>>;

/// The strikes of an attack turn; only the member of the turn's kind is filled.
struct gwarAttackData {
    /// Monster turns: the action groups, in the order in which they were made.
    std::vector<gwarHitMap> groups;
    /// Mage and archer turns.
    gwarHitMap hits;
    /// The warrior turn: entry i - 1 holds the hits of strike number i, in the order struck.
    std::vector<std::vector<gwarMeleeHit>> strikes;
};

/// What `next` returns with its play flag set.
struct gwarTurn {
    gwarTurnRow turnData;
    /// First turn of a round only: unit id → its healed hp.
    std::optional<std::map<int, gwarHeal>> roundData;
    /// Forward turns: the ids removed, in the turn's camp order and within a camp in list order.
    std::vector<int> dieArr;
    gwarAttackData attackData;
};

struct gwarStep {
    gwarTurn turn;
    /// The monsters that the round start brought back, by id; empty when the turn ran no round start.
    TeamArr returned;
};

/// The end of a whole battle.
struct gwarOutcome {
    int winCamp = 0;
    /// Already the next round when the deciding turn was the 14th.
    int round = 0;
    /// (units at start - units standing) / units at start, of the winning camp; 0 when it started with none.
    double lossRatio = 0;
};

struct gwarAttackTimes {
    /// Strikes of the job in its attack turn.
    double times = 0;
    /// The base number of strikes, which divides each strike's damage.
    double base = 0;
};

/// The job attribute table of one camp and job in one round: a value for each row of "gwar_attr", by its `id`.
class GwarJobAttrs {
public:
    /// The ids that the battle reads, looked up by index.
    enum Known : int {
        kDodge,
        kCritical,
        kCriticalmp,
        kBlock,
        kBlockDmgresis,
        kDmgadd,
        kDmgaddW,
        kDmgaddA,
        kDmgaddM,
        kDmgaddS,
        kHpPercent,
        kHeal,
        kShield,
        kAttackTimes,
        kArcherWeight,
        kKnownCount
    };
    struct Index;

    GwarJobAttrs() = default;
    /// Every row at its `default`.
    explicit GwarJobAttrs(std::shared_ptr<const Index> index);
    /// The index of the sheet as it is now.
    static std::shared_ptr<const Index> loadIndex();

    /// 0 for an id that the sheet lacks.
    double get(std::string_view id) const;
    double get(Known id) const { return known_[id]; }
    void add(std::string_view id, double amount);
    /// The further damage bonus against a target of that job.
    double dmgaddAgainst(int targetJob) const;

private:
    std::shared_ptr<const Index> index_;
    std::vector<double> values_;
    std::array<double, kKnownCount> known_{};
};

/// A guild battle, computed from two armies, their support buffs and a seed. The server computes the same battle
/// from the same inputs, so every draw, its order and every rounding are part of the contract. No clock, no graphics.
class GwarCore {
public:
    struct TYPE {
        static constexpr int PVP = 1;
        static constexpr int PVE = 2;
    };
    /// The kind of a camp and of a unit.
    struct TEAM_TYPE {
        static constexpr int PLAYER = 1;
        static constexpr int MONSTER = 2;
    };
    /// The hero sheet's `class` gives a hero's job; S is a special monster.
    struct JOB {
        static constexpr int W = 1;
        static constexpr int A = 2;
        static constexpr int M = 3;
        static constexpr int S = 10;
        /// The job of a hero of that class. The war has turns for three jobs only, so a priest, a caster of the back
        /// lines, fights among the mages rather than standing in the army with no turn of its own.
        static int ofClass(int heroClass);
    };
    /// The jobs that a player army can hold, in this order.
    static constexpr std::array<int, 3> JOBS{JOB::W, JOB::A, JOB::M};
    /// The placement order of the jobs; S has none.
    struct UNIT_SORT {
        static constexpr int W = 1;
        static constexpr int M = 2;
        static constexpr int A = 3;
        /// The entry of a job; 0 for S and for anything else.
        static int of(int job);
    };
    /// The job letter in sheet columns and configuration keys.
    struct UNIT_KEY {
        static constexpr std::string_view W = "w";
        static constexpr std::string_view A = "a";
        static constexpr std::string_view M = "m";
        static constexpr std::string_view S = "s";
        /// Empty for a code that is no job.
        static std::string_view of(int job);
    };
    struct TURN_TYPE {
        static constexpr int ATTACK = 1;
        static constexpr int FORWARD = 2;
    };
    /// The order in which the five columns of a line are filled.
    static constexpr std::array<int, 5> RAW_ARR{3, 2, 4, 1, 5};
    static constexpr int kTurns = 14;
    /// The turn table, one row for each turn of a round.
    static const std::array<gwarTurnRow, kTurns>& turnTable();

    /// Gives the record its war attributes (its "attr_" fields) and its job (by the hero sheet's `class`).
    static gwarHero makeHero(std::shared_ptr<const proto::gwarHeroInfo> info);
    /// One of the player's own heroes as a war unit, on the guild-war scale. Reads the player's models, so it is
    /// defined with the developer tools that use it.
    static proto::gwarHeroInfo getTestUnit(const proto::heroInfo& hero);

    GwarCore();
    ~GwarCore();
    GwarCore(const GwarCore&) = delete;
    GwarCore& operator=(const GwarCore&) = delete;

    /// A guild war battle. The records need `camp`, `job`, `id`, `attrs` and `battleData.hp`; buff lists hold rows
    /// of "union_battle_buff".
    void pvp(TeamArr first, TeamArr second, std::int64_t seed, std::vector<int> firstBuffs = {},
             std::vector<int> secondBuffs = {});
    /// A guild boss battle against the stage, a row of "gwar_monster_create".
    void pve(TeamArr army, int stageID, std::int64_t seed, std::vector<int> buffs = {});

    /// Runs the battle to its end.
    gwarOutcome start();
    /// Plays one turn. With the play flag it returns what the turn did; the draws and the state are the same either
    /// way.
    std::optional<gwarStep> next(bool play);
    /// `over` and `winCamp`.
    std::pair<bool, int> isOver() const { return {over, winCamp}; }

    const TeamArr& getTeamArr(int camp) const;
    gwarAttackTimes getAttackTimes(int camp, int job) const;
    /// The weight with which an enemy archer chooses a unit of that camp and job.
    double getArcherWeight(int camp, int job) const;
    /// The targets of one monster strike among the enemy list.
    TeamArr getAffectTarget(const teamOne& attacker, const TeamArr& enemies);
    /// Applies one hit.
    dmgPack damage(teamOne& attacker, teamOne& target, double divisor);

    /// The round start; with the play flag, fills `roundData` and gives the monsters brought back.
    TeamArr onNewRound(bool play, std::map<int, gwarHeal>* roundData = nullptr);
    void onTeamChange();
    void makeMonster(teamOne& record, int level);
    void makeMonsterAttrs(teamOne& record, int level);
    void onBossDmg(teamOne& boss);

    /// A digest of the outcome, for developer output beside the server's.
    std::string getHash() const;

    /// `class3_score` of the boss levels below `level`, and the share of `level` that a boss of that hp attribute
    /// left at `hp` gives.
    static double bossScore(int level, double hpAttr, double hp);
    /// The hp attribute of a monster of that row at that level, not rounded down.
    static double bossHpAt(const Row& monster, int level);
    /// The highest boss level.
    static int maxLevel();

    // The state that other parts read.
    int type = 0;
    std::int64_t seed = 0;
    int round = 1;
    int turn = 1;
    int currRound = 0;
    bool over = false;
    int winCamp = 0;
    std::map<int, int> teamTypeMap;
    std::map<int, TeamArr> teamArrMap;
    std::map<int, int> teamCountMap;
    std::map<int, int> teamInitCountMap;
    /// camp → job → table.
    std::map<int, std::map<int, GwarJobAttrs>> jobAttrMap;
    std::map<int, std::vector<int>> buffMap;
    Random random;
    // Guild boss battles only.
    int pveID = 0;
    int level = 1;
    double pveScore = 0;
    int bossID = 0;
    bool bossUpedRound = false;
    /// Monster id → its first place.
    struct MonsterLayout {
        int camp = 0;
        int base_id = 0;
        int type = 0;
        int id = 0;
        int x = 0;
        int y = 0;
    };
    std::map<int, MonsterLayout> monsterMap;

private:
    struct Settings;
    struct Guard;

    void placeArmy(int camp, TeamArr army);
    void placeMonsters();
    void finishSetup();
    void playForward(const std::array<int, 2>& order, gwarTurn* record);
    void playMonsters(int monsterTurn, const std::array<int, 2>& order, gwarTurn* record);
    void playMages(const std::array<int, 2>& order, gwarTurn* record);
    void playArchers(const std::array<int, 2>& order, gwarTurn* record);
    void playWarriors(gwarTurn* record);
    void endRound();
    using CampTables = std::map<int, std::array<GwarJobAttrs, 4>>;
    bool canAnyoneHurt() const;
    bool canHurtIn(int at) const;
    bool canHurtAny(const teamOne& attacker, const CampTables& tables, double ratio) const;
    double damageRatio() const;

    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Guard> guard_;
};

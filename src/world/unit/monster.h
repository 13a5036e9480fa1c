#pragma once

#include "model/drop/reward_info.h"
#include "world/map/monster_set.h"
#include "world/unit/combat_unit.h"

namespace WarMachine {
struct TdData;
struct TdWaveRecord;
}

/// An enemy on a map. It is awake while its tile is drawn, and starts a battle with a hero who comes near in plain
/// sight. The server repeats its affixes and its buffs from its seed.
///
/// Its maker sets `seed` and `random`, and then calls `setInfo`, `setEventPack` and `display`.
class Monster : public CombatUnit {
public:
    using List = std::vector<Ref<Monster>>;

    /// While it is on, no monster starts a battle.
    static inline bool noCheckBattle = false;

    /// It saw a hero come near, and lost sight of every one.
    static constexpr EventName kWake{"wake"};
    static constexpr EventName kSleep{"sleep"};
    /// It starts a battle against the hero that it saw.
    static constexpr Signal<BattleStartNotice> kBattleStart{"battle_start"};

    explicit Monster(int group = kNonGrouped) : CombatUnit(UnitType::kMonster), groupID(group) {}

    // ---- The living monsters, by the set that made them (monster_groups.cpp). Each list is a new one.

    static void addToGroup(Monster& monster);
    static void removeFromGroup(const Monster& monster);
    static void clearGroup();
    /// Forgets the monsters of the map that is leaving.
    static void clear() { clearGroup(); }
    /// In the order in which they joined.
    static List getGroup(int group);
    static List getAllMonster();
    /// The `n`th with that row, from 1.
    static Ref<Monster> getMonsterByBaseID(const TextId& rowID, int n = 1);

    // ---- What it is (monster.cpp)

    void setInfo(const monsterInfo& identity);
    /// Raises `kInfoSet`.
    void setBaseID(int rowID);
    void setEventPack(MonsterSetRef pack) { eventPack = std::move(pack); }
    void setData(const Row& row) override;
    int infoLevel() const override { return info.level; }
    std::int64_t infoID() const override { return info.id; }
    /// With its affixes: "[Swift.Tough]Boar".
    std::string getBattleName() const override;
    void refreshBattleData() override;
    void setBattleData(AttrSet base) override;

    void display(const Ref<Map>& onMap, std::optional<double> atX = {}, std::optional<double> atY = {},
                 const Ref<engine::Node>& customLayer = {}) override;
    /// With `hidden` it is not seen until `displayVisible`.
    void display(const Ref<Map>& onMap, MapPoint at, bool hidden);
    void displayVisible();
    void addBornBuff();
    void clearBornBuff() { clearCardBuff(); }

    /// An action that it plays now and then while it idles; `cd` is drawn anew each time.
    void setFreeActionData(const std::string& name, const Cell& cd);
    void playLoop(const Tick& tick) override;

    // ---- In battle (monster_battle.cpp)

    void onBattleStart(int battleSeed) override;
    void battleUpdate(bool think) override;
    void battleThink() override;
    void stop(int code = StopCode::kNone) override;
    void die(bool isBattleOver = false) override;
    void setHudVisible(bool shown, std::optional<engine::Color> color = {}, bool noSkillbar = false) override;

    // ---- On the watch (monster_watch.cpp)

    void retile() override;
    void removeFromMap() override;
    void listenTile(int column, int row);
    void unlistenTile(int column, int row);
    void onTileUnitChanged(const Ref<Unit>& unit, bool added) override;
    void wake() override;
    void sleep() override;
    /// Starts a battle if it may, and sees the target, by default the hero who came near last. Sneaking does not help
    /// against a challenge `fromRing`.
    void checkBattle(const Ref<Unit>& target = {}, bool fromRing = false);
    /// Raises `kBattleStart`. `line` leads from its tile to the hero's.
    void startBattle(const TileList& line);

    struct FreeAction {
        std::string action;
        Cell cd;
        double count = 0; ///< frames left
    };
    /// Times are frames since it joined the battle.
    struct TimingBuff {
        int id = 0;
        double start = 0;
        std::optional<double> time;
        std::optional<double> loop; ///< without one it fires once
        std::optional<double> lastFiring;
    };

    const int groupID;
    monsterInfo info;
    std::vector<Row> affixArr; ///< the one that it was born with first
    Cell bornAffix;
    int warn = 0;          ///< how many tiles around it it watches
    bool negative = false; ///< it never starts a battle
    std::optional<FreeAction> freeAction;
    std::vector<TimingBuff> timingBuffReady;

    // What its maker says of it, for the loot and the reports.
    std::optional<std::vector<rewardInfo>> replacedDrop; ///< a story's loot, in place of its own
    bool noMutate = false;
    bool isNextWave = false;
    bool is_lucky_one = false;
    std::optional<OnlineAnchor> onlineAnchor;

    // Tower defence (monster_td.cpp). A tower-defence monster carries the mode (`setSideMode`), so `isTD()` tells it.
    bool isTDBlock = false; ///< set by its maker on a blocker, a camp-1 monster that stands in the lanes
    Row tdmCSV;             ///< its "td_monster" row, or a blocker's "td_block" row
    Ref<WarMachine::TdData> tdData;
    Ref<WarMachine::TdWaveRecord> waveData; ///< wave monsters only: the wave that sent it
    struct TdInfo {
        Ref<Tile> targetTile;
    };
    std::optional<TdInfo> tdInfo; ///< wave monsters only

    /// A fixed monster or a blocker, which stands on its event.
    void setTDFixed(const Row& row);
    /// A wave monster, which walks to `targetTile`.
    void setTD(const Ref<WarMachine::TdData>& data, const Ref<WarMachine::TdWaveRecord>& wave,
               const Ref<Tile>& targetTile, const Row& row);
    /// Its td row's buff, affix and the overrides of its battle data, then full health.
    void makeTDM(const Row& row);
    /// After every change of its tile: a wave monster on a target tile dies there and costs the stage life.
    void tdCheckRetile();
    /// Its death report; blockers send none.
    void tdCheckDie();
    /// Whether its attack skill has a range of 0; worked out once.
    bool isMelee();

protected:
    void setUp() override;
    void onExit() override;
    void takeBuffRow(std::optional<int> monsterID) override;

private:
    void drawAffixes();
    void addLevelSkills();
    void takePlacementGifts();
    /// The keys of its set's event; none without one.
    Value eventInfo() const;

    /// The first of the nearest; absent of none.
    static Ref<Tile> nearestTile(const TileList& tiles, const Tile& to);
    void showAlarm();
    void rushIn();
    void updateTimingBuffs();

    void watch(std::optional<TileRect> square);
    bool waitsToBeChallenged() const;
    bool mayStartBattle(bool fromRing) const;
    void triggerFirstFight() const;
    Ref<Tile> battleCenter(const TileList& line) const;

    // Tower defence (monster_td.cpp).
    /// The last step of `setBattleData` for a monster with a td row.
    void overrideTDAttributes();
    /// Its tick in place of the combat unit's, unless its td row's `type` is 3.
    void battleUpdateTD(bool think);
    void tdFight(bool hateLocked);
    void tdWalkLane(bool hateLocked);
    /// With units ignored: the way past the blocker that stopped it.
    void tdPassBlocker(const Ref<CombatUnit>& blocker, bool hateLocked);
    void tdLeapOver(const CombatUnit& blocker);
    std::optional<bool> melee_;
    bool tdArrived_ = false;

    Tile::UnitListener onUnitNear_;
    std::optional<TileRect> watched_;
};

#pragma once

#include "model/hero/hero_ref.h"
#include "model/pet/pet_ref.h"
#include "rules/map_event.h"
#include "runtime/event_listener.h"
#include "runtime/frame_looper.h"
#include "runtime/row.h"
#include "world/map/map_point.h"
#include "world/map/monster_set.h"
#include "world/map/tile_set.h"

#include <map>

struct BattleMode;
class Caster;
class CombatUnit;
class DropItem;
class Monster;
class Pet;
class Random;
class SupportCaster;
struct rewardInfo;

/// The stored teams of a battle between copies, by camp.
struct TeamCopies {
    struct Team {
        std::vector<HeroRef> heroes; ///< those that have joined, in that order
        std::vector<PetRef> pets;
        int petIndex = 0; ///< of the pet that fights, from 1; 0 for none
    };
    std::map<int, Team> camps;
};

/// The battle on the current map; there is at most one. It advances in whole frames, and the server repeats it from its
/// seed: units must join in a fixed order, since each takes a draw.
///
/// A starter calls `ready`, sets the area and the pets, adds the units and the groups, calls `startBuff`, and `start`.
namespace WarMachine {

/// Raised once a battle has been set up.
inline constexpr EventName kStart{"WarMachine_start"};
/// The clock of a battle that is won by surviving starts, and stops.
inline constexpr EventName kTimeCountStart{"battle_timecount_start"};
inline constexpr EventName kTimeCountStop{"battle_timecount_stop"};
/// A battle has ended, won or lost; then its drama may play, and the machine is over.
inline constexpr EventName kBattleOver{"battle_over"};
inline constexpr EventName kBattleOverDrama{"battle_over_drama"};
inline constexpr EventName kOver{"WarMachine_over"};
/// What the server has granted has flown off the map.
inline constexpr EventName kDropComplete{"battle_over_drop_complete"};

using Units = std::vector<Ref<CombatUnit>>;
using Done = Callback<void()>;

inline constexpr int kOwnCamp = 1;
inline constexpr int kEnemyCamp = 2;

/// Raised for every unit that joins that camp.
constexpr Signal<Ref<CombatUnit>> addUnitSignal(int camp) {
    return Signal<Ref<CombatUnit>>(camp == kOwnCamp ? "warmachine_addunit_1" : "warmachine_addunit_2");
}
/// Raised for every unit with a body that leaves it.
constexpr Signal<Ref<CombatUnit>> removeUnitSignal(int camp) {
    return Signal<Ref<CombatUnit>>(camp == kOwnCamp ? "warmachine_removeunit_1" : "warmachine_removeunit_2");
}
inline constexpr Signal<Ref<Pet>> kActivePet{"active_pet"};

/// The column "win_type" of "monster_create". With any other value a battle is never won.
namespace WinType {
enum : int { kClearField = 0, kSurvive = 1 };
}

// ---- State that others read. It lives in war_machine.cpp; the operations below are its only writers, one table
// there says what each reset forgets, and tests set it through `WarMachine::testing` (war_testing.h).

/// From `start` to `over`.
bool on();
/// Until the win is reported, or the defeat screen closed: the player picks up no loot meanwhile.
bool event_on();
/// Until the party has regrouped.
bool mapLocked();
/// From a defeat screen to `clear`: no monster starts a battle.
bool locked();
/// From `clearOnRetry` to a clear: frames change nothing.
bool isRetry();
/// The side mode of the battle, from its start to `clear`; the map's own at other times.
const BattleMode& mode();
/// Whether that is the arena's, or tower defence's.
bool isArena();
bool isTD();
/// The frames of the running battle; 0 between battles.
int frame();
/// The length of the last battle.
int preFrame();
int seed();
/// Every seeded draw of a battle comes from it, in a fixed order: one per unit that joins, then the pets' seeds, then
/// those of the frames.
Random& random();
const std::optional<BattleParams>& createParams();
bool log_on();
/// The arena scales all damage, healing and shields, until `clear`.
double dmg_ratio();
double heal_ratio();
double shield_ratio();
int winType();
double winParam();
bool waitingForNextWave();
std::optional<int> loseTimeout();
bool noLose();
/// The emulator's switch: monsters drop nothing.
bool noDropItem();
/// The seconds that the units have spent on their buffs; they add to it in developer mode.
double buffTime();

/// The party has regrouped after the battle: the map's events and its loot are free again.
void unlockMap();
/// The generator starts afresh from that seed, and nothing else changes: for a field that fights without `ready`.
void reseed(int battleSeed);
void addBuffTime(double seconds);

// ---- The loop (war_machine.cpp, war_start.cpp)

void ready(int battleSeed);
void setAreaTileMap(const TileList& tiles);
void setBorderTiles(TileList tiles);
void removeBorderTile(const Tile& tile);
/// `tag` names the caller in the warning about a unit that has joined already.
void addUnit(const Ref<CombatUnit>& unit, int camp, std::string_view tag = {}, bool noCount = false);
void addSummoned(const Ref<CombatUnit>& unit, const Caster& caster, bool noCount);
/// `inArena` starts it in the arena's mode, without the steps of a fight on the map.
void start(const BattleParams& params = {}, bool inArena = false);
/// Runs at the start of every battle frame, after its number has advanced and before any unit moves.
void setBeforeUpdate(Done hook);
/// Runs at the end of every battle frame that did not end the battle, before the next one.
void setAfterUpdate(Done hook);
/// The arena's scales of damage, healing and shields, until `clear`.
void setRatios(double dmg, double heal, double shield);
/// A loop on the map clock, for what flies during a battle.
LoopId startLoop(LoopOwner owner, const LoopFunction& function);

void update(const Tick& tick);
/// A dying unit calls this. It stays in the lists to the end of the frame.
void removeUnit(const Ref<CombatUnit>& unit);
void removeSummoned(const CombatUnit& unit);
/// Frozen units are released one at a time, more than 30 frames apart.
void addToFreezeArray(const Ref<CombatUnit>& unit);
void onHpChange(CombatUnit& unit, double hp, double offset, bool fromOnline = false);

void over();
/// Gives the party its walking pace back.
void normalSpeed(bool doStop = false);
void cleanSummoned();
/// Takes summons, pets and warnings off the map, and forgets the area: what a battle leaves once it is over.
void clean();
void clear();
void clearOnRetry();
void clearOnScene();
/// Forgets how many battles are left before a hero speaks after one, and the line said last: as at the first start.
void forgetLines();

inline int getFrame() {
    return frame();
}
// These lists are live: copy one before walking it with anything that may add a unit.
const Units& getUnits();
/// Those with a body, in the order in which they joined. Empty for a number that is no camp.
const Units& getUnitsByCamp(int camp);
constexpr int getEnemyCamp(int camp) {
    return kOwnCamp + kEnemyCamp - camp;
}
/// In sort order. Null while no area is set.
const TileSet* getAreaTileMap();
bool checkAreaTileMap(const Tile& tile);
bool checkAreaTileMap(const Ref<Tile>& tile);
bool checkAreaTileMap(std::string_view tag);
const TileList& getBorderTiles();
Ref<Tile> getCenterTile();
MapPoint getCenterPosition();

// ---- Diagnostics (war_records.cpp)

struct LogEntry {
    int frame = 0;
    std::string message;
    bool operator==(const LogEntry&) const = default;
};

void logStart();
void log(std::string message);
const std::vector<LogEntry>& getLog();
/// Prints the log's digest, and drops it.
void logStop();
std::string getBenchmark();

// ---- The integrity record (war_check.cpp)

/// What guards the reported outcome: each fighter's strength as it enters, each change of health, and the casters of
/// the support skills. `ready` begins it afresh, and its digest goes with the report of the battle.
void addCheckSum(const CombatUnit& unit);
void addCheckSum(const CombatUnit& unit, double hp, double offset);
void addCheckSum(const SupportCaster& caster);
/// The same entries in the same order give the same text.
std::string getCheckSum();

// ---- Waves (war_waves.cpp)

/// Also opens the battle's banner.
void setGroups(std::vector<int> groupIDs, const BattleParams& params);
void onWaveListChange();
/// The highest class of monster in any wave.
int getMaxClass();
/// The frames that the party has still to survive.
double getTimeLeft();
void setEverGroups(const std::vector<EverGroup>& entries);

// ---- The map's events, winning and losing (war_outcome.cpp)

void addEventData(const MapEventRef& event);
/// Counted from 1; the first is the battle's own. Absent past the end.
MapEventRef getEventData(int position = 1);
std::vector<int> getEventIndexArr();
bool checkMonsterBattle(const CombatUnit& monster);
bool checkEventIndex(int eventIndex);
Units getEventEnemy(const MapEventRef& event);
void killAllMonster(const MapEventRef& event);

void setLoseTimeout(int atFrame);
void clearLoseTimeout();
void setNextNoLose(bool value);
/// For the next `start`, if that is of a story's battle. Either may be absent.
void setReplacedBattle(MapEventRef event, std::optional<std::vector<rewardInfo>> drops);
void showBattleLose(const Done& onClose = {});
/// Reports the battle's events one after another, each until the server has taken it.
void sendBattleOver(const Done& onSent, const MapEventRef& firstEvent);
/// Reports, as `sendBattleOver` does, the events that joined a battle whose own event is reported by its starter.
void sendJoinedOver(const Done& onSent, const MapEventRef& ownEvent);

// ---- Loot (war_drops.cpp)

void onMonsterDie(Monster& monster);
void dropItem(Monster& monster, const std::vector<int>& extraDropIDs = {});
/// What the monster would drop with that seed.
std::vector<rewardInfo> getDropItemStack(int monsterBaseID, int dropSeed);
/// Takes a tile near `center` on which nothing has fallen in this battle; absent if there is none.
Ref<Tile> getDropTile(const Ref<Tile>& center);
void addDropItem(const Ref<DropItem>& item);
/// What the server has granted already flies off the map; then "battle_over_drop_complete" is raised.
void reclaimDropItem();
/// Sends the newest item of that kind on its way; absent if none is left.
Ref<DropItem> removeDropItem(int type, std::int64_t baseID);
/// Takes every item that this battle has thrown off the map, picked up or not.
void removeAllDropItems();

// ---- Pets and opening buffs (war_pets.cpp)

void addPet(const Ref<Pet>& pet, int camp = kOwnCamp);
void removePet(const CombatUnit& pet);
const Units& getPets();
Units getPetCamp(int camp);
void preparePet(int camp, Ref<Tile> centerTile, Ref<Tile> playerTile, double playerAngle);
/// `pet` may be absent.
void addPetReady(int camp, PetRef pet);
/// The talents of the pets on the bench, and the auras of the heroes' cards.
void startBuff();
void startBuffCopy(const TeamCopies& copies);

}

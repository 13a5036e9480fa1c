#pragma once

#include "rules/map_event.h"
#include "runtime/event_name.h"
#include "runtime/frame_looper.h"
#include "runtime/row.h"
#include "world/map/tile_set.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class Monster;

/// Tower defence on the battle machine: monsters come in timed waves from the entrances ("td-enter") and walk to the
/// targets ("td-target"); each one that arrives costs life. The stage is won when every wave has come and camp 2 is
/// empty, and lost when the life is used up.
namespace WarMachine {

/// The battle started.
inline constexpr EventName kTdStart{"td_start"};
/// The life changed.
inline constexpr EventName kTdLife{"td_life"};
/// A wave monster died.
inline constexpr EventName kTdMonsterLeft{"td_monster_left"};
/// The battle ended, won (true) or lost.
inline constexpr Signal<bool> kTdStop{"td_stop"};

/// A wave of the stage, from the numbered columns of its "td_stage" row.
struct TdWave {
    int id = 0;    ///< of its "td_wave" row
    int enter = 0; ///< the entrance's index
    int time = 0;  ///< the battle frame at which it starts
    int sign = 0;  ///< for the path signs; the battle ignores it
};

/// One monster that a wave still has to send.
struct TdWaveMonster {
    int id = 0;   ///< of its "td_monster" row
    int type = 0; ///< carried along, unused by the battle
};

/// A wave that has started and still has monsters to send.
struct TdWaveRecord {
    int count = 0; ///< frames until its next monster
    int index = 0; ///< its number in `TdData::waveArr`, from 1
    int enterIndex = 0;
    int interval = 0;
    std::vector<TdWaveMonster> monArr;
};

/// An entrance: its event, the "td-target" event that its chain of links leads to, and the tiles of its rectangle.
struct TdEnter {
    MapEventRef event;
    MapEventRef targetEvent;
    TileList tileArr;
};

/// The stage being played.
struct TdData {
    Row csv; ///< its "td_stage" row
    std::vector<TdWave> waveArr;
    int waveIndex = 1; ///< the next wave of `waveArr` to start, from 1
    std::vector<Ref<TdWaveRecord>> waveStack;
    double life = 0;
    /// The wave monsters not yet dead.
    int monsterLeft = 0;
    std::map<int, TdEnter> enterMap;
    /// The tiles of each "td-target" event, by the event's index on the map.
    std::map<int, TileList> targetArr;
    /// The tags of all target tiles.
    std::set<std::string, std::less<>> targetMap;
};

/// Builds the stage's data; the battle screen calls it when it opens.
void prepareTD(int stageID);
/// Starts the battle; `seed` comes from the unseeded source.
void startTD(int seed);
/// Does nothing while no battle is on.
void stopTD(bool isWin);
/// The battle's frames, on the map clock.
void updateTD(const Tick& tick);
void prepareWave(int waveNumber, int waveID, int enterIndex);
/// One frame of sending that wave; true once its last monster is out.
bool makeWave(const Ref<TdWaveRecord>& record);
/// The monster has reached a target tile: it costs the stage its "life_dmg".
void tdMonsterReach(const Monster& monster);
/// A wave monster has died.
void tdMonsterDie(const Monster& monster);
/// Absent before `prepareTD`.
const Ref<TdData>& getTdData();
int getTDMonsterLeft();

}

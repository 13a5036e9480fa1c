#pragma once

#include "base/value.h"
#include "net/reply.h"
#include "rules/tile_pos.h"
#include "runtime/event_name.h"
#include "runtime/row.h"

#include <optional>

namespace proto {
struct missionInfo;
}

/// The story missions: each belongs to a layer of the abyss, and has up to three scenes, its checkpoints, that play
/// once. Changes are told as "mission".
namespace InfoMission {

/// What its changes are told under.
inline constexpr DataTopic kTopic{"mission"};

inline constexpr int kCheckpoints = 3;
/// The done marks in each word of the record.
inline constexpr int kBitsPerWord = 30;

// While a story's battle is under way, both hold the index of the event that the story will finish itself.
inline std::optional<int> isDramaBattle;
inline std::optional<int> dramaFinishBattleEventIndex;

inline void setDramaBattle(std::optional<int> eventIndex) {
    isDramaBattle = dramaFinishBattleEventIndex = eventIndex;
}
inline void clearDramaBattle() {
    setDramaBattle(std::nullopt);
}

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
void onQuery(const proto::missionInfo& loaded);
void sync(const proto::missionInfo& push);

int getRecordID(int missionID, int checkpoint);
/// 1 when it is done, else 0.
int getRecord(int recordID);
/// Whether the checkpoint is still to be played.
bool check(int missionID, int checkpoint);

/// The mission that has an open checkpoint on that layer; absent if none has.
Row checkLayer(int layer);
/// The same by any player's record.
Row checkLayer(int layer, const proto::missionInfo& record);

/// Plays the checkpoint of the run's mission, if it is due at this kind of moment. True if it has started.
bool trigger(int checkpoint, const Value& kind, TilePos tile, int eventIndex);
/// Plays a checkpoint's script, and reports it if it plays to its end. False if it was refused.
bool drama(const std::string& name, int missionID, int checkpoint, int eventIndex);
/// For a checkpoint that is done already, nothing is sent and nothing called.
void finish(int recordID, OnSuccess onSuccess = {}, OnError onFailure = {});

}

#pragma once

#include "base/value.h"
#include "net/reply.h"
#include "proto/dungeon.h"
#include "runtime/row.h"

#include <optional>
#include <string>

/// Starting, resuming and ending a run (dungeon_lifecycle.cpp).
namespace InfoDungeon {

/// Which hint the curtain shows.
inline bool isAbyssEnter = false;
inline bool isAbyssExit = false;

/// `layer`, `dungeon_id`, `speedup` and `akasa_level` are for the abyss, `id` and `base_id` a quest's or task's record.
struct EnterInfo {
    std::optional<int> layer;
    std::optional<int> dungeon_id;
    std::optional<int> speedup;
    std::optional<int> akasa_level;
    std::optional<std::int64_t> id;
    std::optional<int> base_id;
};

enum class ExitKind { Lossy = 0, WithItem = 1, FromSafeLayer = 2, WithMoonKey = 3 };

/// The run that the server reported at login.
struct Interrupted {
    bool exists = false;
    bool isRetreat = false; ///< Leaving it now counts as one.
    Row row;
    proto::dungeonQuery queryInfo;
};

/// The summons into a stage that several players share.
struct OnlineData {
    int total = 0; ///< Players.
    Value details;
};

using OnRun = Callback<void(const proto::dungeonRun&)>;
using OnResult = Callback<void(const proto::dungeonResult&)>;

void init();
void query(OnSuccess onSuccess = {}, OnError onFailure = {});
Interrupted checkRecover();
void dungeon_check_version(OnResult onSuccess = {}, OnError onFailure = {});

// `onSuccess` of these three runs behind the closed curtain, with the run built: the caller then enters its map.
void enter(int type, const EnterInfo& info, OnRun onSuccess = {}, OnError onFailure = {});
void goNext(int eventIndex, std::optional<int> layer, OnRun onSuccess = {}, OnError onFailure = {});
void recover(OnRun onSuccess = {}, OnError onFailure = {});

/// Only renews the session: the map stays as it is.
void recoverOnReconnect(OnRun onSuccess = {}, OnError onFailure = {});
/// Builds the run again from the server's state, and enters it; `onFailure` when the server refuses.
void retry(std::optional<OnlineData> onlineData = {}, OnError onFailure = {});
/// Queries, then retries; `onFailure` when the server refuses either.
void reload(std::optional<OnlineData> onlineData = {}, OnError onFailure = {});

// The run stays on in the model after these, until `enterCamp`.
void goHome(int eventIndex, OnResult onSuccess = {}, OnError onFailure = {});
void exit(ExitKind safe_type, OnResult onSuccess = {}, OnError onFailure = {});
/// From the asking for the way home or for a stage's finish, unless it is refused, until the camp: the server empties
/// the run's bag as it settles, and what the party carried is the result's to tell.
bool isEnding();
void finishQuest(OnReply<proto::dungeon_finish_quest> onSuccess = {}, OnError onFailure = {});
void finishStage(OnReply<proto::dungeon_finish_stage> onSuccess = {}, OnError onFailure = {});

void enterCamp();
/// Forgets the run and all that outlasts it, the locks of its steps too, as before the first login.
void forget();
/// What a map's exit does: back to the camp, at the entrance of that tag. A run is given up on the way.
void toMap(const std::string& tag = {});
/// Sends nothing outside a run, with a fixed team or in a gap stage.
void saveTeamState(bool isAll, const proto::teamState& data, bool isTopChanged, OnSuccess onSuccess = {},
                   OnError onFailure = {});

}
